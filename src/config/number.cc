// The value of a numeric option text, read the way a numeric literal is read.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <string>
#include <system_error>

#include "config/config.h"

namespace {

constexpr double kLargest = 32767.0;
constexpr double kSmallest = -32768.0;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits of a "&H" or "&O" number from position start; the value saturates
// above the 16-bit range so that long digit runs cannot overflow.
double RadixValue(const std::string& text, size_t start, int radix) {
  double value = 0;
  for (size_t i = start; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (radix == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0 || digit >= radix) break;
    value = value * radix + digit;
    if (value > 65536.0) value = 65536.0;
  }
  return value;
}

// Reads a decimal literal (sign, digits, fraction, exponent written with E or
// D) from the start of text; 0 when there is no digit.
double DecimalValue(const std::string& text) {
  size_t i = 0;
  std::string literal;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') literal += '-';
    ++i;
  }
  bool anyDigit = false;
  while (i < text.size() && IsDigit(text[i])) {
    literal += text[i++];
    anyDigit = true;
  }
  if (i < text.size() && text[i] == '.') {
    literal += text[i++];
    while (i < text.size() && IsDigit(text[i])) {
      literal += text[i++];
      anyDigit = true;
    }
  }
  if (!anyDigit) return 0;
  bool exponentNegative = false;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' ||
                          text[i] == 'd')) {
    size_t j = i + 1;
    std::string exponent = "e";
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
      exponentNegative = text[j] == '-';
      exponent += text[j++];
    }
    if (j < text.size() && IsDigit(text[j])) {
      while (j < text.size() && IsDigit(text[j])) exponent += text[j++];
      literal += exponent;
    }
  }
  double value = 0;
  const std::from_chars_result read = std::from_chars(
      literal.data(), literal.data() + literal.size(), value,
      std::chars_format::general);
  if (read.ec == std::errc::result_out_of_range) {
    // Beyond what a double holds: far outside the 16-bit range, or as good
    // as zero for a large negative exponent.
    if (exponentNegative) return 0;
    return literal[0] == '-' ? kSmallest : kLargest;
  }
  if (read.ec != std::errc()) return 0;
  return value;
}

}  // namespace

int NumberOfText(const std::string& text) {
  size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  double value = 0;
  if (start + 1 < text.size() && text[start] == '&' &&
      (text[start + 1] == 'H' || text[start + 1] == 'h')) {
    value = RadixValue(text, start + 2, 16);
  } else if (start + 1 < text.size() && text[start] == '&' &&
             (text[start + 1] == 'O' || text[start + 1] == 'o')) {
    value = RadixValue(text, start + 2, 8);
  } else {
    value = DecimalValue(text.substr(start));
  }
  if (value >= kLargest) return 32767;
  if (value <= kSmallest) return -32768;
  // The default rounding mode sends a half to the even neighbour.
  return static_cast<int>(std::nearbyint(value));
}
