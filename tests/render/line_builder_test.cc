// Tests of the output line builder: break points, wrapping with indents and
// bullets, centring, empty-line squeezing, line ends, table cells and the
// debug echoes.  Every expected line is traced by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config.h"
#include "driver/driver.h"
#include "files/files.h"
#include "render/render.h"
#include "render/render_core_fixture.h"
#include "tables/tables.h"
#include "utf8_samples.h"

namespace {

using utf8_samples::kEAcute;
using utf8_samples::kMark;
using utf8_samples::kZhong;
using utf8_samples::kWen;
using utf8_samples::kZeroSpace;
using utf8_samples::kNbsp;
using utf8_samples::Repeat;

using render_core_test::Blanks;
using render_core_test::Lines;

// Fixture for the plain tests below. It adds nothing to RenderCoreTest, so each test starts from
// that fixture's state. The huge-run tests rely on its 80-column line limit.
class LineBuilderTest : public RenderCoreTest {};

// ---------------------------------------------------------------------------
// Break points.

struct BreakCase {
  const char* name;
  std::string head;
  // Number of leading characters of head that form the indent and bullet prefix. Blanks inside it
  // are never break points, so "    abc" with 4 finds none, while " abc" with 0 breaks after its
  // first blank.
  size_t prefixLength;
  // Expected return: the index just past the break character, so the cut line keeps that
  // character. In "hello world foo" the last blank is at index 11, so 12 is returned. 0 means no
  // break point; no real break can give 0, since even a blank at index 0 yields 1.
  int position;
  // Expected character written through the out pointer, or '\0' when no break point is found.
  char breakChar;
};

class LineBuilderBreakPoint : public ::testing::TestWithParam<BreakCase> {};

TEST_P(LineBuilderBreakPoint, FindsPositionAndCharacter) {
  const BreakCase& c = GetParam();
  // Starts as 'x', so a '\0' expectation proves FindBreakPoint writes the out value even when it
  // finds nothing.
  char found = 'x';
  EXPECT_EQ(c.position, FindBreakPoint(c.head, c.prefixLength, &found));
  EXPECT_EQ(c.breakChar, found);
}

// The cases set pairwise preferences, not a rule of position. A blank beats a slash. A backslash
// beats a slash to its right. A slash beats an earlier dot. A comma beats a dot and a hyphen. A
// dot beats an earlier hyphen. A hyphen beats underscores on both sides. Among blanks, the last
// one wins. So "a.b/c" breaks after the slash at index 3 although the dot comes first.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineBuilderBreakPoint,
    ::testing::Values(
        BreakCase{"LastBlank", "hello world foo", 0, 12, ' '},
        BreakCase{"SlashWithoutBlank", "abc/def.ghi", 0, 4, '/'},
        BreakCase{"BlankWinsOverLaterSlash", "a b/c", 0, 2, ' '},
        BreakCase{"BackslashBeforeSlash", "a\\b/c", 0, 2, '\\'},
        BreakCase{"SlashBeforeDot", "a.b/c", 0, 4, '/'},
        BreakCase{"CommaBeforeDotAndHyphen", "x-y,z.w", 0, 4, ','},
        BreakCase{"DotBeforeHyphen", "x-y.z", 0, 4, '.'},
        BreakCase{"HyphenBeforeUnderscore", "a_b-c_d", 0, 4, '-'},
        BreakCase{"Underscore", "a_b", 0, 2, '_'},
        BreakCase{"NoBreakCharacter", "abcdef", 0, 0, '\0'},
        BreakCase{"EmptyHead", "", 0, 0, '\0'},
        BreakCase{"PrefixBlankDoesNotCount", "    abc", 4, 0, '\0'},
        BreakCase{"PrefixBlankSkippedForSlash", "  * ab/c", 4, 7, '/'},
        BreakCase{"BlankAfterPrefix", "  * a b", 4, 6, ' '},
        BreakCase{"BlankAtFirstPositionWithoutPrefix", " abc", 0, 1, ' '}),
    [](const ::testing::TestParamInfo<BreakCase>& info) {
      // Each case's name becomes the gtest parameter name, so names must be unique and hold only
      // letters, digits and underscores.
      return std::string(info.param.name);
    });

// ---------------------------------------------------------------------------
// Wrapping: text added with AddText under a given layout state, then the
// line finished with EndLine(Plain).

