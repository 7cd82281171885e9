// The table model: which column every stored cell takes, with row spans,
// column spans, the 50-column limit, the row base of nested tables, list
// bullets and the trailing markers of cell texts.
#include <vector>

#include "tables/table_test_util.h"

namespace {

using table_test::LB;
using table_test::RM;
using table_test::TableFixture;

// One step of a table: a cell, a row start, or a change of the row base or
// the list indent.
struct Step {
  // Kind chooses the branch in AssignsColumns; a 'B' step sets the base and then starts a row, so
  // it also ends the current row as 'R' does.
  char Kind;  // 'C' cell, 'R' StartRow, 'B' ColumnBase = Number, 'L' ListIndent = Number
  std::string Text;
  // ColSpan and RowSpan matter only for 'C' steps, and Number only for 'B' and 'L' steps; the
  // defaults of 1 give a plain cell.
  int ColSpan = 1;
  int RowSpan = 1;
  int Number = 0;
};

Step C(const std::string& text, int colSpan = 1, int rowSpan = 1) {
  return Step{'C', text, colSpan, rowSpan, 0};
}
Step R() { return Step{'R', "", 1, 1, 0}; }
// With Base(2) the next row begins after column 2, so in RowStartsAfterTheBaseColumn the cells c
// and d land in columns 3 and 4.
Step Base(int column) { return Step{'B', "", 1, 1, column}; }
Step Indent(int columns) { return Step{'L', "", 1, 1, columns}; }

// "c" repeated to make the given number of cells.
std::vector<Step> ManyCells(int count) {
  // No 'R' step is added, so all cells share one row; 51 cells run one past the 50-column limit.
  std::vector<Step> steps;
  for (int i = 0; i < count; ++i) steps.push_back(C("c"));
  return steps;
}

struct ModelCase {
  const char* name;
  std::vector<Step> steps;
  // Each record is its column, then Y for the first cell of a row or N otherwise, then its text.
  // For C("a", 1, 2), C("b"), R(), C("c"), column 1 is still held by a, so c takes column 2 but is
  // marked Y as the first cell of its row: "1Y:a 2N:b 2Y:c".
  std::string records;  // "column flag:text ..."
  bool warned;          // the column-limit warning was given
};

class TableModel : public TableFixture,
                   public ::testing::WithParamInterface<ModelCase> {};

// Replays the steps on a fresh table, then compares all stored records as one string, so a wrong
// column, an extra record or a missing record fails the same assertion.
TEST_P(TableModel, AssignsColumns) {
  const ModelCase& c = GetParam();
  BeginTable();
  for (const Step& step : c.steps) {
    switch (step.Kind) {
      case 'C':
        Cell(step.Text, step.ColSpan, step.RowSpan);
        break;
      case 'R':
        StartRow();
        break;
      case 'B':
        // The base is set before StartRow so that the new row reads it when it picks its first
        // column.
        RenderState().ColumnBase = step.Number;
        StartRow();
        break;
      case 'L':
        // Only the indent changes here; it shapes the text of the cells that follow, as "1Y:  * x"
        // in ListIndentFourPutsBulletInFront shows.
        RenderState().ListIndent = step.Number;
        break;
    }
  }
  EXPECT_EQ(c.records, Records());
  EXPECT_EQ(c.warned, RenderState().ColumnLimitWarned);
  // When no warning is expected, Warnings must be empty, so a stray message also fails the case.
  std::string warning =
      c.warned ? "Program limited to 50 columns in tables.  Skipping extras.\n"
               : "";
  EXPECT_EQ(warning, Warnings());
}

// These are the expected records for fifty one-letter cells in one row, where only column 1
// carries Y. The 50-cell and 51-cell cases share this string because the 51st cell leaves no
// record.
std::string FiftyCells() {
  std::string out = "1Y:c";
  for (int c = 2; c <= 50; ++c) out += " " + std::to_string(c) + "N:c";
  return out;
}

const std::string kFiftyCells = FiftyCells();

INSTANTIATE_TEST_SUITE_P(
    Table, TableModel,
    ::testing::Values(
        // Row spans.
        ModelCase{"RowSpanHoldsFirstColumnInNextRow",
                  {C("a", 1, 2), C("b"), R(), C("c")},
                  "1Y:a 2N:b 2Y:c", false},
        ModelCase{"TwoHeldColumnsMoveTheRowStart",
                  {C("a", 1, 2), C("b", 1, 2), R(), C("c")},
                  "1Y:a 2N:b 3Y:c", false},
        ModelCase{"HeldColumnInTheMiddleIsSkipped",
                  {C("a"), C("b", 1, 2), C("c"), R(), C("d"), C("e")},
                  "1Y:a 2N:b 3N:c 1Y:d 3N:e", false},
        ModelCase{"RowSpanEndsAfterItsRows",
                  {C("a", 1, 2), R(), C("b"), R(), C("c")},
                  "1Y:a 2Y:b 1Y:c", false},
        // Column spans.
        ModelCase{"ColSpanThreeMovesNextCellToColumnFour",
                  {C("a", 3), C("b")}, "1Y:a 4N:b", false},
        ModelCase{"RowAndColSpanHoldBothColumns",
                  {C("a", 2, 2), C("b"), R(), C("c")},
                  "1Y:a 3N:b 3Y:c", false},
        // The 50-column limit.
        ModelCase{"FiftyFirstCellIsDropped", ManyCells(51), kFiftyCells,
                  true},
        ModelCase{"FiftyCellsFit", ManyCells(50), kFiftyCells, false},
        ModelCase{"ColumnFiftyReachedBySkippingIsTaken",
                  {C("a"), C("b", 48, 2), C("c", 1, 2), R(), C("d"), C("e"),
                   C("f")},
                  "1Y:a 2N:b 50N:c 1Y:d 50N:e", true},
        ModelCase{"HeldColumnFiftyAtTheRowStartDropsTheCell",
                  {C("a", 49, 2), C("b", 1, 2), R(), C("c")},
                  "1Y:a 50N:b", true},
        ModelCase{"HeldColumnFiftyAfterACellDropsTheCell",
                  {C("a", 49), C("b", 1, 2), R(), C("c", 49), C("d")},
                  "1Y:a 50N:b 1Y:c", true},
        ModelCase{"SpanBeyondFiftyDropsTheNextCell",
                  {C("a", 48), C("b", 5), C("c")}, "1Y:a 49N:b", true},
        // Row base of a nested table.
        ModelCase{"RowStartsAfterTheBaseColumn",
                  {C("a"), C("b"), Base(2), C("c"), C("d")},
                  "1Y:a 2N:b 3Y:c 4N:d", false},
        // Texts.
        ModelCase{"ListIndentFourPutsBulletInFront",
                  {Indent(4), C("x")}, "1Y:  * x", false},
        ModelCase{"ListIndentTwoGivesBareBullet",
                  {Indent(2), C("x")}, "1Y:* x", false},
        ModelCase{"TrailingLineBreaksAreRemoved",
                  {C("x" + LB + LB)}, "1Y:x", false},
        ModelCase{"MarkerBeforeTrailingBlanksSurvives",
                  {C("x" + LB + "  ")}, "1Y:x" + LB, false},
        ModelCase{"TrailingRuleAndBreakAreRemoved",
                  {C("x" + LB + RM + LB)}, "1Y:x", false},
        ModelCase{"LeadingBlanksStayTrailingBlanksGo",
                  {C("  x  ")}, "1Y:  x", false},
        ModelCase{"EmptyCellStillMakesARecord",
                  {C(""), C("b")}, "1Y: 2N:b", false}),
    [](const ::testing::TestParamInfo<ModelCase>& info) {
      // The case name becomes the gtest parameter name, so each name must be unique and made only
      // of letters, digits and underscores.
      return info.param.name;
    });

class TableModelLimits : public TableFixture {};

// Two overflowing tables are separated by CloseTableFile. Records then holds only the second
// table's fifty cells, and a single copy of the message shows that the second overflow adds no
// warning.
TEST_F(TableModelLimits, LimitWarningIsGivenOncePerFile) {
  BeginTable();
  for (int i = 0; i < 51; ++i) Cell("c");
  CloseTableFile();
  BeginTable();
  for (int i = 0; i < 52; ++i) Cell("c");
  EXPECT_EQ(kFiftyCells, Records());
  EXPECT_EQ("Program limited to 50 columns in tables.  Skipping extras.\n",
            Warnings());
}

// With InTableCell false, StoreCell changes nothing: the buffer keeps its text, no column is taken
// and no record is written.
TEST_F(TableModelLimits, StoreCellWithoutOpenCellChangesNothing) {
  BeginTable();
  RenderState().LineBuffer = "pending";
  RenderState().InTableCell = false;
  StoreCell();
  EXPECT_EQ("pending", RenderState().LineBuffer);
  EXPECT_EQ(0, RenderState().CurrentColumn);
  EXPECT_EQ("", Records());
}

// After Cell the stored cell is pending rather than open: the buffer is emptied and CurrentColumn
// moves from 0 to 1.
TEST_F(TableModelLimits, StoreCellClosesTheCellButKeepsItPending) {
  BeginTable();
  Cell("a");
  EXPECT_FALSE(RenderState().InTableCell);
  EXPECT_FALSE(RenderState().FirstCellOfRow);
  EXPECT_TRUE(RenderState().CellPending);
  EXPECT_EQ("", RenderState().LineBuffer);
  EXPECT_EQ(1, RenderState().CurrentColumn);
}

TEST_F(TableModelLimits, StartRowClearsTheOpenCellState) {
  BeginTable();
  RenderState().InTableCell = true;
  RenderState().CellPending = true;
  RenderState().FirstCellOfRow = false;
  StartRow();
  EXPECT_FALSE(RenderState().InTableCell);
  EXPECT_FALSE(RenderState().CellPending);
  EXPECT_TRUE(RenderState().FirstCellOfRow);
}

// A cell at column 1 that spans three columns and five rows leaves 5 in RowSpanLeft at its last
// column, 3. PrepareTable must then zero every slot from 1 to MaxTableColumns.
TEST_F(TableModelLimits, PrepareTableClearsRowSpans) {
  BeginTable();
  Cell("a", 3, 5);
  EXPECT_EQ(5, RowSpanLeft()[3]);
  PrepareTable();
  for (int c = 1; c <= MaxTableColumns; ++c) EXPECT_EQ(0, RowSpanLeft()[c]) << c;
}

// What one file's tables leave behind never reaches the next file.
TEST_F(TableModelLimits, ResetTableStateGivesTheStartOfTheRun) {
  BeginTable();
  Cell("a", 3, 5);
  TableLayout().ColumnSpan[2] = 3;
  TableLayout().ColumnAlign[2] = AlignRight;
  TableLayout().CellText[4] = "left";
  TableLayout().LastColumn = 4;
  TableLayout().BorderStyleOffset = 11;
  ResetTableState();
  // The loop also covers index 0, which PrepareTableClearsRowSpans does not check.
  for (int c = 0; c <= MaxTableColumns; ++c) {
    EXPECT_EQ(0, RowSpanLeft()[c]) << c;
    EXPECT_EQ(0, TableLayout().ColumnSpan[c]) << c;
    EXPECT_EQ(0, TableLayout().ColumnAlign[c]) << c;
    EXPECT_EQ("", TableLayout().CellText[c]) << c;
  }
  EXPECT_EQ(0, TableLayout().LastColumn);
  // Unlike the other fields, BorderStyleOffset goes back to 1, not 0.
  EXPECT_EQ(1, TableLayout().BorderStyleOffset);
}

}  // namespace
