// Column sizing: measuring cell texts, tab expansion, fitting the widths to
// the line width, the warnings of tables that do not fit, the border
// template and the border lines of every style.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "tables/table_test_util.h"
#include "utf8_samples.h"

namespace {

using utf8_samples::kEAcute;
using utf8_samples::kMark;
using utf8_samples::kZhong;
using utf8_samples::kNbsp;

using table_test::Blanks;
using table_test::LB;
using table_test::RM;
using table_test::TableFixture;

// ---------------------------------------------------------------------------
// MeasureCellText.

struct MeasureCase {
  // Becomes the test's name through the generator below, so each case needs a distinct identifier.
  const char* name;
  std::string text;
  // Expected longest line, in bytes or, under /UTF8, in display columns.
  int line;
  // Expected longest word; blanks that lead a line count as part of its first word.
  int word;
  // Expected widest single character: 1 for any nonempty plain text, 2 for a wide character under
  // /UTF8, 0 when nothing is measured.
  int widest;
  bool utf8 = false;  // /UTF8: display columns
};

// A plain parameterized suite with no fixture, so each test sets and clears the global Utf8
// setting itself.
class MeasureCell : public ::testing::TestWithParam<MeasureCase> {};

TEST_P(MeasureCell, GivesLongestLineWordAndCharacter) {
  const MeasureCase& c = GetParam();
  Settings().Utf8 = c.utf8;
  // Seeded with -1 so an output the call never writes fails against every expected value, 0
  // included.
  int line = -1;
  int word = -1;
  int widest = -1;
  // Writes all three measures through the pointers; the text is passed as it stands, markers
  // included.
  MeasureCellText(c.text, &line, &word, &widest);
  // Cleared before the checks so the global setting cannot carry into other tests, whatever the
  // checks find.
  Settings().Utf8 = false;
  EXPECT_EQ(c.line, line);
  EXPECT_EQ(c.word, word);
  EXPECT_EQ(c.widest, widest);
}

// From the first case: the second cell line "  abc def" is 9 columns long, and its two leading
// blanks join "abc" into a word of 5.
INSTANTIATE_TEST_SUITE_P(
    Table, MeasureCell,
    ::testing::Values(
        MeasureCase{"LeadingBlanksOfALineJoinItsFirstWord",
                    "x" + LB + "  abc def", 9, 5, 1},
        MeasureCase{"BlanksAroundTheWholeTextAreRemoved", "  hello world  ",
                    11, 5, 1},
        MeasureCase{"Empty", "", 0, 0, 0},
        MeasureCase{"RuleMarkTakesNoRoom", "a" + RM + "bc", 3, 3, 1},
        MeasureCase{"EmptyLineBetweenLines", "ab" + LB + LB + "c", 2, 2, 1},
        MeasureCase{"InnerBlankRunsCountInTheLine", "ab   cd", 7, 2, 1},
        MeasureCase{"BlanksAfterABreakStartTheWord", LB + "   x", 4, 4, 1},
        MeasureCase{"OnlyMarkers", LB + RM + LB, 0, 0, 0},
        MeasureCase{"BytesWithoutUtf8", kZhong + " " + kEAcute, 6, 3, 1},
        // Under /UTF8 the measures count display columns.
        MeasureCase{"AccentedWords", "caf" + kEAcute + " cr" + kEAcute + "me", 10, 5, 1,
                    true},
        MeasureCase{"WideWords", kZhong + kZhong + kZhong + " " + kZhong, 9, 6, 2,
                    true},
        MeasureCase{"CombiningMarksOnly", kMark + kMark, 0, 0, 0, true},
        MeasureCase{"NoBreakSpaceJoinsAWord", "ab" + kNbsp + "cd", 5, 5, 1, true},
        MeasureCase{"LinesOfCell", kZhong + LB + "abc", 3, 3, 2, true},
        // Long words and lines, looked at eight bytes at a time.
        MeasureCase{"WordOfSeventeen", "abcdefghijklmnopq", 17, 17, 1},
        MeasureCase{"BlankAfterEightBytes", "abcdefgh ijklmnopqrs", 20, 11, 1},
        MeasureCase{"BreakAfterSixteenBytes",
                    "abcdefghijklmnop" + LB + "abcdefghijklmnopqr", 18, 18, 1},
        MeasureCase{"RuleMarkInsideALongWord",
                    "abcdefghij" + RM + "klmnopqrstuv", 22, 22, 1},
        MeasureCase{"ZeroByteIsAWordCharacter",
                    std::string("abcdefg\0hijklmn opq", 19), 19, 15, 1},
        MeasureCase{"HighBytesAreWordCharactersWithoutUtf8",
                    "\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9 ab", 12, 9, 1}),
    [](const ::testing::TestParamInfo<MeasureCase>& info) {
      return info.param.name;
    });

// The measures as a plain byte walk gives them, for the byte measure.
void ReferenceMeasure(const std::string& text, int* longestLine,
                      int* longestWord) {
  // Blanks at both ends are ignored; an empty or all-blank text leaves begin at npos, the loop
  // never runs and both measures come out 0.
  size_t begin = text.find_first_not_of(' ');
  size_t end = text.find_last_not_of(' ');
  int line = 0, word = 0, bestLine = 0, bestWord = 0;
  // Becomes true at the first non-blank character of a line; until then blanks lengthen the coming
  // word instead of ending one.
  bool seen = false;
  for (size_t i = begin; begin != std::string::npos && i <= end; ++i) {
    char ch = text[i];
    // A blank always widens the line; after a word character it closes the word, before one it
    // lengthens it, so "  ab" after a break gives a word of 4.
    if (ch == ' ') {
      ++line;
      if (seen) {
        bestWord = std::max(bestWord, word);
        word = 0;
      } else {
        ++word;
      }
    } else if (ch == CellLineBreak) {
      bestLine = std::max(bestLine, line);
      bestWord = std::max(bestWord, word);
      line = word = 0;
      seen = false;
    } else if (ch != CellRuleMark) {
      ++line;
      ++word;
      seen = true;
    }
  }
  *longestLine = std::max(bestLine, line);
  *longestWord = std::max(bestWord, word);
}

// Texts are measured without /UTF8, where each byte is one column, so the widest character must be
// 1 whenever some line has a column and 0 otherwise.
TEST(MeasureCellAgainstByteWalk, AgreesOnManyTexts) {
  // Texts of 0 to 40 bytes drawn from blanks, markers, a zero byte, high
  // bytes and letters, in a fixed pseudo-random sequence.
  const char kBytes[] = {' ', ' ', ' ', CellLineBreak, CellRuleMark, '\0',
                         '\xE9', 'a', 'b', 'c', 'd', 'e', 'f', 'g'};
  // A fixed seed gives the same texts on every run, so a failing round can be replayed.
  uint32_t state = 12345;
  for (int round = 0; round < 20000; ++round) {
    // A linear congruential step; the bits from 16 upward choose a length from 0 to 40.
    state = state * 1103515245u + 12345u;
    size_t length = (state >> 16) % 41;
    std::string text;
    for (size_t i = 0; i < length; ++i) {
      state = state * 1103515245u + 12345u;
      // Blanks fill three of the fourteen slots, so about one byte in five is a blank and words
      // end inside most texts.
      text += kBytes[(state >> 16) % sizeof(kBytes)];
    }
    int line = -1, word = -1, widest = -1, wantLine = -1, wantWord = -1;
    MeasureCellText(text, &line, &word, &widest);
    ReferenceMeasure(text, &wantLine, &wantWord);
    // The round number is printed with any mismatch to identify the failing text.
    ASSERT_EQ(wantLine, line) << round;
    ASSERT_EQ(wantWord, word) << round;
    ASSERT_EQ(wantLine > 0 ? 1 : 0, widest) << round;
  }
}

// ---------------------------------------------------------------------------
// ScanCellText: the store's one pass over a cell text.

struct ScanCase {
  const char* name;
  std::string text;
  // Whether the scan measures the text itself; when false the text is left to MeasureCellText and
  // no measure is checked.
  bool measured;
  int line = 0;
  int word = 0;
  // Expected true only when the text holds a line break.
  bool mayBreak = false;
  bool utf8 = false;
};

// No fixture here either, so Utf8 is set and cleared by hand.
class ScanCell : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanCell, MeasuresOrLeavesTheTextToTheFullMeasure) {
  const ScanCase& c = GetParam();
  Settings().Utf8 = c.utf8;
  CellScan scan;
  ScanCellText(c.text, &scan);
  Settings().Utf8 = false;
  ASSERT_EQ(c.measured, scan.Measured);
  // An unmeasured scan carries no measures to compare.
  if (!c.measured) return;
  EXPECT_EQ(c.line, scan.LongestLine);
  EXPECT_EQ(c.word, scan.LongestWord);
  EXPECT_EQ(c.line > 0 ? 1 : 0, scan.WidestChar);
  EXPECT_EQ(c.mayBreak, scan.MayBreak);
  // Each measured case is one where every byte is one column, since under /UTF8 a byte beyond
  // ASCII sends the text to the full measure.
  EXPECT_TRUE(scan.ByteColumns);
}

