// The levels of open lists and the markers of their items: a bullet, or
// under /HTML5 for an ordered list the item's number, written in the style
// the list's TYPE= asks for and counted from its START= and its items'
// VALUE=.
#include <climits>
#include <string>
#include <string_view>

#include "config/config.h"
#include "render/handlers.h"
#include "render/render.h"

namespace {

// The largest number an item takes; beyond it numbers are taken as this
// (or its negative), and counting stops there.
constexpr int kLargestNumber = INT_MAX;

// The TYPE= values of an ordered list, compared exactly as HTML does; any
// other value (or none) numbers in decimal.
struct TypeValue {
  std::string_view value;
  ItemStyle style;
};
constexpr TypeValue kTypeValues[] = {
    {"1", ItemStyle::Decimal},    {"a", ItemStyle::LowerAlpha},
    {"A", ItemStyle::UpperAlpha}, {"i", ItemStyle::LowerRoman},
    {"I", ItemStyle::UpperRoman},
};

// Roman numerals, largest first, with the subtractive pairs.
struct RomanDigit {
  int value;
  std::string_view digits;
};
constexpr RomanDigit kRomanDigits[] = {
    {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"},
    {90, "XC"},  {50, "L"},   {40, "XL"}, {10, "X"},   {9, "IX"},
    {5, "V"},    {4, "IV"},   {1, "I"},
};
// Numbers roman numerals write; others are written in decimal.
constexpr int kLargestRoman = 3999;

constexpr int kLetters = 26;

bool IsAsciiWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

char LowerCased(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The letters of number (at least 1) counted as a, b ... z, aa, ab ...
std::string AlphaLabel(int number, bool upper) {
  std::string reversed;
  long rest = number;
  while (rest > 0) {
    rest -= 1;
    reversed += static_cast<char>((upper ? 'A' : 'a') + rest % kLetters);
    rest /= kLetters;
  }
  return std::string(reversed.rbegin(), reversed.rend());
}

// The roman numeral of number (1 to kLargestRoman).
std::string RomanLabel(int number, bool upper) {
  std::string label;
  int rest = number;
  for (const RomanDigit& digit : kRomanDigits) {
    while (rest >= digit.value) {
      label += digit.digits;
      rest -= digit.value;
    }
  }
  if (!upper) {
    for (char& c : label) c = LowerCased(c);
  }
  return label;
}

ItemStyle StyleOfType(const std::string& type) {
  for (const TypeValue& candidate : kTypeValues) {
    if (type == candidate.value) return candidate.style;
  }
  return ItemStyle::Decimal;
}

}  // namespace

bool ReadListNumber(std::string_view text, int* number) {
  size_t at = 0;
  while (at < text.size() && IsAsciiWhiteSpace(text[at])) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
    negative = text[at] == '-';
    ++at;
  }
  if (at >= text.size() || text[at] < '0' || text[at] > '9') return false;
  long long magnitude = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    if (magnitude < kLargestNumber) magnitude = magnitude * 10 + (text[at] - '0');
  }
  if (magnitude > kLargestNumber) magnitude = kLargestNumber;
  *number = static_cast<int>(negative ? -magnitude : magnitude);
  return true;
}

std::string ItemLabel(int number, ItemStyle style) {
  switch (style) {
    case ItemStyle::Bullet:
      return "*";
    case ItemStyle::LowerAlpha:
    case ItemStyle::UpperAlpha:
      if (number >= 1) {
        return AlphaLabel(number, style == ItemStyle::UpperAlpha) + ".";
      }
      break;
    case ItemStyle::LowerRoman:
    case ItemStyle::UpperRoman:
      if (number >= 1 && number <= kLargestRoman) {
        return RomanLabel(number, style == ItemStyle::UpperRoman) + ".";
      }
      break;
    case ItemStyle::Decimal:
      break;
  }
  return std::to_string(number) + ".";
}

void OpenListLevel(const std::string& tag, bool ordered) {
  ListLevel level;
  if (ordered && Settings().Html5) {
    level.Style = StyleOfType(AttributeValue(tag, "TYPE=", "", ValueMode::Full));
    int start = 1;
    if (ReadListNumber(AttributeValue(tag, "START=", "", ValueMode::Full),
                       &start)) {
      level.NextNumber = start;
    }
  }
  RenderState().ListLevels.push_back(level);
}

void CloseListLevel() {
  std::vector<ListLevel>& levels = RenderState().ListLevels;
  if (!levels.empty()) levels.pop_back();
}

void NextItemMarker(const std::string& tag, std::string* marker) {
  std::vector<ListLevel>& levels = RenderState().ListLevels;
  if (levels.empty() || levels.back().Style == ItemStyle::Bullet) {
    marker->assign(1, '*');
    return;
  }
  ListLevel& level = levels.back();
  int number = level.NextNumber;
  int value = 0;
  if (ReadListNumber(AttributeValue(tag, "VALUE=", "", ValueMode::Full),
                     &value)) {
    number = value;
  }
  level.NextNumber = number < kLargestNumber ? number + 1 : kLargestNumber;
  *marker = ItemLabel(number, level.Style);
}
