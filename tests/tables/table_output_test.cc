// Table output: cutting and aligning cell lines, whole tables in every
// border style, row skipping, spans across rows, numeric alignment, the
// debug echo, abandoned tables and a table file that cannot be created.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>
#include <vector>

#include "tables/table_test_util.h"
#include "utf8_samples.h"

namespace {

using utf8_samples::kEAcute;
using utf8_samples::kMark;
using utf8_samples::kZhong;
using utf8_samples::kNbsp;
using utf8_samples::Repeat;

using table_test::Blanks;
using table_test::CrLf;
using table_test::LB;
using table_test::RM;
using table_test::TableFixture;

// ---------------------------------------------------------------------------
// FormatCellLine.

struct FormatCase {
  const char* name;
  std::string text;
  int width;
  int align;
  int numericAlign;
  std::string rule;
  std::string piece;
  std::string rest;
  bool utf8 = false;  // /UTF8: display columns
};

class FormatLine : public TableFixture,
                   public ::testing::WithParamInterface<FormatCase> {};

TEST_P(FormatLine, TakesOneLineFromTheFront) {
  const FormatCase& c = GetParam();
  Settings().RuleString = c.rule;
  Settings().Utf8 = c.utf8;
  std::string text = c.text;
  EXPECT_EQ(c.piece, FormatCellLine(&text, c.width, c.align, c.numericAlign));
  EXPECT_EQ(c.rest, text);
}

const int L = AlignLeft;
const int J = AlignJustify;
const int M = AlignCenter;
const int Rt = AlignRight;

INSTANTIATE_TEST_SUITE_P(
    Table, FormatLine,
    ::testing::Values(
        // Alignment.
        FormatCase{"LeftUnchanged", "hello world", 20, L, L, "-", "hello world", ""},
        FormatCase{"CentreThreeInEight", "abc", 8, M, L, "-", "  abc", ""},
        FormatCase{"CentreOddGapPutsExtraBlankRight", "abcd", 9, M, L, "-",
                   "  abcd", ""},
        FormatCase{"Right", "abc", 8, Rt, L, "-", "     abc", ""},
        FormatCase{"JustifyDoublesBlanksFromTheRight", "aa bb cc" + LB + "dd",
                   10, J, L, "-", "aa  bb  cc", "dd"},
        FormatCase{"JustifyKeepsDoublingEachGap", "a b c" + LB + "d", 9, J, L,
                   "-", "a  b    c", "d"},
        FormatCase{"JustifyWalksAgainUntilWide", "a b" + LB + "d", 7, J, L, "-",
                   "a     b", "d"},
        FormatCase{"JustifyWithoutBlanksStops", "abc" + LB + "d", 6, J, L, "-",
                   "abc", "d"},
        FormatCase{"JustifiedLastLineIsLeft", "aa bb cc", 10, J, L, "-",
                   "aa bb cc", ""},
        // Numeric text.
        FormatCase{"NumericTakesNumericAlign", "12.50", 8, Rt, L, "-", "12.50", ""},
        FormatCase{"NumericKeepsColumnAlignLater", "12.50", 8, Rt, Rt, "-",
                   "   12.50", ""},
        FormatCase{"TwoDotsAreNotNumeric", "1.2.3", 8, Rt, L, "-", "   1.2.3", ""},
        FormatCase{"LeadingDollarIsNumeric", "$1,000", 8, Rt, L, "-", "$1,000", ""},
        FormatCase{"InnerDollarIsNotNumeric", "12$", 8, Rt, L, "-", "     12$", ""},
        FormatCase{"NumericCentredWhenNumericAlignSaysSo", "-3", 6, L, M, "-",
                   "  -3", ""},
        // Rules.
        FormatCase{"RuleMarkFillsTheWidth", RM, 6, L, L, "-", "------", ""},
        FormatCase{"RuleTextIsRepeatedAndCut", RM + LB + "x", 5, M, L, "=-",
                   "=-=-=", "x"},
        FormatCase{"EmptyRuleTextGivesEmptyLine", RM + LB + "x", 5, L, L, "", "",
                   "x"},
        // Cutting.
        FormatCase{"BreaksAtLastBlankOfHead", "hello world", 8, L, L, "-",
                   "hello", "world"},
        FormatCase{"BlankAtWidthEndsThePiece", "hello big world", 10, L, L, "-",
                   "hello big", "world"},
        FormatCase{"LongWordIsCut", "abcdefghijklmnopqrstuvwxyzABCD", 12, L, L,
                   "-", "abcdefghijkl", "mnopqrstuvwxyzABCD"},
        FormatCase{"BreakBeyondWidthIsLeftForLater", "abcdefghij" + LB + "k", 5,
                   L, L, "-", "abcde", "fghij" + LB + "k"},
        FormatCase{"BreakJustAfterWidthIsTaken", "abcde" + LB + "  k", 5, L, L,
                   "-", "abcde", "k"},
        FormatCase{"EmptyLineBeforeBreak", LB + "k", 5, L, L, "-", "", "k"},
        FormatCase{"BlanksAroundAreRemoved", "   ab   ", 5, L, L, "-", "ab", ""},
        FormatCase{"BlankAfterCutStaysWithTheRest", "abc de", 3, L, L, "-",
                   "abc", " de"},
        // A width below 1 still takes a character (never stalls).
        FormatCase{"ZeroWidthTakesOneCharacter", "abc", 0, L, L, "-", "a", "bc"},
        // Under /UTF8 widths are display columns and a cut never splits a
        // character.
        FormatCase{"Utf8AccentedLineFits", "caf" + kEAcute, 4, L, L, "-",
                   "caf" + kEAcute, "", true},
        FormatCase{"Utf8WideWordCutAtTheWidth", Repeat(kZhong, 3), 4, L, L, "-",
                   Repeat(kZhong, 2), kZhong, true},
        FormatCase{"Utf8WideCharacterCrossingTheWidthStaysOut", "a" + Repeat(kZhong, 2),
                   4, L, L, "-", "a" + kZhong, kZhong, true},
        FormatCase{"Utf8MarksStayWithTheirBase", Repeat("e" + kMark, 3), 2, L, L, "-",
                   Repeat("e" + kMark, 2), "e" + kMark, true},
        FormatCase{"Utf8WideCharacterInANarrowerCellMovesOn", kZhong + kZhong, 1, L, L,
                   "-", kZhong, kZhong, true},
        FormatCase{"Utf8CellOfCombiningMarksOnly", kMark + kMark, 1, L, L, "-",
                   kMark + kMark, "", true},
        FormatCase{"Utf8LineBreakRightAfterTheWidth", kZhong + LB + "x", 2, L, L, "-",
                   kZhong, "x", true},
        FormatCase{"Utf8CentredWide", kZhong, 6, M, L, "-", Blanks(2) + kZhong, "",
                   true},
        FormatCase{"Utf8RightAlignedAccented", kEAcute + "t" + kEAcute, 5, Rt, L, "-",
                   Blanks(2) + kEAcute + "t" + kEAcute, "", true},
        FormatCase{"Utf8JustifiedWide", kZhong + " " + kZhong + " " + kZhong + " xx", 9,
                   J, L, "-", kZhong + " " + kZhong + "  " + kZhong, "xx", true},
        FormatCase{"Utf8NoBreakSpaceIsNoBreakPoint", "ab" + kNbsp + "cd ef", 4, L, L,
                   "-", "ab" + kNbsp + "c", "d ef", true},
        FormatCase{"Utf8RuleOfWideCharacters", RM, 5, L, L, kZhong,
                   Repeat(kZhong, 2), "", true}),
    [](const ::testing::TestParamInfo<FormatCase>& info) {
      return info.param.name;
    });

class FormatLineSequence : public TableFixture {};

TEST_F(FormatLineSequence, ThirtyCharacterWordInTwelveGivesThreePieces) {
  std::string text = "abcdefghijklmnopqrstuvwxyzABCD";
  EXPECT_EQ("abcdefghijkl", FormatCellLine(&text, 12, L, L));
  EXPECT_EQ("mnopqrstuvwx", FormatCellLine(&text, 12, L, L));
  EXPECT_EQ("yzABCD", FormatCellLine(&text, 12, L, L));
  EXPECT_EQ("", text);
}

// ---------------------------------------------------------------------------
// Whole tables.

class TableOutput : public TableFixture {
 protected:
  // Stores rows of cells (a row per vector, left aligned, no spans) and lays
  // the table out.
  void LayOut(const std::vector<std::vector<std::string>>& rows) {
    BeginTable();
    for (const auto& row : rows) {
      for (const std::string& text : row) Cell(text);
      StartRow();
    }
    CloseTableFile();
    LayoutTable(TableFile);
  }
};

TEST_F(TableOutput, NameAndValueInWidthsFourteenAndThirtyThree) {
  LayOut({{"Name", "Value"}, {"aaaaaa bbb", "cccccccccccc dddddddddd eeeeee"}});
  // (80 - 47) / 2 = 16.5 gives 16 blanks.
  std::string pad = Blanks(16);
  std::string edge = "+" + std::string(12, '-') + "+" + std::string(32, '-') + "+";
  EXPECT_EQ(CrLf({pad + edge,
                  pad + "| Name" + Blanks(7) + "| Value" + Blanks(26) + "|",
                  pad + edge,
                  pad + "| aaaaaa bbb | cccccccccccc dddddddddd eeeeee |",
                  pad + edge}),
            Output());
}

struct StyleCase {
  const char* name;
  const char* border;
  std::vector<std::string> lines;  // without the centring blanks
  int pad;
};

class TableStyles : public TableFixture,
                    public ::testing::WithParamInterface<StyleCase> {};

// Three rows of two one-letter cells: widths 5 and 4 (table of 9, centred by
// (80 - 9) / 2 = 35.5, even neighbour 36), or 4 and 4 with style N.
TEST_P(TableStyles, DrawsEdgesAndRules) {
  const StyleCase& c = GetParam();
  Settings().BorderCode = c.border;
  BeginTable();
  Cell("a");
  Cell("b");
  StartRow();
  Cell("c");
  Cell("d");
  StartRow();
  Cell("e");
  Cell("f");
  CloseTableFile();
  LayoutTable(TableFile);
  std::vector<std::string> lines;
  for (const std::string& line : c.lines) lines.push_back(Blanks(c.pad) + line);
  EXPECT_EQ(CrLf(lines), Output());
}

INSTANTIATE_TEST_SUITE_P(
    Table, TableStyles,
    ::testing::Values(
        StyleCase{"Text", "T",
                  {"+---+---+", "| a | b |", "+---+---+", "| c | d |",
                   "+---+---+", "| e | f |", "+---+---+"},
                  36},
        StyleCase{"TextVertical", "TV",
                  {"+---+---+", "| a | b |", "+---+---+", "| c | d |",
                   "| e | f |", "+---+---+"},
                  36},
        StyleCase{"Single", "S",
                  {"\xDA\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xBF",
                   "\xB3 a \xB3 b \xB3",
                   "\xC3\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xB4",
                   "\xB3 c \xB3 d \xB3",
                   "\xC3\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xB4",
                   "\xB3 e \xB3 f \xB3",
                   "\xC0\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xD9"},
                  36},
        StyleCase{"SingleVertical", "SV",
                  {"\xDA\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xBF",
                   "\xB3 a \xB3 b \xB3",
                   "\xC3\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xB4",
                   "\xB3 c \xB3 d \xB3",
                   "\xB3 e \xB3 f \xB3",
                   "\xC0\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xD9"},
                  36},
        StyleCase{"Double", "D",
                  {"\xC9\xCD\xCD\xCD\xCB\xCD\xCD\xCD\xBB",
                   "\xBA a \xBA b \xBA",
                   "\xCC\xCD\xCD\xCD\xCE\xCD\xCD\xCD\xB9",
                   "\xBA c \xBA d \xBA",
                   "\xC7\xC4\xC4\xC4\xD7\xC4\xC4\xC4\xB6",
                   "\xBA e \xBA f \xBA",
                   "\xC8\xCD\xCD\xCD\xCA\xCD\xCD\xCD\xBC"},
                  36},
        StyleCase{"DoubleVertical", "DV",
                  {"\xC9\xCD\xCD\xCD\xCB\xCD\xCD\xCD\xBB",
                   "\xBA a \xBA b \xBA",
                   "\xCC\xCD\xCD\xCD\xCE\xCD\xCD\xCD\xB9",
                   "\xBA c \xBA d \xBA",
                   "\xBA e \xBA f \xBA",
                   "\xC8\xCD\xCD\xCD\xCA\xCD\xCD\xCD\xBC"},
                  36},
        StyleCase{"Blank", "B",
                  {Blanks(9), "  a   b  ", Blanks(9), "  c   d  ", Blanks(9),
                   "  e   f  ", Blanks(9)},
                  36},
        StyleCase{"None", "N",
                  {Blanks(8), "  a   b ", "  c   d ", "  e   f "}, 36}),
    [](const ::testing::TestParamInfo<StyleCase>& info) {
      return info.param.name;
    });

TEST_F(TableOutput, EmptyRowWritesNothingWhenSqueezed) {
  LayOut({{"a", "b"}, {"", ""}, {"c", "d"}});
  std::string pad = Blanks(36);
  EXPECT_EQ(CrLf({pad + "+---+---+", pad + "| a | b |", pad + "+---+---+",
                  pad + "| c | d |", pad + "+---+---+"}),
            Output());
}

TEST_F(TableOutput, EmptyRowKeepsItsRuleWithSpaces) {
  Settings().SqueezeSpaces = false;
  LayOut({{"a", "b"}, {"", ""}, {"c", "d"}});
  std::string pad = Blanks(36);
  EXPECT_EQ(CrLf({pad + "+---+---+", pad + "| a | b |", pad + "+---+---+",
                  pad + "+---+---+", pad + "| c | d |", pad + "+---+---+"}),
            Output());
}

TEST_F(TableOutput, EmptyFirstRowLetsTheNextBeFirst) {
  LayOut({{"", ""}, {"a", "b"}, {"c", "d"}});
  std::string pad = Blanks(36);
  EXPECT_EQ(CrLf({pad + "+---+---+", pad + "| a | b |", pad + "+---+---+",
                  pad + "| c | d |", pad + "+---+---+"}),
            Output());
}

TEST_F(TableOutput, EmptyLastRowLeavesNoBottomEdge) {
  LayOut({{"a", "b"}, {"c", "d"}, {"", ""}});
  std::string pad = Blanks(36);
  EXPECT_EQ(CrLf({pad + "+---+---+", pad + "| a | b |", pad + "+---+---+",
                  pad + "| c | d |", pad + "+---+---+"}),
            Output());
}

TEST_F(TableOutput, ThreeBreaksShowOneEmptyLine) {
  LayOut({{"x" + LB + LB + LB + "y"}});
  // One column of width 5, centred by (80 - 5) / 2 = 37.5, even 38.
  std::string pad = Blanks(38);
  EXPECT_EQ(CrLf({pad + "+---+", pad + "| x |", pad + "|   |", pad + "| y |",
                  pad + "+---+"}),
            Output());
}

TEST_F(TableOutput, CellLinesWrapWithinTheirColumn) {
  RenderState().LineLimit = 16;
  LayOut({{"abc def", "x"}, {"one two three", "y"}});
  // Natural widths 13 + 4 and 1 + 3 (21) exceed 16; the minimum widths
  // 5 + 4 and 4 grow, only the first column can: 10, 11, 12.
  EXPECT_EQ(12, TableLayout().ColumnWidth[1]);
  EXPECT_EQ(4, TableLayout().ColumnWidth[2]);
  std::string pad = Blanks(32);  // (80 - 16) / 2
  EXPECT_EQ(CrLf({pad + "+----------+---+", pad + "| abc def  | x |",
                  pad + "+----------+---+", pad + "| one two  | y |",
                  pad + "| three    |   |", pad + "+----------+---+"}),
            Output());
}

TEST_F(TableOutput, RowBelowARowAndColumnSpanShowsOneBlankArea) {
  BeginTable();
  Cell("A", 2, 2);
  Cell("B");
  StartRow();
  Cell("C");
  StartRow();
  Cell("d");
  Cell("e");
  Cell("f");
  CloseTableFile();
  LayoutTable(TableFile);
  // Widths 5, 4 and 4 (13), centred by (80 - 13) / 2 = 33.5, even 34.
  std::string pad = Blanks(34);
  EXPECT_EQ(CrLf({pad + "+---+---+---+", pad + "| A     | B |",
                  pad + "+---+---+---+", pad + "|       | C |",
                  pad + "+---+---+---+", pad + "| d | e | f |",
                  pad + "+---+---+---+"}),
            Output());
}

TEST_F(TableOutput, NumericFirstPieceOfARowIsLeftAligned) {
  BeginTable();
  Cell("12.50", 1, 1, AlignRight);
  Cell("12.50", 1, 1, AlignRight);
  StartRow();
  Cell("abcdefgh");
  Cell("abcdefgh");
  CloseTableFile();
  LayoutTable(TableFile);
  // Widths 12 and 11 (23), centred by (80 - 23) / 2 = 28.5, even 28.
  std::string pad = Blanks(28);
  std::string edge = "+----------+----------+";
  EXPECT_EQ(CrLf({pad + edge, pad + "| 12.50    |    12.50 |", pad + edge,
                  pad + "| abcdefgh | abcdefgh |", pad + edge}),
            Output());
}

// Whether the lines of a row are put together one at a time (as /DEBUG
// echoes each of them) or cell by cell, they come out alike.
class RowAssembly : public TableFixture,
                    public ::testing::WithParamInterface<bool> {};

TEST_P(RowAssembly, CellsOfDifferentHeightsAndAlignments) {
  Settings().DebugOn = GetParam();
  if (Settings().DebugOn) ::testing::internal::CaptureStdout();
  BeginTable();
  Cell("a" + LB + "bb" + LB + "c", 1, 1, AlignRight);
  Cell("d" + LB + "eee", 1, 1, AlignCenter);
  Cell("e" + LB + "f");
  StartRow();
  Cell("x");
  Cell("y");
  Cell("z");
  CloseTableFile();
  LayoutTable(TableFile);
  if (Settings().DebugOn) ::testing::internal::GetCapturedStdout();
  // Widths 2 + 4, 3 + 3 and 1 + 3 (16), centred by (80 - 16) / 2 = 32.
  // Text areas of 2, 3 and 1 at positions 3, 8 and 14.  The first cell has
  // three lines, the second two, the third two; "d" is centred in 3 with
  // one blank in front, "a" and "c" are right-aligned in 2.
  std::string pad = Blanks(32);
  std::string edge = "+----+-----+---+";
  EXPECT_EQ(CrLf({pad + edge, pad + "|  a |  d  | e |",
                  pad + "| bb | eee | f |", pad + "|  c |     |   |",
                  pad + edge, pad + "| x  | y   | z |", pad + edge}),
            Output());
}

TEST_P(RowAssembly, RuleAndBreaksInTheMiddleOfAWrappedRow) {
  Settings().DebugOn = GetParam();
  Settings().RuleString = "=";
  if (Settings().DebugOn) ::testing::internal::CaptureStdout();
  BeginTable();
  Cell("p" + LB + RM + LB + "q");
  Cell("rr" + LB + "s");
  StartRow();
  CloseTableFile();
  LayoutTable(TableFile);
  if (Settings().DebugOn) ::testing::internal::GetCapturedStdout();
  // Widths 1 + 4 and 2 + 3 (10), centred by (80 - 10) / 2 = 35.  The rule
  // fills the first area (1 character) on the second line.
  std::string pad = Blanks(35);
  std::string edge = "+---+----+";
  EXPECT_EQ(CrLf({pad + edge, pad + "| p | rr |", pad + "| = | s  |",
                  pad + "| q |    |", pad + edge}),
            Output());
}

TEST_P(RowAssembly, RecordOfNoColumnAmongTheCellsIsPassedOver) {
  Settings().DebugOn = GetParam();
  if (Settings().DebugOn) ::testing::internal::CaptureStdout();
  BeginTable();
  const std::pair<int, const char*> kRecords[] = {{1, "a"}, {60, "zz"},
                                                  {2, "b"}};
  for (const auto& [column, text] : kRecords) {
    TableRecord record;
    record.Column = column;
    record.RowStart = column == 1;
    record.Text = text;
    AppendTableRecord(record);
  }
  CloseTableFile();
  LayoutTable(TableFile);
  if (Settings().DebugOn) ::testing::internal::GetCapturedStdout();
  // Widths 1 + 4 and 1 + 3 (9), centred by (80 - 9) / 2 = 35.5, even 36.
  std::string pad = Blanks(36);
  EXPECT_EQ(CrLf({pad + "+---+---+", pad + "| a | b |", pad + "+---+---+"}),
            Output());
}

TEST_F(TableOutput, RowsComeOutAlikeLineByLineAndCellByCell) {
  const std::string kPieces[] = {"a",  "bc", "defgh", "12.5", "ijklmnop",
                                 " ",  LB,   RM,      "$3",   "qrstuvwxyzab"};
  const int kAligns[] = {AlignLeft, AlignJustify, AlignCenter, AlignRight};
  uint32_t state = 41;
  auto next = [&state](uint32_t range) {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % range;
  };
  Settings().RuleString = "=-";
  for (int round = 0; round < 80; ++round) {
    struct Stored {
      std::string text;
      int align;
    };
    std::vector<std::vector<Stored>> rows;
    const uint32_t columns = 1 + next(5);
    for (uint32_t r = 0; r < 3; ++r) {
      std::vector<Stored> row;
      for (uint32_t c = 0; c < columns; ++c) {
        std::string text;
        const uint32_t pieces = next(7);
        for (uint32_t k = 0; k < pieces; ++k) {
          if (k > 0 && next(2) == 0) text += ' ';
          text += kPieces[next(10)];
        }
        row.push_back({text, kAligns[next(4)]});
      }
      rows.push_back(row);
    }
    const int limit = 8 + static_cast<int>(next(40));
    std::string outputs[2];
    for (int path = 0; path < 2; ++path) {
      Settings().DebugOn = path == 1;
      TableLayout() = TableLayoutRecord();
      RenderState().LineLimit = limit;
      if (Settings().DebugOn) ::testing::internal::CaptureStdout();
      BeginTable();
      for (const auto& row : rows) {
        for (const Stored& cell : row) Cell(cell.text, 1, 1, cell.align);
        StartRow();
      }
      CloseTableFile();
      LayoutTable(TableFile);
      if (Settings().DebugOn) ::testing::internal::GetCapturedStdout();
      outputs[path] = Output();
      OutputFile() = OpenFileCreate(OutputPath, false);
      ASSERT_NE(nullptr, OutputFile());
    }
    ASSERT_EQ(outputs[1], outputs[0]) << "round " << round;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, RowAssembly, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("LineByLine")
                                             : std::string("CellByCell");
                         });

TEST_F(TableOutput, CellRuleIsDrawnAcrossTheCell) {
  Settings().RuleString = "=";
  LayOut({{"ab" + LB + RM + LB + "cd"}});
  // One column of width 6, centred by (80 - 6) / 2 = 37.
  std::string pad = Blanks(37);
  EXPECT_EQ(CrLf({pad + "+----+", pad + "| ab |", pad + "| == |",
                  pad + "| cd |", pad + "+----+"}),
            Output());
}

TEST_F(TableOutput, WideTableIsWrittenWithoutCentring) {
  LayOut({{std::string(46, 'w'), std::string(42, 'v')}});
  std::string edge = "+" + std::string(48, '-') + "+" + std::string(44, '-') + "+";
  EXPECT_EQ(CrLf({edge,
                  "| " + std::string(46, 'w') + " | " + std::string(42, 'v') +
                      " |",
                  edge}),
            Output());
}

TEST_F(TableOutput, DebugEchoShowsBlanksCutToEighty) {
  Settings().DebugOn = true;
  TableLayout().TableWidth = 100;
  ::testing::internal::CaptureStdout();
  WriteTableLine("a b" + std::string(97, 'x'));
  ConsoleFlush();
  std::string echo = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ("a\xFA" "b" + std::string(77, 'x') + "\n", echo);
  EXPECT_EQ(CrLf({"a b" + std::string(97, 'x')}), Output());
}

// ---------------------------------------------------------------------------
// Abandoned tables and a table file that cannot be created.

// Memory limits: every cell kept, a spill at the first cell, spills part of
// the way through (a cell takes its text and a fixed record of some 16
// bytes).
const size_t kSpillLimits[] = {0, 60, 100};

class TableStorage : public TableFixture,
                     public ::testing::WithParamInterface<size_t> {};

TEST_P(TableStorage, DumpWritesEachCellOnceInRecordOrder) {
  SetTableMemoryLimit(GetParam());
  BeginTable();
  Cell("a" + LB + "b");
  Cell("c" + RM + "d");
  Cell("");
  Cell("e");
  CloseTableFile();
  RenderState().InTable = true;
  DumpTablePlain(TableFile);
  EXPECT_FALSE(RenderState().InTable);
  EXPECT_EQ(CrLf({"a", "", "b", "", "c", "-----", "d", "", "e", ""}), Output());
}

// Tabs are expanded for the measures and the rows alike, from memory or
// from the file; a tab at position 2 becomes 7 blanks.
TEST_P(TableStorage, TabsAreExpandedWhereverTheCellsAre) {
  SetTableMemoryLimit(GetParam());
  BeginTable();
  Cell("a\tb");
  Cell("c");
  CloseTableFile();
  LayoutTable(TableFile);
  // Widths 9 + 4 and 1 + 3: a table of 17, (80 - 17) / 2 = 31.5 gives 32.
  std::string pad = Blanks(32);
  EXPECT_EQ(CrLf({pad + "+-----------+---+", pad + "| a       b | c |",
                  pad + "+-----------+---+"}),
            Output());
}

INSTANTIATE_TEST_SUITE_P(Table, TableStorage,
                         ::testing::Values(TableMemoryBytes, kSpillLimits[0],
                                           kSpillLimits[1], kSpillLimits[2]),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           return "Limit" + std::to_string(info.param);
                         });