// Several cases set a blank or control byte at or just past the sixteenth byte; for example
// "abcdefghijklmnop q" gives a line of 18 and a word of 16.
INSTANTIATE_TEST_SUITE_P(
    Table, ScanCell,
    ::testing::Values(
        ScanCase{"Empty", "", true, 0, 0},
        ScanCase{"OnlyBlanks", "    ", true, 0, 0},
        ScanCase{"ShortWords", "ab c", true, 4, 2},
        ScanCase{"SixteenBytesInTwoSteps", "cell 12.3.4 text", true, 16, 6},
        ScanCase{"BlanksAroundAreRemoved", "  ab cd  ", true, 5, 2},
        ScanCase{"BlankRunBetweenWords", "abcdefgh   ij", true, 13, 8},
        ScanCase{"LastStepOverlapsTheOneBefore", "abcdefghijk lmn", true, 15,
                 11},
        ScanCase{"ThreeBytes", "a b", true, 3, 1},
        ScanCase{"BlankAtTheSixteenthByte", "abcdefghijklmno p", true, 17, 15},
        ScanCase{"BlankInTheOverlappingStep", "abcdefghijklmnop q", true, 18,
                 16},
        ScanCase{"ThirtyThreeBytes", "abcdefghij klmnopqrst uvwxyzabcde", true,
                 33, 11},
        ScanCase{"ControlByteInTheOverlappingStep",
                 "abcdefghijklmnop q\x05r", true, 20, 16},
        // "!" is the byte just above the blank.
        ScanCase{"ExclamationMarkAfterABlank", "abcdefg !bcdefgh", true, 16, 8},
        ScanCase{"ControlByteIsAWordCharacter", "abc\x05" "defghij kl", true,
                 14, 11},
        ScanCase{"LineBreakIsNoted", "ab" + LB + "cde fghijklm", true, 12, 8,
                 true},
        ScanCase{"RuleMarkTakesNoRoom", "abcdefgh" + RM + "ij", true, 10, 10},
        ScanCase{"LeadingBlanksAfterABreakJoinTheWord",
                 "x" + LB + "  abc def", true, 9, 5, true},
        ScanCase{"HighBytesAreColumnsWithoutUtf8", "\xE9\xE9 abcdefghij", true,
                 13, 10},
        ScanCase{"AsciiUnderUtf8", "abcdefghi jk", true, 12, 9, false, true},
        ScanCase{"TabIsLeftToTheFullMeasure", "a\tb", false},
        ScanCase{"CrIsLeftToTheFullMeasure", "abcdefghij\rk", false},
        ScanCase{"AccentUnderUtf8IsLeftToTheFullMeasure",
                 "abcdefghij t" + kEAcute, false, 0, 0, false, true}),
    [](const ::testing::TestParamInfo<ScanCase>& info) {
      return info.param.name;
    });

