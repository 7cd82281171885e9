// Tabs, backspace overstrikes and the known-tag test of the line scanner.
#include <cctype>
#include <string>

#include <gtest/gtest.h>

#include "config/config.h"
#include "files/files.h"

namespace {

// One input line for FixTabsAndBackspaces and the line it must leave behind. Name becomes the
// gtest parameter name, so it must be unique within a table and usable as an identifier.
struct FixCase {
  const char* Name;
  std::string Input;
  std::string Expected;
};

class FixTabsAndBackspacesTest : public testing::TestWithParam<FixCase> {};

// The line is fixed in place, and only the line is checked. The second string starts empty on
// every case, so no case can depend on what an earlier case left in it.
TEST_P(FixTabsAndBackspacesTest, Fixes) {
  std::string line = GetParam().Input;
  std::string scratch;
  FixTabsAndBackspaces(&line, &scratch);
  EXPECT_EQ(GetParam().Expected, line);
}

// Worked columns: in "ab\tx" the letters fill columns 1 and 2, so six blanks bring x to column 9.
// After seven characters a single blank is enough, but after eight the tab gives a full eight, so
// a tab is never zero wide. In "a\bb\tc" all three of a, backspace and b count as columns before
// the overstrike folds, which leaves five blanks.
const FixCase kFixCases[] = {
    // Tabs: the text after a tab starts in column 1, 9, 17, ...
    {"TabInColumnOne", "\tx", std::string(8, ' ') + "x"},
    {"TabAfterTwoCharacters", "ab\tx", "ab" + std::string(6, ' ') + "x"},
    {"TabAfterSevenCharacters", "abcdefg\tx", "abcdefg x"},
    {"TabAfterEightCharacters", "abcdefgh\tx",
     "abcdefgh" + std::string(8, ' ') + "x"},
    {"TwoTabs", "a\tb\tc",
     "a" + std::string(7, ' ') + "b" + std::string(7, ' ') + "c"},
    {"TabsInARow", "\t\t|", std::string(16, ' ') + "|"},
    {"TrailingTab", "abc\t", "abc" + std::string(5, ' ')},
    // Overstrikes.
    {"SameCharacterTwice", "a\ba", "a"},
    {"CharacterThenUnderscore", "a\b_", "a"},
    {"UnderscoreThenCharacter", "_\ba", "a"},
    {"BlankThenCharacter", " \bx", "x"},
    {"BoldWord", "b\bbo\bod\bd", "bod"},
    {"UnderlinedPair", "x\b_y\b_", "xy"},
    {"TwoUnderscoresAfterCharacter", "x\b_\b_", "x"},
    {"BackspaceAtEndTakesCharacterBack", "ab\b", "a"},
    {"LeadingBackspaceDroppedOnce", "\bab", "ab"},
    {"SecondLeadingBackspaceStays", "\b\bab", "\bab"},
    {"BackspaceReachingStartStops", "a\b\bb", "\bb"},
    {"BackspaceReachingStartKeepsTheRest", "a\b\bb\bc", "\bb\bc"},
    {"TabThenOverstrike", "\ta\ba", std::string(8, ' ') + "a"},
    {"TabCountsBackspacesAsColumns", "a\bb\tc",
     "b" + std::string(5, ' ') + "c"},
    {"NothingToFix", "plain text", "plain text"},
};

// Uses each case's Name as the test name, so a failure reports the case by name rather than by
// index.
INSTANTIATE_TEST_SUITE_P(
    Lines, FixTabsAndBackspacesTest, testing::ValuesIn(kFixCases),
    [](const testing::TestParamInfo<FixCase>& info) {
      return std::string(info.param.Name);
    });

// Under /UTF8 tab stops count display columns and an overstrike takes back a
// whole character with its combining marks.
class FixTabsAndBackspacesUtf8Test : public testing::TestWithParam<FixCase> {
 protected:
  // Turns on the /UTF8 setting before each case. TearDown sets it back to false rather than to a
  // saved value, so this assumes false is the default the other suites run under.
  void SetUp() override { Settings().Utf8 = true; }
  void TearDown() override { Settings().Utf8 = false; }
};

// Same body as the byte-column test; only the setting differs.
TEST_P(FixTabsAndBackspacesUtf8Test, Fixes) {
  std::string line = GetParam().Input;
  std::string scratch;
  FixTabsAndBackspaces(&line, &scratch);
  EXPECT_EQ(GetParam().Expected, line);
}

// The blank counts show the widths that are used: five blanks after a five-byte text means three
// columns, and four blanks after two characters means two columns each. A combining mark adds no
// column, and a stray byte counts as one column. An overstrike removes the whole preceding
// character with its marks, not its last byte.
const FixCase kFixUtf8Cases[] = {
    {"TabAfterAccentedLetters", "\xC3\xA9t\xC3\xA9\tx",
     "\xC3\xA9t\xC3\xA9" + std::string(5, ' ') + "x"},
    {"TabAfterWideCharacters", "\xE4\xB8\xAD\xE6\x96\x87\tx",
     "\xE4\xB8\xAD\xE6\x96\x87" + std::string(4, ' ') + "x"},
    {"TabAfterCombiningMark", "e\xCC\x81\tx",
     "e\xCC\x81" + std::string(7, ' ') + "x"},
    {"TabAfterStrayByte", "\xE9\tx", "\xE9" + std::string(7, ' ') + "x"},
    {"OverstrikeTakesWideCharacterBack", "\xE4\xB8\xAD\bx", "x"},
    {"OverstrikeTakesMarksWithTheirBase", "e\xCC\x81\bx", "x"},
    {"UnderlinedAccentedLetter", "\xC3\xA9\b_", "\xC3\xA9"},
    {"OverstrikeTakesStrayByteBack", "a\xE9\bx", "ax"},
};

INSTANTIATE_TEST_SUITE_P(
    Lines, FixTabsAndBackspacesUtf8Test, testing::ValuesIn(kFixUtf8Cases),
    [](const testing::TestParamInfo<FixCase>& info) {
      return std::string(info.param.Name);
    });

// Html5 defaults to false, so the older cases can leave the field out.
struct TagCase {
  const char* Name;
  std::string Text;
  bool Known;
  bool Html5 = false;  // /HTML5 given
};

// Every case sets Html5 itself; TearDown clears it so that suites run later see the default.
class IsKnownTagTest : public testing::TestWithParam<TagCase> {
 protected:
  void TearDown() override { Settings().Html5 = false; }
};

// The setting must be applied before IsKnownTag is called, because the same text ("<BR/>", "<MAP
// NAME=x>") is known under /HTML5 and unknown without it.
TEST_P(IsKnownTagTest, Recognises) {
  Settings().Html5 = GetParam().Html5;
  EXPECT_EQ(GetParam().Known, IsKnownTag(GetParam().Text));
}

// A name may end at a blank, at ">" or at the end of the text ("<TABLE"), but not at "/" unless
// /HTML5 is given and ">" follows at once. "<B^BASE>" is known because B and BASE stand next to
// each other in the list.
const TagCase kTagCases[] = {
    {"Paragraph", "<P>", true},
    {"LowerCase", "<p>", true},
    {"ClosingTag", "</p>", true},
    {"WithAttributes", "<blockquote cite=x>", true},
    {"FirstName", "<A HREF=x>", true},
    {"LastName", "<WBR>", true},
    {"NoClosingBracket", "<TABLE", true},
    {"TextAfterTag", "<B>bold</B>", true},
    {"Tab", "<TAB>", true},
    {"PrefixOfAName", "<TA>", false},
    {"LongerThanAName", "<TABLES>", false},
    {"Map", "<MAP>", false},
    {"Heading7", "<H7>", false},
    {"SlashInsideName", "<BR/>", false},
    {"CommentOpener", "<!-- note", true},
    {"EmptyComment", "<!---->", true},
    {"ClosingCommentOpener", "</!--", true},
    {"ShortCommentOpener", "<!-", false},
    {"BlankAfterLessThan", "< P>", false},
    {"EmptyName", "<>", false},
    {"EmptyClosingName", "</>", false},
    {"LessThanAlone", "<", false},
    {"Empty", "", false},
    {"NameFoundAsPartOfTheList", "<B^BASE>", true},
    {"VeryLongName", "<" + std::string(5000, 'A') + ">", false},
    {"TodaysElementWithoutOption", "<ARTICLE>", false},
    // Under /HTML5: today's elements, and a name ending in a self-closing
    // mark.
    {"Block", "<ARTICLE>", true, true},
    {"LongestName", "<figcaption>", true, true},
    {"ClosingForeign", "</svg>", true, true},
    {"TagOnlyWithAttribute", "<abbr title=x>", true, true},
    {"Dropped", "<Template>", true, true},
    {"OlderNameStillKnown", "<BLINK>", true, true},
    {"SelfClosingBreak", "<BR/>", true, true},
    {"SelfClosingEndTag", "</br/>", true, true},
    {"SelfClosingUnknown", "<FONTX/>", false, true},
    // MAP has a handler but is not in the list: /HTML5 knows it.
    {"HandledButUnlistedUnderHtml5", "<MAP NAME=x>", true, true},
    {"SlashNotBeforeBracket", "<BR/x>", false, true},
    {"SlashAtEndOfText", "<BR/", false, true},
    {"SlashAlone", "<//>", false, true},
    {"NotAnElement", "<DIALOGS>", false, true},
    {"Comment", "<!-- x -->", true, true},
};

INSTANTIATE_TEST_SUITE_P(
    Texts, IsKnownTagTest, testing::ValuesIn(kTagCases),
    [](const testing::TestParamInfo<TagCase>& info) {
      return std::string(info.param.Name);
    });

// Every name of the scanner's list, written out here once more: each is
// known in either case, and none stays known with one more letter.
TEST(IsKnownTagListTest, EveryListedNameIsKnownAndNothingLonger) {
  // The names are in the same order as the scanner's list; the "^" checks below depend on which
  // names are neighbours in it.
  const char* const kNames[] = {
      "A", "ADDRESS", "B", "BASE", "BIG", "BLINK", "BLOCKQUOTE", "BODY",
      "BQ", "BR", "CAPTION", "CENTER", "CITE", "CODE", "DD", "DFN", "DIR",
      "DIV", "DL", "DT", "EM", "FIG", "FONT", "FORM", "H1", "H2", "H3", "H4",
      "H5", "H6", "HR", "HTML", "I", "IMG", "INPUT", "KBD", "LANG", "LI",
      "MATH", "MENU", "NITF", "NOBR", "NOTE", "OL", "OPTION", "P", "PRE",
      "ROOT", "S", "SAMP", "SCRIPT", "SELECT", "SMALL", "SPAN", "SQRT",
      "STRONG", "STYLE", "SUB", "SUP", "TAB", "TABLE", "TD", "TEXTAREA", "TH",
      "TITLE", "TR", "TT", "U", "UL", "WBR"};
  // Each name is tried three ways: upper case as an opening tag, lower case as an end tag with an
  // attribute, and with one extra letter.
  for (const char* name : kNames) {
    std::string upper = name;
    std::string lower = upper;
    for (char& c : lower) c = static_cast<char>(std::tolower(c));
    EXPECT_TRUE(IsKnownTag("<" + upper + ">")) << upper;
    EXPECT_TRUE(IsKnownTag("</" + lower + " x=1>")) << lower;
    // An extra letter must make the name unknown, so a listed name may not match as a mere prefix
    // of a longer one.
    EXPECT_FALSE(IsKnownTag("<" + upper + "X>")) << upper;
  }
  // Runs of neighbouring names joined by "^" count as well; names that are
  // not neighbours do not.
  EXPECT_TRUE(IsKnownTag("<h1^h2^H3>"));
  // TR, TT and U follow one another in the list, so they are joined as neighbours.
  EXPECT_TRUE(IsKnownTag("<TR^TT^U>"));
  // H2 stands between H1 and H3, so these two are not neighbours.
  EXPECT_FALSE(IsKnownTag("<H1^H3>"));
  // A "^" right after "<" leaves the first name empty, and an empty name is never known.
  EXPECT_FALSE(IsKnownTag("<^P>"));
}

// The position is the index of the "<": 4 points at "<MAP>" and 14 at "<B>". The end of the text
// leaves nothing to read, which gives false.
TEST(IsKnownTagAtTest, LooksFromThePositionOn) {
  const std::string text = "see <MAP> and <B>";
  EXPECT_FALSE(IsKnownTagAt(text, 4));
  EXPECT_TRUE(IsKnownTagAt(text, 14));
  EXPECT_FALSE(IsKnownTagAt(text, text.size()));
}

}  // namespace