class TableFileNotCreated : public TableStorage {};

// When the table file cannot be created at the spill, the cells collected
// before it and every later cell are written as plain text, in record
// order, with one note; the layout then writes nothing.
TEST_P(TableFileNotCreated, GivesPlainText) {
  SetTableMemoryLimit(GetParam());
  TableFile = Dir + "/missing/T.TAB";
  PrepareTable();
  BeginTableCells();
  StartRow();
  RenderState().InTable = true;
  for (int i = 1; i <= 6; ++i) Cell("cell " + std::to_string(i) + LB + "x");
  Cell("c");
  CloseTableFile();
  LayoutTable(TableFile);
  std::vector<std::string> lines;
  for (int i = 1; i <= 6; ++i) {
    lines.push_back("cell " + std::to_string(i));
    lines.push_back("");
    lines.push_back("x");
    lines.push_back("");
  }
  lines.push_back("c");
  lines.push_back("");
  EXPECT_EQ(CrLf(lines), Output());
  EXPECT_EQ("  Cannot create the table work file.  Writing table as plain text.\n",
            Warnings());
}

INSTANTIATE_TEST_SUITE_P(Table, TableFileNotCreated,
                         ::testing::ValuesIn(kSpillLimits),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           return "Limit" + std::to_string(info.param);
                         });