// The scan agrees with MeasureCellText on every text it measures, and
// leaves only texts with a tab, a CR or (under /UTF8) a byte beyond ASCII.
TEST(ScanCellAgainstMeasure, AgreesOnManyTexts) {
  // Slots 0 to 2 are blanks, 3 to 10 the markers, zero byte, tab, CR and other non-letters, and 11
  // to 17 letters; the replacement below relies on this order.
  const char kBytes[] = {' ',  ' ',    ' ', CellLineBreak, CellRuleMark, '\0',
                         '\t', '\r', '!', '\x1F', '\xE9', 'a', 'b', 'c',
                         'd',  'e',    'f', 'g'};
  uint32_t state = 4321;
  for (int round = 0; round < 40000; ++round) {
    // Odd rounds run under /UTF8, even rounds without it.
    const bool utf8 = round % 2 == 1;
    state = state * 1103515245u + 12345u;
    size_t length = (state >> 16) % 41;
    std::string text;
    for (size_t i = 0; i < length; ++i) {
      state = state * 1103515245u + 12345u;
      // Most texts hold only letters and blanks, as most cells do.
      size_t pick = (state >> 16) % sizeof(kBytes);
      // In two rounds out of every four, a pick from 3 to 10 becomes the letter at 11 + pick % 7;
      // pick 6, the tab, becomes slot 17, 'g'.
      if (round % 4 < 2 && pick > 2 && pick < 11) pick = 11 + pick % 7;
      text += kBytes[pick];
    }
    // Both calls run under the same setting so their measures can be compared.
    Settings().Utf8 = utf8;
    CellScan scan;
    ScanCellText(text, &scan);
    int line = -1, word = -1, widest = -1;
    MeasureCellText(text, &line, &word, &widest);
    Settings().Utf8 = false;
    // The texts the scan must decline: any tab or CR, and under /UTF8 any high byte, which here
    // can only be \xE9.
    const bool left = text.find_first_of("\t\r") != std::string::npos ||
                      (utf8 && text.find('\xE9') != std::string::npos);
    ASSERT_EQ(!left, scan.Measured) << round;
    if (left) continue;
    ASSERT_EQ(line, scan.LongestLine) << round;
    ASSERT_EQ(word, scan.LongestWord) << round;
    // A measured text must match the full measure exactly, widest character included.
    ASSERT_EQ(widest, scan.WidestChar) << round;
    // MayBreak must be true exactly when the text holds a line break byte.
    ASSERT_EQ(text.find(CellLineBreak) != std::string::npos, scan.MayBreak)
        << round;
  }
}

