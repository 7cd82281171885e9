// Small string helpers shared by every subsystem: the console's way of
// printing an integer, rounding a half to the even neighbour, trimming blanks
// and ASCII upper case.
#include "files/files.h"

#include <cstring>

std::string ConsoleNumber(long n) {
  // A non-negative number gets a blank where the sign would stand.
  if (n < 0) return std::to_string(n) + " ";
  return " " + std::to_string(n) + " ";
}

int HalfToEven(int n) {
  // An arithmetic shift divides rounding down, negative numbers included.
  int low = n >> 1;
  if ((n & 1) == 0) return low;
  // n / 2 lies exactly between low and low + 1: take the even one.
  return (low % 2 == 0) ? low : low + 1;
}

std::string TrimLeft(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first);
}

std::string TrimRight(const std::string& text) {
  size_t last = text.find_last_not_of(' ');
  if (last == std::string::npos) return "";
  return text.substr(0, last + 1);
}

std::string Trim(const std::string& text) { return TrimLeft(TrimRight(text)); }

std::string UpperCase(const std::string& text) {
  std::string upper = text;
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

void AppendUtf8(uint32_t codePoint, std::string* out) {
  if (codePoint < 0x80) {
    *out += static_cast<char>(codePoint);
    return;
  }
  char bytes[4];
  size_t length = 0;
  if (codePoint < 0x800) {
    bytes[0] = static_cast<char>(0xC0 | (codePoint >> 6));
    length = 2;
  } else if (codePoint < 0x10000) {
    bytes[0] = static_cast<char>(0xE0 | (codePoint >> 12));
    length = 3;
  } else {
    bytes[0] = static_cast<char>(0xF0 | (codePoint >> 18));
    length = 4;
  }
  // Continuation bytes carry six bits each, the last one the lowest six.
  for (size_t i = length - 1; i >= 1; --i) {
    bytes[i] = static_cast<char>(0x80 | (codePoint & 0x3F));
    codePoint >>= 6;
  }
  out->append(bytes, length);
}

size_t AsciiRunLength(std::string_view text) {
  constexpr uint64_t kHighBits = 0x8080808080808080ULL;
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, sizeof(word));
    if ((word & kHighBits) != 0) break;
  }
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
  return i;
}