struct WrapCase {
  const char* name;
  // Copied into RenderState().LineLimit before any text. The zero and negative cases show that a
  // limit below 1 still lets one character through per line.
  int lineLimit;
  // Handed to AddText one at a time, so a word, or under /UTF8 a byte sequence, may be split
  // across pieces and must still join up, as SequenceCompletedByTheNextText shows.
  std::vector<std::string> texts;
  // Expected output lines without their line ends; Lines() turns them into the form Output()
  // returns.
  std::vector<std::string> lines;
  // These layout fields default to zero or false, so a case names only the state it changes.
  // Designated initializers must keep this field order.
  int indentLeft = 0;
  int listIndent = 0;
  bool inListItem = false;
  bool bulletPending = false;
  bool centering = false;
  bool inPre = false;
  bool force = false;
  bool noIndent = false;
  bool utf8 = false;  // /UTF8: display columns
};

class LineBuilderWrap : public RenderCoreTest,
                        public ::testing::WithParamInterface<WrapCase> {};

// Every option and layout field is set before the first AddText, so all pieces are added under one
// layout. The single EndLine(Plain) then writes whatever is left in the buffer.
TEST_P(LineBuilderWrap, WritesLines) {
  const WrapCase& c = GetParam();
  Settings().Force = c.force;
  Settings().NoIndent = c.noIndent;
  Settings().Utf8 = c.utf8;
  RenderState().LineLimit = c.lineLimit;
  RenderState().IndentLeft = c.indentLeft;
  RenderState().ListIndent = c.listIndent;
  RenderState().InListItem = c.inListItem;
  RenderState().BulletPending = c.bulletPending;
  RenderState().Centering = c.centering;
  RenderState().InPre = c.inPre;
  for (const std::string& text : c.texts) AddText(text);
  EndLine(EndMode::Plain, false);
  // Under /UTF8 widths count in columns. In IndentAndBulletBeforeWideText the 7-column prefix "
  // * " leaves 3 of 10 columns, room for one 2-column character, so each of the five characters
  // gets a line of its own.
  EXPECT_EQ(Lines(c.lines), Output());
}

