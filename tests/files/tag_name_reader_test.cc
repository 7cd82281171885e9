// Reading a tag's name sixteen bytes at once, and the byte search of the
// scanner: names at every distance from the end of the text, names of 15
// and 16 bytes, the marks that end or spoil a name, and searches across
// block ends.
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "files/name_table.h"
#include "files/tag_name_reader.h"

namespace {

struct ReadCase {
  const char* Name;
  std::string Text;  // "<" at Start
  size_t Start;
  bool Html5;
  const char* Expected;  // "first end name", "/" before an end tag's name
};

// What ReadShortTagName gives, with the name checked against ShortNameOf
// of the same bytes upper-cased.
std::string Read(const ReadCase& c) {
  TagNameRead name;
  if (!ReadShortTagName(c.Text.data(), c.Text.size(), c.Start, c.Html5,
                        &name)) {
    return "unread";
  }
  std::string bytes;
  for (size_t k = 0; k < name.Key.Name.Length; ++k) {
    char byte = c.Text[name.First + k];
    if (byte >= 'a' && byte <= 'z') byte = static_cast<char>(byte - 'a' + 'A');
    bytes += byte;
  }
  const ShortName expected = ShortNameOf(bytes);
  const bool same = expected.Low == name.Key.Name.Low &&
                    expected.High == name.Key.Name.High &&
                    expected.Length == name.Key.Name.Length;
  return std::to_string(name.First) + " " + std::to_string(name.End) + " " +
         (name.Key.IsEnd ? "/" : "") + bytes + (same ? "" : " (bytes differ)");
}

class ReadShortTagNameTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadShortTagNameTest, Reads) {
  EXPECT_EQ(GetParam().Expected, Read(GetParam()));
}

const std::string kSixteen = "0123456789abcdef";

const ReadCase kReadCases[] = {
    // Where the name ends.
    {"EndsAtCloser", "<p>x", 0, false, "1 2 P"},
    {"EndsAtBlank", "<Td class=x>", 0, false, "1 3 TD"},
    {"EndTag", "</blockquote>", 0, false, "2 12 /BLOCKQUOTE"},
    {"FromInsideText", "ab<em>", 2, false, "3 5 EM"},
    {"EmptyName", "<>", 0, false, "1 1 "},
    {"EmptyEndName", "</>", 0, false, "2 2 /"},
    {"OnlyTheFirstSlashGoes", "<//a>", 0, false, "2 4 //A"},
    // Names that run to the end of the text, near and far from its start.
    {"RunsToEndOfShortText", "<abc", 0, false, "1 4 ABC"},
    {"LoneLessThan", "<", 0, false, "1 1 "},
    {"LoneLessThanAfterText", kSixteen + "<", 16, false, "17 17 "},
    {"RunsToEndOfLongText", kSixteen + "<tab", 16, false, "17 20 TAB"},
    {"EndTagRunsToEndOfLongText", kSixteen + "</th", 16, false, "18 20 /TH"},
    {"FifteenBytesAtEnd", kSixteen + "<abcdefghijklmno", 16, false,
     "17 32 ABCDEFGHIJKLMNO"},
    // Length limits.
    {"FifteenBytes", "<abcdefghijklmno>", 0, false, "1 16 ABCDEFGHIJKLMNO"},
    {"SixteenBytesUnread", "<abcdefghijklmnop>", 0, false, "unread"},
    {"SixteenBytesAtEndUnread", "x<abcdefghijklmnop", 1, false, "unread"},
    {"FifteenAfterSlash", "</abcdefghijklmno>", 0, false,
     "2 17 /ABCDEFGHIJKLMNO"},
    // A "^" spoils the name; after its end it does not.
    {"MarkInName", "<h1^h2>", 0, false, "unread"},
    {"MarkAfterName", "<h1 ^>", 0, false, "1 3 H1"},
    {"MarkFirst", "<^>", 0, false, "unread"},
    {"MarkAtEndOfLongText", kSixteen + "<ab^", 16, false, "unread"},
    {"MarkAfterNameAtTextEnd", "<b ^", 0, false, "1 2 B"},
    {"MarkAsSixteenthByte", "<abcdefghijklmno^", 0, false, "unread"},
    // Upper case: only a to z change.
    {"OnlyLettersChange", "<a@[`{z~>", 0, false, "1 8 A@[`{Z~"},
    {"HighBytesStay", "<\xe9t\xe9>", 0, false, "1 4 \xe9T\xe9"},
    // The self-closing mark under /HTML5.
    {"MarkKeptWithoutHtml5", "<br/>", 0, false, "1 4 BR/"},
    {"MarkDroppedUnderHtml5", "<br/>", 0, true, "1 4 BR"},
    {"EndTagMarkDropped", "</a/>", 0, true, "2 4 /A"},
    {"LoneSlashStays", "<//>", 0, true, "2 3 //"},
    {"MarkBeforeBlankStays", "<br/ x>", 0, true, "1 4 BR/"},
    {"MarkAtTextEndStays", "<br/", 0, true, "1 4 BR/"},
};

INSTANTIATE_TEST_SUITE_P(
    Names, ReadShortTagNameTest, testing::ValuesIn(kReadCases),
    [](const testing::TestParamInfo<ReadCase>& info) {
      return std::string(info.param.Name);
    });

// Every length of text up to three blocks, every start and every place of
// the byte (or none): the same answer as a plain search.
TEST(FindByteFromTest, AgreesWithPlainSearchEverywhere) {
  for (size_t size = 0; size <= 48; ++size) {
    for (size_t at = 0; at <= size; ++at) {
      std::string text(size, 'x');
      if (at < size) text[at] = '>';
      // A second one further on must not be found first.
      if (at + 5 < size) text[at + 5] = '>';
      for (size_t from = 0; from <= size; ++from) {
        const size_t plain = std::string_view(text).find('>', from);
        const size_t expected = plain == std::string_view::npos ? size : plain;
        EXPECT_EQ(expected, FindByteFrom(text.data(), size, from, '>'))
            << "size " << size << ", at " << at << ", from " << from;
      }
    }
  }
}

}  // namespace
