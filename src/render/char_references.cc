// The character references that /UTF8 adds to the entity table: the HTML5
// named references and the numeric ones.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "files/files.h"
#include "render/html5_entities.h"
#include "render/render.h"

namespace {

constexpr uint32_t kReplacement = 0xFFFD;
constexpr uint32_t kLastCodePoint = 0x10FFFF;

// The value of c as a digit of the given base, or -1.
int DigitValue(char c, int base) {
  if (c >= '0' && c <= '9') return c - '0';
  if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// What a referenced number stands for in the text: no control byte reaches
// a line (a line end or a table cell's marks would break it up), and the
// numbers that are no characters give FFFD.
uint32_t CodePointOfNumber(uint32_t number) {
  if (number == 9 || number == 10 || number == 12 || number == 13) return ' ';
  if (number < 32 || number == 127) return kReplacement;
  if (number >= 0x80 && number <= 0x9F) {
    return Windows1252CodePoint(static_cast<unsigned char>(number));
  }
  if (number >= 0xD800 && number <= 0xDFFF) return kReplacement;
  if (number > kLastCodePoint) return kReplacement;
  return number;
}

bool NameBefore(const Html5Entity& entity, std::string_view name) {
  return std::string_view(entity.Name) < name;
}

}  // namespace

bool FindHtml5Entity(const std::string& name, std::string* text) {
  if (name.size() < 2 || name[0] != '&') return false;
  const std::string_view wanted = std::string_view(name).substr(1);
  const Html5Entity* end = Html5Entities + Html5EntityCount;
  const Html5Entity* found =
      std::lower_bound(Html5Entities, end, wanted, NameBefore);
  if (found == end || wanted != found->Name) return false;
  text->assign(found->Text);
  return true;
}

size_t Html5EntityNameLimit() { return Html5LongestName + 1; }

bool DecodeNumericReference(const std::string& text, size_t at,
                            std::string* out, size_t* used) {
  size_t i = at + 1;
  if (i >= text.size() || text[i] != '#') return false;
  ++i;
  int base = 10;
  if (i < text.size() && (text[i] == 'x' || text[i] == 'X')) {
    base = 16;
    ++i;
  }
  const size_t firstDigit = i;
  uint32_t number = 0;
  for (int digit; i < text.size() && (digit = DigitValue(text[i], base)) >= 0;
       ++i) {
    // Any number past the last code point stands for the same FFFD, so the
    // value stops growing there and never overflows.
    number = std::min<uint32_t>(number * base + digit, kLastCodePoint + 1);
  }
  if (i == firstDigit) return false;
  if (i < text.size() && text[i] == ';') ++i;
  AppendUtf8(CodePointOfNumber(number), out);
  *used = i - at;
  return true;
}
