// Character-code strings: "&H" hexadecimal pairs and "\ddd" decimal codes in
// option values and lookup lines.
#include <cstddef>
#include <string>

#include "config/config.h"

namespace {

char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// Value of an upper-case hexadecimal digit, -1 for any other character.
int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The words that stand for an empty text, compared upper-cased.
const char* const kEmptyWords[] = {"NULL", "NONE", "(NULL)", "(NONE)"};

bool NamesEmptyText(const std::string& text) {
  std::string upper = text;
  for (char& c : upper) c = AsciiUpper(c);
  for (const char* word : kEmptyWords) {
    if (upper == word) return true;
  }
  return false;
}

}  // namespace

std::string DecodeCharCodes(const std::string& text) {
  std::string result;
  result.reserve(text.size());
  bool hexMode = false;
  const size_t length = text.size();
  // The characters after position i, upper-cased; a blank beyond the end.
  auto ahead = [&](size_t i) -> char {
    return i < length ? AsciiUpper(text[i]) : ' ';
  };
  size_t i = 0;
  while (i < length) {
    const char c1 = text[i];
    const char c2 = ahead(i + 1);
    if (c1 == '&' && c2 == 'H') {
      hexMode = true;
      i += 2;
      continue;
    }
    if (c1 == '\\' && IsDecimalDigit(c2) && IsDecimalDigit(ahead(i + 2)) &&
        IsDecimalDigit(ahead(i + 3))) {
      const int code = (c2 - '0') * 100 + (ahead(i + 2) - '0') * 10 +
                       (ahead(i + 3) - '0');
      // A code above 255 names no byte: its four characters stay as text
      // (the backslash is handled below like any other character).
      if (code <= 255) {
        result += static_cast<char>(code);
        i += 4;
        continue;
      }
    }
    if (hexMode) {
      const int high = HexDigitValue(AsciiUpper(c1));
      const int low = HexDigitValue(c2);
      if (high >= 0 && low >= 0) {
        result += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
      hexMode = false;
      // The blank that ends a run of hexadecimal pairs is a separator only.
      if (c1 != ' ') result += c1;
      ++i;
      continue;
    }
    result += c1;
    ++i;
  }
  if (NamesEmptyText(result)) return std::string();
  return result;
}