// ---------------------------------------------------------------------------
// ExpandCellTabs.

struct TabCase {
  const char* name;
  std::string text;
  // Expected text after the tabs are replaced by blanks.
  std::string expanded;
  bool utf8 = false;  // /UTF8: display columns
};

class ExpandTabs : public ::testing::TestWithParam<TabCase> {};

TEST_P(ExpandTabs, ExpandsToStopsEveryEightColumns) {
  Settings().Utf8 = GetParam().utf8;
  // Returns the expanded copy; the test compares it after clearing Utf8.
  std::string expanded = ExpandCellTabs(GetParam().text);
  Settings().Utf8 = false;
  EXPECT_EQ(GetParam().expanded, expanded);
}

// Stops fall after every eighth column: the tab at column 3 in "ab\tc" fills columns 3 to 8 with 6
// blanks, so "c" lands at 9. Each cell line counts from column 1 again, and a break at the very
// end is dropped. Under /UTF8 the wide character takes two columns, leaving 6 blanks, and the
// accented one takes one, leaving 7.
INSTANTIATE_TEST_SUITE_P(
    Table, ExpandTabs,
    ::testing::Values(
        TabCase{"TabAtPositionThreeGivesSixBlanks", "ab\tc", "ab" + Blanks(6) + "c"},
        TabCase{"TabAtStartGivesEight", "\tx", Blanks(8) + "x"},
        TabCase{"TabAtPositionNineGivesEight", "abcdefgh\tx",
                "abcdefgh" + Blanks(8) + "x"},
        TabCase{"SecondTabCountsTheFirstOnesBlanks", "a\tb\tc",
                "a" + Blanks(7) + "b" + Blanks(7) + "c"},
        TabCase{"EachCellLineStartsAtColumnOne", "xyz" + LB + "\ty",
                "xyz" + LB + Blanks(8) + "y"},
        TabCase{"FinalBreakIsNotRestored", "a\t" + LB, "a" + Blanks(7)},
        TabCase{"InnerEmptyLinesStay", "a" + LB + LB + "\t",
                "a" + LB + LB + Blanks(8)},
        TabCase{"NoTabLeavesTextUnchanged", "a" + LB, "a" + LB},
        TabCase{"WideAndAccentedUnderUtf8", kZhong + "\tx" + LB + kEAcute + "\ty",
                kZhong + Blanks(6) + "x" + LB + kEAcute + Blanks(7) + "y", true}),
    [](const ::testing::TestParamInfo<TabCase>& info) {
      return info.param.name;
    });