// Worked cut: in WordsAtLastBlank the first 20 columns, "The quick brown fox ", end in a blank at
// index 19, so the line keeps "The quick brown fox" and drops the blank. Centring halves the gap:
// (80 - 3) / 2 = 38.5 gives 38, and (80 - 1) / 2 = 39.5 gives 40. Every half shown rounds to the
// even neighbour. CentredInQuoteUsesPageWidth still gives 38 with limit 65 and indent 5, so
// centring ignores both the reduced limit and the indent.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineBuilderWrap,
    ::testing::Values(
        // Plain text.
        WrapCase{.name = "WordsAtLastBlank",
                 .lineLimit = 20,
                 .texts = {"The quick brown fox jumps over the lazy dog"},
                 .lines = {"The quick brown fox", "jumps over the lazy",
                           "dog"}},
        WrapCase{.name = "SlashEndsLine",
                 .lineLimit = 10,
                 .texts = {"abc/defghijklmn"},
                 .lines = {"abc/", "defghijklm", "n"}},
        WrapCase{.name = "NoBreakCharacterCutsAtLimit",
                 .lineLimit = 5,
                 .texts = {"abcdefghijkl"},
                 .lines = {"abcde", "fghij", "kl"}},
        WrapCase{.name = "BlankWinsOverSlash",
                 .lineLimit = 10,
                 .texts = {"ab cd/efghijk"},
                 .lines = {"ab", "cd/efghijk"}},
        WrapCase{.name = "BackslashThenSlash",
                 .lineLimit = 8,
                 .texts = {"ab\\cd/efghij"},
                 .lines = {"ab\\", "cd/", "efghij"}},
        WrapCase{.name = "CommaEndsLine",
                 .lineLimit = 6,
                 .texts = {"a.b-c,def"},
                 .lines = {"a.b-c,", "def"}},
        WrapCase{.name = "UnderscoreEndsLine",
                 .lineLimit = 4,
                 .texts = {"ab_cdef"},
                 .lines = {"ab_", "cdef"}},
        WrapCase{.name = "TextAddedInPieces",
                 .lineLimit = 10,
                 .texts = {"aaa ", "bbb ", "ccc ", "ddd"},
                 .lines = {"aaa bbb", "ccc ddd"}},
        WrapCase{.name = "TrailingBlanksOfCutLineRemoved",
                 .lineLimit = 10,
                 .texts = {"abc    def  ghi"},
                 .lines = {"abc", "def  ghi"}},
        WrapCase{.name = "BlankAfterCutStaysWithoutCentring",
                 .lineLimit = 5,
                 .texts = {"aaaa  bb"},
                 .lines = {"aaaa", " bb"}},
        // Indents and bullets.
        WrapCase{.name = "ListBulletAndContinuation",
                 .lineLimit = 20,
                 .texts = {"one two three four five six"},
                 .lines = {"  * one two three", "    four five six"},
                 .listIndent = 2,
                 .inListItem = true,
                 .bulletPending = true},
        WrapCase{.name = "ListWithoutPendingBullet",
                 .lineLimit = 20,
                 .texts = {"more"},
                 .lines = {"    more"},
                 .listIndent = 2,
                 .inListItem = true},
        WrapCase{.name = "QuoteIndentBeforeBullet",
                 .lineLimit = 25,
                 .texts = {"alpha beta gamma delta epsilon"},
                 .lines = {"       * alpha beta", "         gamma delta",
                           "         epsilon"},
                 .indentLeft = 5,
                 .listIndent = 2,
                 .inListItem = true,
                 .bulletPending = true},
        WrapCase{.name = "NoIndentOption",
                 .lineLimit = 75,
                 .texts = {"abc"},
                 .lines = {"abc"},
                 .indentLeft = 5,
                 .noIndent = true},
        // Centring: (80 - 3) / 2 = 38.5 gives 38, (80 - 5) / 2 = 37.5 gives
        // 38, (80 - 1) / 2 = 39.5 gives 40.
        WrapCase{.name = "CentredOddHalfDown",
                 .lineLimit = 80,
                 .texts = {"abc"},
                 .lines = {Blanks(38) + "abc"},
                 .centering = true},
        WrapCase{.name = "CentredOddHalfUp",
                 .lineLimit = 80,
                 .texts = {"abcde"},
                 .lines = {Blanks(38) + "abcde"},
                 .centering = true},
        WrapCase{.name = "CentredEvenGap",
                 .lineLimit = 80,
                 .texts = {"abcd"},
                 .lines = {Blanks(38) + "abcd"},
                 .centering = true},
        WrapCase{.name = "CentredSingleCharacter",
                 .lineLimit = 80,
                 .texts = {"a"},
                 .lines = {Blanks(40) + "a"},
                 .centering = true},
        WrapCase{.name = "CentredWrapDropsLeadingBlanks",
                 .lineLimit = 5,
                 .texts = {"aaaa  bb"},
                 .lines = {"aaaa", "  bb"},
                 .centering = true},
        WrapCase{.name = "CentredInQuoteUsesPageWidth",
                 .lineLimit = 65,
                 .texts = {"abc"},
                 .lines = {Blanks(38) + "abc"},
                 .indentLeft = 5,
                 .centering = true},
        // Preformatted text.
        WrapCase{.name = "PreNotWrapped",
                 .lineLimit = 10,
                 .texts = {"abcdefghij klmnopqrst uvw"},
                 .lines = {"abcdefghij klmnopqrst uvw"},
                 .inPre = true},
        WrapCase{.name = "PreForcedWithoutPrefixes",
                 .lineLimit = 10,
                 .texts = {"abcdefgh ijklmnop qr"},
                 .lines = {"abcdefgh", "ijklmnop", "qr"},
                 .indentLeft = 5,
                 .listIndent = 2,
                 .inListItem = true,
                 .inPre = true,
                 .force = true},
        // Limits that leave no room: at least one character of text per
        // line, and prefixes that would fill the line are left out.
        WrapCase{.name = "LimitZeroCutsEveryCharacter",
                 .lineLimit = 0,
                 .texts = {"abc"},
                 .lines = {"a", "b", "c"}},
        WrapCase{.name = "NegativeLimitCutsEveryCharacter",
                 .lineLimit = -5,
                 .texts = {"ab"},
                 .lines = {"a", "b"}},
        WrapCase{.name = "IndentFillingLimitLeftOut",
                 .lineLimit = 4,
                 .texts = {"abcdef"},
                 .lines = {"abcd", "ef"},
                 .indentLeft = 5},
        WrapCase{.name = "DeepListPrefixLeftOut",
                 .lineLimit = 80,
                 .texts = {"one two"},
                 .lines = {"one two"},
                 .listIndent = 100,
                 .inListItem = true,
                 .bulletPending = true},
        WrapCase{.name = "PrefixLeavingOneColumn",
                 .lineLimit = 6,
                 .texts = {"abc"},
                 .lines = {"     a", "     b", "     c"},
                 .indentLeft = 5},
        // Under /UTF8 a line holds display columns, a cut never splits a
        // character and a character wider than the line still moves on.
        WrapCase{.name = "AccentedWordsBreakAtTheLastBlank",
                 .lineLimit = 10,
                 .texts = {"caf" + kEAcute + " caf" + kEAcute + " caf" + kEAcute},
                 .lines = {"caf" + kEAcute + " caf" + kEAcute, "caf" + kEAcute},
                 .utf8 = true},
        WrapCase{.name = "LineOfExactlyTheLimit",
                 .lineLimit = 4,
                 .texts = {Repeat(kEAcute, 4)},
                 .lines = {Repeat(kEAcute, 4)},
                 .utf8 = true},
        WrapCase{.name = "WideCharactersCutAtTheLimit",
                 .lineLimit = 4,
                 .texts = {Repeat(kZhong, 5)},
                 .lines = {Repeat(kZhong, 2), Repeat(kZhong, 2), kZhong},
                 .utf8 = true},
        WrapCase{.name = "WideCharacterCrossingTheLimitStartsTheNextLine",
                 .lineLimit = 5,
                 .texts = {"a" + Repeat(kZhong, 3)},
                 .lines = {"a" + Repeat(kZhong, 2), kZhong},
                 .utf8 = true},
        WrapCase{.name = "CombiningMarksStayWithTheirBase",
                 .lineLimit = 3,
                 .texts = {Repeat("e" + kMark, 7)},
                 .lines = {Repeat("e" + kMark, 3), Repeat("e" + kMark, 3),
                           "e" + kMark},
                 .utf8 = true},
        WrapCase{.name = "ZeroWidthCharactersAtTheCut",
                 .lineLimit = 2,
                 .texts = {"ab" + kZeroSpace + kZeroSpace + "cd"},
                 .lines = {"ab" + kZeroSpace + kZeroSpace, "cd"},
                 .utf8 = true},
        WrapCase{.name = "WideCharactersAtWidthOneGoOneByOne",
                 .lineLimit = 1,
                 .texts = {kZhong + kWen + "x"},
                 .lines = {kZhong, kWen, "x"},
                 .utf8 = true},
        WrapCase{.name = "WideCharacterAtWidthZeroStillMovesOn",
                 .lineLimit = 0,
                 .texts = {kZhong + kZhong},
                 .lines = {kZhong, kZhong},
                 .utf8 = true},
        WrapCase{.name = "NoBreakSpaceIsNoBreakPoint",
                 .lineLimit = 8,
                 .texts = {"ab 12" + kNbsp + "345 cd"},
                 .lines = {"ab", "12 345", "cd"},
                 .utf8 = true},
        WrapCase{.name = "NoBreakSpaceOnlyWordIsCutLikeAWord",
                 .lineLimit = 3,
                 .texts = {"a" + kNbsp + "b" + kNbsp + "c"},
                 .lines = {"a b", " c"},
                 .utf8 = true},
        WrapCase{.name = "StrayBytesTakeOneColumnEach",
                 .lineLimit = 3,
                 .texts = {"\xE9\xE9\xE9\xE9"},
                 .lines = {"\xE9\xE9\xE9", "\xE9"},
                 .utf8 = true},
        WrapCase{.name = "SequenceCompletedByTheNextText",
                 .lineLimit = 3,
                 .texts = {"a\xE4\xB8", "\xAD", "b"},
                 .lines = {"a" + kZhong, "b"},
                 .utf8 = true},
        WrapCase{.name = "IndentAndBulletBeforeWideText",
                 .lineLimit = 10,
                 .texts = {Repeat(kZhong, 5)},
                 .lines = {"     * " + kZhong, Blanks(7) + kZhong,
                           Blanks(7) + kZhong, Blanks(7) + kZhong,
                           Blanks(7) + kZhong},
                 .indentLeft = 5,
                 .listIndent = 0,
                 .inListItem = true,
                 .bulletPending = true,
                 .utf8 = true}),
    [](const ::testing::TestParamInfo<WrapCase>& info) {
      return std::string(info.param.name);
    });