TEST_F(TableOutput, SmallTableNeedsNoWorkFile) {
  TableFile = Dir + "/missing/T.TAB";
  LayOut({{"a", "b"}});
  std::string pad = Blanks(36);
  EXPECT_EQ(CrLf({pad + "+---+---+", pad + "| a | b |", pad + "+---+---+"}),
            Output());
  EXPECT_EQ("", Warnings());
}

TEST_F(TableOutput, TableFileGoneBeforeLayoutIsNotedAndSkipped) {
  SetTableMemoryLimit(0);  // the cells go to the file
  BeginTable();
  Cell("a");
  CloseTableFile();
  unlink(TableFile.c_str());
  LayoutTable(TableFile);
  EXPECT_EQ("", Output());
  EXPECT_EQ("  Cannot read the table work file.  Skipping table.\n", Warnings());
}

TEST_F(TableOutput, FailedWritesSkipTheTableWithANote) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  std::string kept = TableFile;
  TableFile = "/dev/full";
  SetTableMemoryLimit(0);  // the cells go to the file
  BeginTable();
  Cell("a");
  Cell("b");
  CloseTableFile();
  LayoutTable(TableFile);
  TableFile = kept;
  EXPECT_EQ("", Output());
  EXPECT_EQ("  Cannot write the table work file.  Skipping table.\n", Warnings());
}