// ---------------------------------------------------------------------------
// FitColumnWidths.

struct FitCase {
  const char* name;
  std::vector<int> natural;  // allowances included
  std::vector<int> minimum;
  // Line width the columns are fitted to.
  int target;
  // Whether widths may drop below their minimums to reach the target.
  bool force;
  // Border code; it changes the floor of the first column when forced.
  const char* border;
  std::vector<int> widths;
};

// Combines the shared table fixture with a FitCase parameter.
class FitWidths : public TableFixture,
                  public ::testing::WithParamInterface<FitCase> {};

TEST_P(FitWidths, SweepsOneCharacterPerColumn) {
  const FitCase& c = GetParam();
  Settings().BorderCode = c.border;
  // Number of columns, which is also the index of the last one.
  int last = static_cast<int>(c.natural.size());
  TableLayout().FirstColumn = 1;
  TableLayout().LastColumn = last;
  for (int i = 0; i < last; ++i) {
    // Layout arrays are indexed from 1, so case entry i goes to column i + 1.
    TableLayout().NaturalWidth[i + 1] = c.natural[i];
    TableLayout().MinimumWidth[i + 1] = c.minimum[i];
  }
  // Reads NaturalWidth and MinimumWidth of columns 1 to last and writes ColumnWidth.
  FitColumnWidths(last, c.target, c.force);
  std::vector<int> widths;
  for (int i = 1; i <= last; ++i) widths.push_back(TableLayout().ColumnWidth[i]);
  EXPECT_EQ(c.widths, widths);
}

// Natural widths 14 and 33 total 47; at a target of 40 all 7 columns to lose come from column 2,
// giving 14 and 26. Forced to 20 they become 7 and 13; unforced they stop at their minimums 10 and
// 15. Under "T" the forced floors are 5 and 4; under "N" the first drops to 4. A zero-width column
// stays zero.
INSTANTIATE_TEST_SUITE_P(
    Table, FitWidths,
    ::testing::Values(
        FitCase{"NaturalWidthsFit", {14, 33}, {10, 15}, 80, false, "T", {14, 33}},
        FitCase{"GrowsToForty", {14, 33}, {10, 15}, 40, false, "T", {14, 26}},
        FitCase{"ShrinksToTwentyWithForce", {14, 33}, {10, 15}, 20, true, "T",
                {7, 13}},
        FitCase{"KeepsMinimumWithoutForce", {14, 33}, {10, 15}, 20, false, "T",
                {10, 15}},
        FitCase{"ShrinksToFifteenWithForce", {14, 33}, {10, 15}, 15, true, "T",
                {5, 10}},
        FitCase{"ShrinkingStopsAtOneTextCharacter", {14, 33}, {10, 15}, 5, true,
                "T", {5, 4}},
        FitCase{"FirstColumnFloorWithoutLeftEdge", {14, 33}, {10, 15}, 5, true,
                "N", {4, 4}},
        FitCase{"HiddenColumnTakesNoPart", {14, 0, 33}, {10, 0, 15}, 40, false,
                "T", {14, 0, 26}},
        FitCase{"MinimumEqualToTargetIsKept", {14, 33}, {10, 15}, 25, false,
                "T", {10, 15}},
        FitCase{"ForceWithMinimumEqualToTarget", {14, 33}, {10, 15}, 25, true,
                "T", {10, 15}}),
    [](const ::testing::TestParamInfo<FitCase>& info) {
      return info.param.name;
    });