// ---------------------------------------------------------------------------
// Long runs are cut into full lines and nothing is lost.

TEST_F(LineBuilderTest, HugeRunWithoutBlanks) {
  // 100000 characters with no break point are cut at the 80-column limit: 100000 / 80 = 1250 full
  // lines with no short remainder.
  AddText(std::string(100000, 'x'));
  EndLine(EndMode::Plain, false);
  std::vector<std::string> lines(1250, std::string(80, 'x'));
  EXPECT_EQ(Lines(lines), Output());
}

TEST_F(LineBuilderTest, HugeRunOfWords) {
  std::string run;
  // Each "abcd " is 5 columns, so 20000 of them make 100000 characters.
  for (int i = 0; i < 20000; ++i) run += "abcd ";
  AddText(run);
  EndLine(EndMode::Plain, false);
  // 16 words fill 80 columns with the last blank at column 80.
  std::string line = "abcd";
  for (int i = 1; i < 16; ++i) line += " abcd";
  // Each line's final blank is trimmed, leaving 79 characters, and 20000 / 16 = 1250 lines. The
  // run's last blank adds no further line.
  EXPECT_EQ(Lines(std::vector<std::string>(1250, line)), Output());
}

TEST_F(LineBuilderTest, HugeForcedPreLine) {
  // Force makes even preformatted text wrap at the limit, as PreForcedWithoutPrefixes shows, so
  // 100000 characters again give 1250 lines of 80.
  Settings().Force = true;
  RenderState().InPre = true;
  AddText(std::string(100000, 'y'));
  EndLine(EndMode::Plain, false);
  EXPECT_EQ(Lines(std::vector<std::string>(1250, std::string(80, 'y'))),
            Output());
}