// A table that just fits the memory limit and one a cell larger, which
// spills to the file: each is written exactly as when it is kept in memory.
class TableSpill : public TableFixture {
 protected:
  // A cell of about 600 characters.
  static std::string CellText(int i) {
    std::string text = std::to_string(i);
    for (int w = 0; w < 100; ++w) text += " word" + std::to_string(w % 10);
    return text;
  }

  // Stores count cells, four to a row; returns whether the table went to
  // the file.
  bool StoreCells(int count) {
    BeginTable();
    for (int i = 0; i < count; ++i) {
      if (i > 0 && i % 4 == 0) StartRow();
      Cell(CellText(i));
    }
    bool spilled = TableChannel() != nullptr;
    CloseTableFile();
    return spilled;
  }

  // The output of a table of count cells at a memory limit; *spilled tells
  // whether the table went to the file.
  std::string LaidOut(int count, size_t limit, bool* spilled) {
    SetTableMemoryLimit(limit);
    if (OutputFile() != nullptr) CloseFile(OutputFile());
    OutputFile() = OpenFileCreate(OutputPath, false);
    *spilled = StoreCells(count);
    LayoutTable(TableFile);
    return Output();
  }
};

TEST_F(TableSpill, JustBelowAndJustAboveTheLimitWriteTheSame) {
  // The first table size that passes the default limit.
  int spillAt = 0;
  BeginTable();
  for (int i = 0; i < 5000 && TableChannel() == nullptr; ++i) {
    if (i > 0 && i % 4 == 0) StartRow();
    Cell(CellText(i));
    spillAt = i + 1;
  }
  CloseTableFile();
  ASSERT_GT(spillAt, 1500);
  ASSERT_LT(spillAt, 1800);

  for (int count : {spillAt - 1, spillAt}) {
    bool spilled = false;
    std::string atLimit = LaidOut(count, TableMemoryBytes, &spilled);
    EXPECT_EQ(count == spillAt, spilled) << count;
    std::string inMemory = LaidOut(count, 4 * TableMemoryBytes, &spilled);
    EXPECT_FALSE(spilled);
    EXPECT_GT(atLimit.size(), 1000000u);
    EXPECT_TRUE(atLimit == inMemory) << count;
  }
  EXPECT_EQ("", Warnings());
}