// ---------------------------------------------------------------------------
// BorderLine.

struct BorderCase {
  const char* name;
  const char* border;
  // Which line to draw: 1 top, 2 background, 3 first rule, 4 row rule, 5 bottom, as the case names
  // show.
  int row;
  std::string line;
};

class BorderLines : public TableFixture,
                    public ::testing::WithParamInterface<BorderCase> {};

// Template of three columns of widths 4, 2 and 2: left edge, fill, bar after
// the first column at 4, inner bar at 6, right edge at 8.
TEST_P(BorderLines, MapsTemplateCodesToTheStyleCharacters) {
  const BorderCase& c = GetParam();
  Settings().BorderCode = c.border;
  // PrepareTable runs first so the hand-made template set after it is the one BorderLine reads.
  PrepareTable();
  // Each byte is a template code, not a character; the length is given with the literal.
  TableLayout().BorderTemplate = std::string("\1\2\2\3\2\4\2\5", 8);
  // Each template code becomes the style's character for that row; "B" and "N" give blanks
  // throughout, "S" maps codes 3 and 4 alike, and "D" maps them differently in every row.
  EXPECT_EQ(c.line, BorderLine(c.row));
}

// The cases with "V" appended expect the same lines as their plain styles.
INSTANTIATE_TEST_SUITE_P(
    Table, BorderLines,
    ::testing::Values(
        BorderCase{"TextTop", "T", 1, "+--+-+-+"},
        BorderCase{"TextBackground", "T", 2, "|  | | |"},
        BorderCase{"TextFirstRule", "T", 3, "+--+-+-+"},
        BorderCase{"TextRowRule", "T", 4, "+--+-+-+"},
        BorderCase{"TextBottom", "T", 5, "+--+-+-+"},
        BorderCase{"TextVerticalTop", "TV", 1, "+--+-+-+"},
        BorderCase{"SingleTop", "S", 1, "\xDA\xC4\xC4\xC2\xC4\xC2\xC4\xBF"},
        BorderCase{"SingleBackground", "S", 2, "\xB3  \xB3 \xB3 \xB3"},
        BorderCase{"SingleFirstRule", "S", 3, "\xC3\xC4\xC4\xC5\xC4\xC5\xC4\xB4"},
        BorderCase{"SingleRowRule", "S", 4, "\xC3\xC4\xC4\xC5\xC4\xC5\xC4\xB4"},
        BorderCase{"SingleBottom", "S", 5, "\xC0\xC4\xC4\xC1\xC4\xC1\xC4\xD9"},
        BorderCase{"SingleVerticalFirstRule", "SV", 3,
                   "\xC3\xC4\xC4\xC5\xC4\xC5\xC4\xB4"},
        BorderCase{"DoubleTop", "D", 1, "\xC9\xCD\xCD\xCB\xCD\xD1\xCD\xBB"},
        BorderCase{"DoubleBackground", "D", 2, "\xBA  \xBA \xB3 \xBA"},
        BorderCase{"DoubleFirstRule", "D", 3, "\xCC\xCD\xCD\xCE\xCD\xD8\xCD\xB9"},
        BorderCase{"DoubleRowRule", "D", 4, "\xC7\xC4\xC4\xD7\xC4\xC5\xC4\xB6"},
        BorderCase{"DoubleBottom", "D", 5, "\xC8\xCD\xCD\xCA\xCD\xCF\xCD\xBC"},
        BorderCase{"DoubleVerticalBottom", "DV", 5,
                   "\xC8\xCD\xCD\xCA\xCD\xCF\xCD\xBC"},
        BorderCase{"BlankTop", "B", 1, Blanks(8)},
        BorderCase{"BlankBackground", "B", 2, Blanks(8)},
        BorderCase{"NoneRule", "N", 3, Blanks(8)}),
    [](const ::testing::TestParamInfo<BorderCase>& info) {
      return info.param.name;
    });