// ---------------------------------------------------------------------------
// EndLine modes.

TEST_F(LineBuilderTest, ParagraphSqueezesSecondEmptyLine) {
  AddText("x");
  // The first paragraph end writes "x" and one empty line. The second finds LastLineBlank set and,
  // with the fixture's squeezing on, writes nothing.
  EndLine(EndMode::Paragraph, false);
  EndLine(EndMode::Paragraph, false);
  EXPECT_EQ("x\r\n\r\n", Output());
  EXPECT_TRUE(RenderState().LastLineBlank);
}

TEST_F(LineBuilderTest, ParagraphWithSpacesKeepsEveryEmptyLine) {
  // With SqueezeSpaces off, each paragraph end adds its own empty line: "x" followed by two empty
  // lines.
  Settings().SqueezeSpaces = false;
  AddText("x");
  EndLine(EndMode::Paragraph, false);
  EndLine(EndMode::Paragraph, false);
  EXPECT_EQ("x\r\n\r\n\r\n", Output());
}

TEST_F(LineBuilderTest, PlainWithBlankBufferWritesNothing) {
  // A buffer of blanks counts as no text: neither Plain end writes a line, and the buffer is left
  // empty.
  RenderState().LineBuffer = "   ";
  EndLine(EndMode::Plain, false);
  EndLine(EndMode::Plain, false);
  EXPECT_EQ("", Output());
  EXPECT_EQ("", RenderState().LineBuffer);
}

TEST_F(LineBuilderTest, BreakWritesOneEmptyLine) {
  // On an empty buffer the first Break writes one empty line and the second adds none. After "a",
  // the Break writes only "a", so LastLineBlank ends false.
  EndLine(EndMode::Break, false);
  EndLine(EndMode::Break, false);
  AddText("a");
  EndLine(EndMode::Break, false);
  EXPECT_EQ("\r\na\r\n", Output());
  EXPECT_FALSE(RenderState().LastLineBlank);
}

TEST_F(LineBuilderTest, EndItemLeavesListAndAddsEmptyLine) {
  // ListIndent 2 with a pending bullet gives the prefix "  * ". Both EndLine calls pass true to
  // end the item. Together they leave one empty line, and "b" comes out with no prefix because
  // InListItem is cleared.
  RenderState().ListIndent = 2;
  RenderState().InListItem = true;
  RenderState().BulletPending = true;
  AddText("a");
  EndLine(EndMode::Plain, true);
  EndLine(EndMode::Plain, true);
  AddText("b");
  EndLine(EndMode::Plain, false);
  EXPECT_EQ("  * a\r\n\r\nb\r\n", Output());
  EXPECT_FALSE(RenderState().InListItem);
}

TEST_F(LineBuilderTest, ScriptLinesDropped) {
  // While InScript is set, both text ended into a line and direct WriteLine calls are dropped.
  RenderState().InScript = true;
  AddText("var x = 1;");
  EndLine(EndMode::Paragraph, false);
  WriteLine("direct");
  EXPECT_EQ("", Output());
}

// ---------------------------------------------------------------------------
// EndLine inside a table cell.

struct CellEndCase {
  const char* name;
  EndMode mode;
  // Cell text before EndLine. Each \x01 in it is a line end already recorded in the cell.
  std::string before;
  std::string after;
};

class LineBuilderCellEnd : public RenderCoreTest,
                           public ::testing::WithParamInterface<CellEndCase> {};

// Inside a cell EndLine writes nothing; it only appends \x01 marks to LineBuffer. On "x", Break
// adds two marks and Plain one. Break after "x\x01\x01" adds one more, and Paragraph after "x\x01"
// adds one. An empty cell gets none.
TEST_P(LineBuilderCellEnd, ChangesOnlyCellText) {
  const CellEndCase& c = GetParam();
  RenderState().InTable = true;
  RenderState().InTableCell = true;
  RenderState().LineBuffer = c.before;
  EndLine(c.mode, true);
  EXPECT_EQ(c.after, RenderState().LineBuffer);
  EXPECT_EQ("", Output());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineBuilderCellEnd,
    ::testing::Values(
        CellEndCase{"BreakAfterText", EndMode::Break, "x", "x\x01\x01"},
        CellEndCase{"BreakAfterBreak", EndMode::Break, "x\x01\x01",
                    "x\x01\x01\x01"},
        CellEndCase{"BreakOnEmptyCell", EndMode::Break, "", ""},
        CellEndCase{"PlainAfterText", EndMode::Plain, "x", "x\x01"},
        CellEndCase{"PlainOnEmptyCell", EndMode::Plain, "", ""},
        CellEndCase{"ParagraphAfterBreak", EndMode::Paragraph, "x\x01",
                    "x\x01\x01"}),
    [](const ::testing::TestParamInfo<CellEndCase>& info) {
      return std::string(info.param.name);
    });