// Esc while the rows are written ends the run with 253, and the rows
// written before it stay in the output.  The keyboard is polled once per
// cell while the table is measured and once more while it is written: here
// the Esc is the eleventh key, met at the fifth cell of the writing, when
// only the first row has been written.
TEST_F(TableOutput, EscWhileRowsAreWrittenKeepsTheRowsBefore) {
  BeginTable();
  for (const char* row : {"ab", "cd", "ef"}) {
    Cell(std::string(1, row[0]));
    Cell(std::string(1, row[1]));
    StartRow();
  }
  CloseTableFile();
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) dup2(quiet, 1);
    QueueTestKeys(std::string(10, 'x') + "\x1b");
    LayoutTable(TableFile);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(253, WEXITSTATUS(status));
  std::string pad = Blanks(36);
  EXPECT_EQ(CrLf({pad + "+---+---+", pad + "| a | b |", pad + "+---+---+"}),
            Output());
}

// Each table draws its own border lines, also after a table of the same
// columns: a change of style or of page width shows.
TEST_F(TableOutput, EachTableDrawsItsOwnBorderLines) {
  LayOut({{"a", "b"}});
  Settings().BorderCode = "S";
  LayOut({{"a", "b"}});
  Settings().PageWidth = 41;  // (41 - 9) / 2 = 16 blanks
  LayOut({{"a", "b"}});
  std::string pad = Blanks(36);
  std::string top = "\xDA\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xBF";
  std::string row = "\xB3 a \xB3 b \xB3";
  std::string bottom = "\xC0\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xD9";
  EXPECT_EQ(CrLf({pad + "+---+---+", pad + "| a | b |", pad + "+---+---+",
                  pad + top, pad + row, pad + bottom, Blanks(16) + top,
                  Blanks(16) + row, Blanks(16) + bottom}),
            Output());
}