// ---------------------------------------------------------------------------
// LayoutTable: measuring, sizing, reporting and the template.

struct LayoutCase {
  const char* name;
  // Line width the table must fit, stored in RenderState before the table starts.
  int lineLimit;
  bool force;
  const char* border;
  // Whether a column whose cells hold only empty lines is hidden.
  bool squeeze;
  std::vector<std::string> texts;  // one row of cells, columns 1, 2, ...
  std::vector<int> widths;
  // Expected total width, which also fixes the length of the border template.
  int tableWidth;
  int pageWidth;               // Settings().PageWidth afterwards
  std::vector<int> barCodes;   // template code at each bar position, left to right
  std::vector<int> barPositions;
  // Expected warning text, compared exactly, newline included.
  const char* warnings;
};

class Layout : public TableFixture,
               public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(Layout, SizesColumnsAndBuildsTemplate) {
  const LayoutCase& c = GetParam();
  Settings().BorderCode = c.border;
  Settings().Force = c.force;
  Settings().SqueezeSpaces = c.squeeze;
  RenderState().LineLimit = c.lineLimit;
  BeginTable();
  for (const std::string& text : c.texts) {
    TableRecord record;
    // Columns are numbered from 1 in order, and only the first cell starts the row.
    record.Column = ++RenderState().CurrentColumn;
    record.RowStart = record.Column == 1;
    record.Text = text;
    AppendTableRecord(record);
  }
  // The records are closed before LayoutTable reads them back.
  CloseTableFile();
  // Measures the cells, sizes the columns, may widen the page, records warnings and builds the
  // border template.
  LayoutTable(TableFile);

  int last = static_cast<int>(c.widths.size());
  std::vector<int> widths;
  for (int i = 1; i <= last; ++i) widths.push_back(TableLayout().ColumnWidth[i]);
  EXPECT_EQ(c.widths, widths);
  EXPECT_EQ(c.tableWidth, TableLayout().TableWidth);
  EXPECT_EQ(c.pageWidth, Settings().PageWidth);
  // ASSERT, since building the expected template assumes its length equals the table width.
  ASSERT_EQ(static_cast<size_t>(c.tableWidth), TableLayout().BorderTemplate.size());
  // Every position defaults to fill code 2 and the first to left-edge code 1, before the listed
  // bars are placed.
  std::string expected(static_cast<size_t>(c.tableWidth), '\2');
  if (!expected.empty()) expected[0] = '\1';
  for (size_t i = 0; i < c.barPositions.size(); ++i) {
    // Bar positions count from 1, so position 14 is index 13.
    expected[static_cast<size_t>(c.barPositions[i] - 1)] =
        static_cast<char>(c.barCodes[i]);
  }
  EXPECT_EQ(expected, TableLayout().BorderTemplate);
  EXPECT_EQ(c.warnings, Warnings());
}

// Column 1: widest line 10, longest word 6; column 2: widest line 30,
// longest word 12.
const char kTenSix[] = "aaaaaa bbb";
const char kThirtyTwelve[] = "cccccccccccc dddddddddd eeeeee";