// ---------------------------------------------------------------------------
// WriteLine and the cell control bytes.

struct WriteCase {
  const char* name;
  // Sets SqueezeSpaces, which decides whether the cell marks are deleted or become line ends.
  bool squeeze;
  // In a caption the marks become line ends even while squeezing is on.
  bool inCaption;
  std::string line;
  std::string written;
};

class LineBuilderWrite : public RenderCoreTest,
                         public ::testing::WithParamInterface<WriteCase> {};

TEST_P(LineBuilderWrite, WritesBytes) {
  const WriteCase& c = GetParam();
  Settings().SqueezeSpaces = c.squeeze;
  RenderState().InCaption = c.inCaption;
  // Both flags start true, to show that WriteLine clears them after writing.
  RenderState().LinePrefixed = true;
  RenderState().BulletPending = true;
  WriteLine(c.line);
  EXPECT_EQ(c.written, Output());
  EXPECT_FALSE(RenderState().LinePrefixed);
  EXPECT_FALSE(RenderState().BulletPending);
}

// Trailing blanks go and leading ones stay. With squeezing, outside a caption, \x01 and \x02 are
// removed when both occur, but a line holding \x02 and no \x01 is written unchanged. Without
// squeezing, or in a caption, each mark becomes a line end, so "a\x01\x02\x01b" gives "a", two
// empty lines and "b".
INSTANTIATE_TEST_SUITE_P(
    Cases, LineBuilderWrite,
    ::testing::Values(
        WriteCase{"TrailingBlanksRemoved", true, false, "  ab   ", "  ab\r\n"},
        WriteCase{"EmptyLine", true, false, "", "\r\n"},
        WriteCase{"SqueezeDeletesMarks", true, false, "a\x01" "b\x02" "c",
                  "abc\r\n"},
        WriteCase{"CaptionTurnsMarksIntoLineEnds", true, true,
                  "a\x01" "b\x02" "c", "a\r\nb\r\nc\r\n"},
        WriteCase{"SpacesTurnMarksIntoLineEnds", false, false,
                  "a\x01\x02\x01" "b", "a\r\n\r\n\r\nb\r\n"},
        WriteCase{"RuleMarkAloneStays", true, false, "a\x02" "b",
                  "a\x02" "b\r\n"}),
    [](const ::testing::TestParamInfo<WriteCase>& info) {
      return std::string(info.param.name);
    });

// ---------------------------------------------------------------------------
// PutLine: squeezing and the option column.

TEST_F(LineBuilderTest, PutLineSqueezesEmptyLines) {
  // The first "" writes an empty line and the second is squeezed. "  " is written as an empty line
  // once its blanks are trimmed, yet it leaves LastLineBlank false, so the last "" is written
  // again: three line ends in all.
  PutLine("");
  PutLine("");
  PutLine("  ");
  EXPECT_FALSE(RenderState().LastLineBlank);
  PutLine("");
  EXPECT_EQ("\r\n\r\n\r\n", Output());
}

TEST_F(LineBuilderTest, PutLineFixesOptionColumnWhenCentred) {
  RenderState().Centering = true;
  RenderState().LineLimit = 20;
  RenderState().SelectColumn = 3;
  RenderState().OptionAlign = 1;
  // (20 - 5) / 2 = 7.5 gives 8.
  PutLine("(_) x");
  // Centring shifts the option column by the 8 added blanks, 3 + 8 = 11, and moves OptionAlign
  // from 1 to 2.
  EXPECT_EQ(11, RenderState().SelectColumn);
  EXPECT_EQ(2, RenderState().OptionAlign);
  // With OptionAlign at 2, later lines, centred or not, are placed so their "(_)" starts at column
  // 11, whatever blanks they began with.
  PutLine("   (_) y");
  RenderState().Centering = false;
  PutLine("(_) z");
  EXPECT_EQ(Lines({Blanks(8) + "(_) x", Blanks(11) + "(_) y",
                   Blanks(11) + "(_) z"}),
            Output());
}