// The rows put together byte by byte (plain ASCII under /UTF8) and column
// by column (the same, with a rule text beyond ASCII, which keeps rows off
// the byte path; the cells hold no rule) come out alike: wrapped at the
// last blank within the area, cut inside a word longer than the area, and
// with blanks around and between the words.
TEST_F(TableOutput, ByteAndColumnPathsWrapCellsAlike) {
  const char* kWords[] = {"a",        "bc",          "defgh",
                          "ijklmnop", "qrstuvwxyzab", "cdefghijklmnopqrstu"};
  uint32_t state = 97;
  auto next = [&state](uint32_t range) {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % range;
  };
  for (int round = 0; round < 60; ++round) {
    std::vector<std::vector<std::string>> rows;
    const uint32_t columns = 1 + next(4);
    for (uint32_t r = 0; r < 3; ++r) {
      std::vector<std::string> row;
      for (uint32_t c = 0; c < columns; ++c) {
        std::string text(next(3) == 0 ? 1 : 0, ' ');
        const uint32_t words = 1 + next(5);
        for (uint32_t w = 0; w < words; ++w) {
          if (w > 0) text.append(1 + next(2), ' ');
          text += kWords[next(6)];
        }
        row.push_back(text);
      }
      rows.push_back(row);
    }
    const int limit = 12 + static_cast<int>(next(50));
    std::string outputs[2];
    for (int path = 0; path < 2; ++path) {
      Settings().Utf8 = true;
      Settings().RuleString = path == 0 ? "-" : "\xC3\xA9";
      // The border lines (and what they allow) are drawn afresh.
      TableLayout() = TableLayoutRecord();
      RenderState().LineLimit = limit;
      LayOut(rows);
      outputs[path] = Output();
      OutputFile() = OpenFileCreate(OutputPath, false);
      ASSERT_NE(nullptr, OutputFile());
    }
    ASSERT_EQ(outputs[1], outputs[0]) << "round " << round;
    ASSERT_NE(std::string::npos, outputs[0].find("| ")) << "round " << round;
  }
}

