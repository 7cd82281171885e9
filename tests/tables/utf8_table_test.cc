// Tests of table layout under /UTF8: cell measures, cell lines, alignment,
// the /FORCE floor of wide columns and whole tables drawn with box-drawing
// characters.  Every expected line is traced by hand.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tables/table_test_util.h"

namespace {

using table_test::Blanks;
using table_test::CrLf;
using table_test::LB;
using table_test::TableFixture;

const std::string kEAcute = "\xC3\xA9";     // é, one column
const std::string kMark = "\xCC\x81";       // combining acute, none
const std::string kZhong = "\xE4\xB8\xAD";  // 中, two columns
const std::string kNbsp = "\xC2\xA0";       // no-break space
const int L = AlignLeft;

// Appends text count times, so a count of zero or less gives an empty string.
std::string Repeat(const std::string& text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

// ---------------------------------------------------------------------------
// Cell measures.

struct Utf8MeasureCase {
  // Each case gives the text and the three measures MeasureCellText is expected to report: line is
  // the widest line in columns, word the longest word and widest the widest single character. For
  // "café crème", café is 4, the blank 1 and crème 5, giving 10, 5 and 1.
  const char* name;
  std::string text;
  int line;
  int word;
  int widest;
};

class Utf8MeasureCell : public TableFixture,
                        public ::testing::WithParamInterface<Utf8MeasureCase> {};

TEST_P(Utf8MeasureCell, CountsColumns) {
  const Utf8MeasureCase& c = GetParam();
  Settings.Utf8 = true;
  // The outputs start at -1 so that a measure left unwritten fails the comparison instead of
  // matching by chance.
  int line = -1;
  int word = -1;
  int widest = -1;
  MeasureCellText(c.text, &line, &word, &widest);
  EXPECT_EQ(c.line, line);
  EXPECT_EQ(c.word, word);
  EXPECT_EQ(c.widest, widest);
}

// In LinesOfCell the two lines are 2 and 3 columns wide, so line is 3, not 5.
INSTANTIATE_TEST_SUITE_P(
    Table, Utf8MeasureCell,
    ::testing::Values(
        Utf8MeasureCase{"AccentedWords", "caf" + kEAcute + " cr" + kEAcute + "me", 10, 5, 1},
        Utf8MeasureCase{"WideWords", Repeat(kZhong, 3) + " " + kZhong, 9, 6, 2},
        Utf8MeasureCase{"CombiningMarksOnly", kMark + kMark, 0, 0, 0},
        Utf8MeasureCase{"NoBreakSpaceJoinsAWord", "ab" + kNbsp + "cd", 5, 5, 1},
        Utf8MeasureCase{"LinesOfCell", kZhong + LB + "abc", 3, 3, 2}),
    [](const ::testing::TestParamInfo<Utf8MeasureCase>& info) {
      // The case name becomes the test name, so each name must be unique and made of letters,
      // digits and underscores only.
      return std::string(info.param.name);
    });

// A tab pads to the next multiple of 8 columns: 中 takes 2, so 6 blanks follow it, and é takes 1,
// so 7 follow it. Counting starts again after the cell line break.
TEST_F(TableFixture, Utf8TabsInCellsCountColumns) {
  Settings.Utf8 = true;
  EXPECT_EQ(kZhong + Blanks(6) + "x" + LB + kEAcute + Blanks(7) + "y",
            ExpandCellTabs(kZhong + "\tx" + LB + kEAcute + "\ty"));
}

// ---------------------------------------------------------------------------
// Cell lines.

struct Utf8FormatCase {
  // piece is the line FormatCellLine returns, and rest is what it leaves in text afterwards.
  const char* name;
  std::string text;
  int width;
  int align;
  std::string piece;
  std::string rest;
};

class Utf8FormatLine : public TableFixture,
                       public ::testing::WithParamInterface<Utf8FormatCase> {};

TEST_P(Utf8FormatLine, TakesOneLineFromTheFront) {
  const Utf8FormatCase& c = GetParam();
  Settings.Utf8 = true;
  std::string text = c.text;
  // FormatCellLine cuts one line off the front of text in place, so the piece and the remainder
  // are checked together.
  EXPECT_EQ(c.piece, FormatCellLine(&text, c.width, c.align, L));
  EXPECT_EQ(c.rest, text);
}

// In WideCharacterInANarrowerCellMovesOn, one 中 is still taken at width 1, so each call moves
// forward. In JustifiedWide, 中 中 中 fill 8 of 9 columns and " xx" would overflow, so the one spare
// blank widens the second gap. In NoBreakSpaceIsNoBreakPoint, "ab cd" has no break point within 4
// columns, so the word is cut after c.
INSTANTIATE_TEST_SUITE_P(
    Table, Utf8FormatLine,
    ::testing::Values(
        Utf8FormatCase{"AccentedLineFits", "caf" + kEAcute, 4, L, "caf" + kEAcute, ""},
        Utf8FormatCase{"WideWordCutAtTheWidth", Repeat(kZhong, 3), 4, L,
                       Repeat(kZhong, 2), kZhong},
        Utf8FormatCase{"WideCharacterCrossingTheWidthStaysOut", "a" + Repeat(kZhong, 2), 4, L,
                       "a" + kZhong, kZhong},
        Utf8FormatCase{"MarksStayWithTheirBase", Repeat("e" + kMark, 3), 2, L,
                       Repeat("e" + kMark, 2), "e" + kMark},
        Utf8FormatCase{"WideCharacterInANarrowerCellMovesOn", kZhong + kZhong, 1, L,
                       kZhong, kZhong},
        Utf8FormatCase{"CellOfCombiningMarksOnly", kMark + kMark, 1, L, kMark + kMark, ""},
        Utf8FormatCase{"LineBreakRightAfterTheWidth", kZhong + LB + "x", 2, L, kZhong, "x"},
        Utf8FormatCase{"CentredWide", kZhong, 6, AlignCenter, Blanks(2) + kZhong, ""},
        Utf8FormatCase{"RightAlignedAccented", kEAcute + "t" + kEAcute, 5, AlignRight,
                       Blanks(2) + kEAcute + "t" + kEAcute, ""},
        Utf8FormatCase{"JustifiedWide", kZhong + " " + kZhong + " " + kZhong + " xx", 9,
                       AlignJustify, kZhong + " " + kZhong + "  " + kZhong,
                       "xx"},
        Utf8FormatCase{"NoBreakSpaceIsNoBreakPoint", "ab" + kNbsp + "cd ef", 4, L,
                       "ab" + kNbsp + "c", "d ef"}),
    [](const ::testing::TestParamInfo<Utf8FormatCase>& info) {
      return std::string(info.param.name);
    });

// ---------------------------------------------------------------------------
// Whole tables.

class Utf8TableOutput : public TableFixture {
 protected:
  // Calls StartRow after each row, as BeginTable does before the first one. The table file is
  // closed before LayoutTable reads it back by name, as Records does.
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

TEST_F(Utf8TableOutput, SingleLinesAreBoxDrawing) {
  Settings.Utf8 = true;
  Settings.BorderCode = "S";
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

TEST_F(Utf8TableOutput, ColumnOfCombiningMarksOnlyIsHidden) {
  Settings.Utf8 = true;
  LayOut({{"ab", kMark + kMark}});
  // The second column takes no room and is hidden: one column of 2 + 4.
  std::string pad = Blanks(37);
  // The table is 6 wide, so (80 - 6) / 2 = 37 blanks centre it.
  EXPECT_EQ(CrLf({pad + "+----+", pad + "| ab |", pad + "+----+"}), Output());
}

TEST_F(Utf8TableOutput, ForcedColumnKeepsRoomForItsWidestCharacter) {
  Settings.Utf8 = true;
  Settings.Force = true;
  // A limit of 6 is below the sum of the forced floors, so the table ends 10 wide, wider than the
  // limit. A column of 中 can shrink only to a single wide character per line.
  RenderState.LineLimit = 6;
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

TEST_F(Utf8TableOutput, NoBreakSpaceIsWrittenAsABlank) {
  Settings.Utf8 = true;
  LayOut({{"a" + kNbsp + "b"}});
  // "| a b |" is 7 wide, so (80 - 7) / 2 = 36.5 gives 36 blanks.
  std::string pad = Blanks(36);
  EXPECT_EQ(CrLf({pad + "+-----+", pad + "| a b |", pad + "+-----+"}), Output());
}

}  // namespace