TEST_F(LineBuilderTest, PutLineWiderThanLimitGetsNoBlanks) {
  // Centring "abcdef" within a limit of 3 leaves a negative gap: no blanks are added and
  // SelectColumn stays 2.
  RenderState().Centering = true;
  RenderState().LineLimit = 3;
  RenderState().SelectColumn = 2;
  RenderState().OptionAlign = 1;
  PutLine("abcdef");
  EXPECT_EQ(2, RenderState().SelectColumn);
  EXPECT_EQ("abcdef\r\n", Output());
}

TEST_F(LineBuilderTest, PutLineNoCentringInPreOrWithOption) {
  // Centring is skipped inside pre and when NoCenter is set, so leading blanks are kept as given.
  RenderState().Centering = true;
  RenderState().InPre = true;
  PutLine("  pre");
  RenderState().InPre = false;
  Settings().NoCenter = true;
  PutLine("  plain");
  EXPECT_EQ("  pre\r\n  plain\r\n", Output());
}

// ---------------------------------------------------------------------------
// AddText inside tables.

struct TableTextCase {
  const char* name;
  std::string before;
  // -2 is the value ResetRenderState sets; 3 stands for a set option column.
  int selectColumn;
  std::string text;
  std::string after;
};

class LineBuilderTableText
    : public RenderCoreTest,
      public ::testing::WithParamInterface<TableTextCase> {};

// Text goes to the cell buffer unwrapped, even 200 characters of it. Leading blanks are dropped
// when the cell is empty or ends in a \x01 mark, unless SelectColumn holds a column (3 here,
// against -2).
TEST_P(LineBuilderTableText, AppendsToCell) {
  const TableTextCase& c = GetParam();
  RenderState().InTable = true;
  RenderState().InTableCell = true;
  RenderState().TableDepth = 1;
  RenderState().LineBuffer = c.before;
  RenderState().SelectColumn = c.selectColumn;
  AddText(c.text);
  EXPECT_EQ(c.after, RenderState().LineBuffer);
  EXPECT_EQ("", Output());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineBuilderTableText,
    ::testing::Values(
        TableTextCase{"EmptyCellDropsLeadingBlanks", "", -2, "  ab", "ab"},
        TableTextCase{"AfterBreakDropsLeadingBlanks", "x\x01", -2, "  ab",
                      "x\x01" "ab"},
        TableTextCase{"OptionColumnKeepsBlanks", "x\x01", 3, "  ab",
                      "x\x01  ab"},
        TableTextCase{"MidLineKeepsBlanks", "x", -2, " ab", "x ab"},
        TableTextCase{"LongTextNotWrapped", "", -2, std::string(200, 'z'),
                      std::string(200, 'z')}),
    [](const ::testing::TestParamInfo<TableTextCase>& info) {
      return std::string(info.param.name);
    });

TEST_F(LineBuilderTest, OversizedCellInNestedTableLowersDepth) {
  RenderState().InTable = true;
  RenderState().InTableCell = true;
  RenderState().TableDepth = 2;
  // At 4097 characters the cell is oversized. In a nested table AddText lowers TableDepth by one,
  // keeps InTable, still appends the text and writes no warning.
  RenderState().LineBuffer = std::string(4097, 'c');
  AddText("d");
  EXPECT_EQ(1, RenderState().TableDepth);
  EXPECT_TRUE(RenderState().InTable);
  EXPECT_EQ(std::string(4097, 'c') + "d", RenderState().LineBuffer);
  EXPECT_EQ("", Warnings());
}

TEST_F(LineBuilderTest, CellOf4096IsNotTooBig) {
  RenderState().InTable = true;
  RenderState().InTableCell = true;
  RenderState().TableDepth = 1;
  // 4096 characters is still within the limit: the text is appended, 4097 in all, and the depth
  // stays 1.
  RenderState().LineBuffer = std::string(4096, 'c');
  AddText("d");
  EXPECT_EQ(1, RenderState().TableDepth);
  EXPECT_EQ(4097u, RenderState().LineBuffer.size());
}

TEST_F(LineBuilderTest, OversizedCellAbandonsOutermostTable) {
  // Text collected outside any cell: storing the cell changes nothing, so
  // the collected text goes on as ordinary text after the abandonment.
  TableFile = path_ + ".tab";
  BeginTableCells();
  RenderState().InTable = true;
  RenderState().InTableCell = false;
  RenderState().TableDepth = 1;
  RenderState().LineBuffer = std::string(4097, 'c');
  AddText(" d");
  // At depth 1 the oversized buffer abandons the table altogether: depth 0, InTable false, and the
  // warning checked below.
  EXPECT_EQ(0, RenderState().TableDepth);
  EXPECT_FALSE(RenderState().InTable);
  EndLine(EndMode::Plain, false);
  // 4097 + 2 characters: 51 full lines of 80, then 17 "c", a blank and "d".
  std::vector<std::string> lines(51, std::string(80, 'c'));
  // The last 19 characters fit within 80 columns, so the blank before "d" stays inside the line
  // instead of becoming a cut.
  lines.push_back(std::string(17, 'c') + " d");
  EXPECT_EQ(Lines(lines), Output());
  EXPECT_EQ("  Sigh.  Table cell too big...  Flushing cell contents.\n",
            Warnings());
  unlink(TableFile.c_str());
}