// Under "T" a column is its widest line plus 4 for column 1 and plus 3 after it: 10 + 4 = 14 and
// 30 + 3 = 33, 47 in all, with bars at 14 and 47. Minimums use the longest word: 6 + 4 = 10 and 12
// + 3 = 15. Minimums of 46 + 4 and 42 + 3, 95 in all, pass the 80-column page, which widens to 95.
// Under "N" column 1 also adds 3, and unsqueezed, the empty-lines column keeps its 3 and its bar.
INSTANTIATE_TEST_SUITE_P(
    Table, Layout,
    ::testing::Values(
        LayoutCase{"FitsAtEighty", 80, false, "T", true,
                   {kTenSix, kThirtyTwelve}, {14, 33}, 47, 80,
                   {3, 5}, {14, 47}, ""},
        LayoutCase{"GrowsToFortyWithinTheLimit", 40, false, "T", true,
                   {kTenSix, kThirtyTwelve}, {14, 26}, 40, 80,
                   {3, 5}, {14, 40}, ""},
        LayoutCase{"ShrinksToTwentyWithForce", 20, true, "T", true,
                   {kTenSix, kThirtyTwelve}, {7, 13}, 20, 80,
                   {3, 5}, {7, 20}, ""},
        LayoutCase{"MinimumWiderThanLimitButNotThanPage", 20, false, "T", true,
                   {kTenSix, kThirtyTwelve}, {10, 15}, 25, 80,
                   {3, 5}, {10, 25},
                   "  Had to expand /WIDTH= specification to /WIDTH=25\n"},
        LayoutCase{"MinimumWiderThanPage", 80, false, "T", true,
                   {std::string(46, 'w'), std::string(42, 'v')}, {50, 45}, 95,
                   95, {3, 5}, {50, 95},
                   "  /WIDTH= setting expanded to 95.\n"},
        LayoutCase{"NoneHasNoLeftEdgeColumn", 80, false, "N", true,
                   {"abc", "de"}, {6, 5}, 11, 80, {3, 5}, {6, 11}, ""},
        LayoutCase{"ColumnOfEmptyLinesIsHidden", 80, false, "T", true,
                   {"abc", LB + LB, "de"}, {7, 0, 5}, 12, 80,
                   {3, 5}, {7, 12}, ""},
        LayoutCase{"ColumnOfEmptyLinesKeepsBarWithSpaces", 80, false, "T",
                   false, {"abc", LB + LB, "de"}, {7, 3, 5}, 15, 80,
                   {3, 4, 5}, {7, 10, 15}, ""},
        LayoutCase{"SingleColumnEndsWithRightEdge", 80, false, "T", true,
                   {"abc"}, {7}, 7, 80, {5}, {7}, ""}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) {
      return info.param.name;
    });

// Tables checked through their layout and output rather than through a case list.
class LayoutNothing : public TableFixture {};

// Cells without text count for no column, so FirstColumn stays 0 and no line is written.
TEST_F(LayoutNothing, TableWithoutTextWritesNothing) {
  BeginTable();
  Cell("");
  Cell("");
  StartRow();
  Cell("");
  CloseTableFile();
  LayoutTable(TableFile);
  EXPECT_EQ(0, TableLayout().FirstColumn);
  EXPECT_EQ("", Output());
  EXPECT_EQ("", Warnings());
}

// The ten letters spanning two columns widen only column 1, to 10 + 4 = 14; column 2 takes its
// width from "b", 1 + 3 = 4.
TEST_F(LayoutNothing, SpanCountsTowardItsFirstColumnOnly) {
  BeginTable();
  Cell("abcdefghij", 2);
  StartRow();
  Cell("a");
  Cell("b");
  CloseTableFile();
  LayoutTable(TableFile);
  EXPECT_EQ(14, TableLayout().ColumnWidth[1]);
  EXPECT_EQ(4, TableLayout().ColumnWidth[2]);
}

TEST_F(LayoutNothing, NegativePaddingCountsAsZero) {
  // With no padding, column 1 is 3 + 2 = 5 and column 2 is 2 + 1 = 3, a table 8 wide.
  Settings().BarPadding = -3;
  BeginTable();
  Cell("abc");
  Cell("de");
  CloseTableFile();
  LayoutTable(TableFile);
  EXPECT_EQ(5, TableLayout().ColumnWidth[1]);
  EXPECT_EQ(3, TableLayout().ColumnWidth[2]);
  // Centred by (80 - 8) / 2 = 36 blanks.
  std::string pad = Blanks(36);
  // CrLf joins the expected lines, each ended by CR LF.
  EXPECT_EQ(table_test::CrLf({pad + "+---+--+", pad + "|abc|de|",
                              pad + "+---+--+"}),
            Output());
}

}  // namespace