// Under /UTF8.

TEST_F(TableOutput, Utf8SingleLinesAreBoxDrawing) {
  Settings().Utf8 = true;
  Settings().BorderCode = "S";
  LayOut({{kZhong, "a" + kEAcute}});
  // Widths 2 + 4 = 6 and 2 + 3 = 5: a table of 11 on 80, 34 blanks
  // ((80 - 11) / 2 = 34.5, even neighbour 34).
  std::string pad = Blanks(34);
  EXPECT_EQ(CrLf({pad + "\xE2\x94\x8C" + Repeat("\xE2\x94\x80", 4) + "\xE2\x94\xAC" +
                      Repeat("\xE2\x94\x80", 4) + "\xE2\x94\x90",
                  pad + "\xE2\x94\x82 " + kZhong + " \xE2\x94\x82 a" + kEAcute +
                      " \xE2\x94\x82",
                  pad + "\xE2\x94\x94" + Repeat("\xE2\x94\x80", 4) + "\xE2\x94\xB4" +
                      Repeat("\xE2\x94\x80", 4) + "\xE2\x94\x98"}),
            Output());
}

TEST_F(TableOutput, Utf8ColumnOfCombiningMarksOnlyIsHidden) {
  Settings().Utf8 = true;
  LayOut({{"ab", kMark + kMark}});
  // The second column takes no room and is hidden: one column of 2 + 4.
  std::string pad = Blanks(37);
  EXPECT_EQ(CrLf({pad + "+----+", pad + "| ab |", pad + "+----+"}), Output());
}

TEST_F(TableOutput, Utf8ForcedColumnKeepsRoomForItsWidestCharacter) {
  Settings().Utf8 = true;
  Settings().Force = true;
  RenderState().LineLimit = 6;
  LayOut({{Repeat(kZhong, 3), "abc"}});
  // Minimum widths 6 + 4 and 3 + 3 (sum 16) shrink towards 6: the first
  // column stops at its floor 4 + 2, the second at 3 + 1; the table is 10
  // wide, centred with (80 - 10) / 2 = 35 blanks.
  std::string pad = Blanks(35);
  EXPECT_EQ(CrLf({pad + "+----+---+",
                  pad + "| " + kZhong + " | a |",
                  pad + "| " + kZhong + " | b |",
                  pad + "| " + kZhong + " | c |",
                  pad + "+----+---+"}),
            Output());
}

TEST_F(TableOutput, Utf8NoBreakSpaceIsWrittenAsABlank) {
  Settings().Utf8 = true;
  LayOut({{"a" + kNbsp + "b"}});
  std::string pad = Blanks(36);
  EXPECT_EQ(CrLf({pad + "+-----+", pad + "| a b |", pad + "+-----+"}), Output());
}

}  // namespace