// ---------------------------------------------------------------------------
// Text runs, reset and the debug echoes.

TEST_F(LineBuilderTest, EmitTextRunSetsTextOnLine) {
  // An empty run leaves TextOnLine false; any text sets it and lands in LineBuffer.
  EmitTextRun("");
  EXPECT_FALSE(RenderState().TextOnLine);
  EmitTextRun("a");
  EXPECT_TRUE(RenderState().TextOnLine);
  EXPECT_EQ("a", RenderState().LineBuffer);
}

// One scanned line without test hooks: its text runs reach the line, those
// with an entity decoded whether the "&" stands before or after a tag or a
// "<" that starts none.
struct ScannedRunCase {
  const char* Name;
  const char* Line;
  const char* Expected;  // LineBuffer after the line
};

class ScannedRunTest : public RenderCoreTest,
                       public ::testing::WithParamInterface<ScannedRunCase> {};

TEST_P(ScannedRunTest, ReachesTheLine) {
  // Starts the scanner afresh so the single line below is scanned from its starting state.
  ResetScanner();
  // Each expected buffer ends in one blank that the end of the scanned line adds. "<font>" leaves
  // no text, and "<z" followed by a blank starts no tag, so "c<z &lt;" gives "c<z < ".
  ScanHtmlLine(GetParam().Line);
  EXPECT_EQ(GetParam().Expected, RenderState().LineBuffer);
}

const ScannedRunCase kScannedRunCases[] = {
    {"PlainRun", "<font>x y", "x y "},
    {"EntityBeforeTag", "<font>a &amp; b<font>c", "a & bc "},
    {"EntityRightAfterTag", "<font>ab<font>&amp;", "ab& "},
    {"EntityAfterLoneLessThan", "<font>c<z &lt;", "c<z < "},
    {"EntitiesOnBothSides", "<font>&lt;<font>x&gt;", "<x> "},
};

INSTANTIATE_TEST_SUITE_P(
    Runs, ScannedRunTest, ::testing::ValuesIn(kScannedRunCases),
    [](const ::testing::TestParamInfo<ScannedRunCase>& info) {
      return std::string(info.param.Name);
    });

TEST_F(LineBuilderTest, ResetTakesWidth) {
  RenderState().IndentLeft = 10;
  RenderState().InPre = true;
  RenderState().SelectColumn = 7;
  RenderState().BaseHref = "x/";
  Settings().Width = 60;
  Settings().PageWidth = 99;
  // Takes the line limit from Width and also overwrites PageWidth with it (99 becomes 60). Indent,
  // pre and base address are cleared, SelectColumn returns to -2 and SelectKind to 1.
  ResetRenderState();
  EXPECT_EQ(60, RenderState().LineLimit);
  EXPECT_EQ(60, Settings().PageWidth);
  EXPECT_EQ(0, RenderState().IndentLeft);
  EXPECT_FALSE(RenderState().InPre);
  EXPECT_EQ(-2, RenderState().SelectColumn);
  EXPECT_EQ("", RenderState().BaseHref);
  EXPECT_EQ(1, RenderState().SelectKind);
}

TEST_F(LineBuilderTest, Debug2EchoesWrittenLines) {
  Settings().Debug2 = true;
  // Flushing before the capture keeps earlier console text out of it; flushing again after the
  // writes pushes the echoes out before they are read.
  ConsoleFlush();
  ::testing::internal::CaptureStdout();
  WriteLine("a b ");
  WriteLine("");
  ConsoleFlush();
  // Each written line echoes with trailing blanks trimmed, inner blanks as byte 0xFA and an empty
  // line as byte 0x11, each followed by "\n".
  EXPECT_EQ("a\xFA" "b\n\x11\n", ::testing::internal::GetCapturedStdout());
}

TEST_F(LineBuilderTest, Debug3EchoesTextRuns) {
  Settings().Debug3 = true;
  ConsoleFlush();
  ::testing::internal::CaptureStdout();
  EmitTextRun("x y");
  ConsoleFlush();
  // Text runs echo with blanks as byte 0xFA and no line end added.
  EXPECT_EQ("x\xFAy", ::testing::internal::GetCapturedStdout());
}

}  // namespace
