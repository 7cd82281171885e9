// The table model: assigns every stored cell its column, keeping the columns
// that cells of earlier rows still hold through their row spans, and hands
// the cell to the table's cell store (tables/table_file.h).
#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

#include "diag/diag.h"
#include "render/render.h"
#include "tables/table_file.h"
#include "tables/tables.h"

int RowSpanLeft[MaxTableColumns + 1] = {};

namespace {

// Any column beyond 50 behaves alike; the cap keeps a row with an absurd
// number of dropped cells from running the counter out of range.
constexpr int kColumnCap = 30000;

int ClampInt(int value, int low, int high) {
  if (value < low) return low;
  if (value > high) return high;
  return value;
}

// The open cell's text as it is stored: list bullet in front, trailing cell
// markers removed, then trailing blanks removed.  Without a bullet it views
// LineBuffer itself; with one it is put together in *scratch.
std::string_view StoredCellText(std::string* scratch) {
  const RenderStateRecord& rs = RenderState;
  std::string_view text = rs.LineBuffer;
  if (rs.ListIndent > 0) {
    scratch->assign(
        static_cast<size_t>(rs.ListIndent > 2 ? rs.ListIndent - 2 : 0), ' ');
    *scratch += "* ";
    *scratch += rs.LineBuffer;
    text = *scratch;
  }
  while (!text.empty() &&
         (text.back() == CellLineBreak || text.back() == CellRuleMark)) {
    text.remove_suffix(1);
  }
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

void WarnColumnLimit() {
  if (RenderState.ColumnLimitWarned) return;
  Warn("Program limited to " + std::to_string(MaxTableColumns) +
       " columns in tables.  Skipping extras.");
  RenderState.ColumnLimitWarned = true;
}

}  // namespace

void ResetTableState() {
  DropTableCopy();
  TableLayout = TableLayoutRecord();
  std::fill(std::begin(RowSpanLeft), std::end(RowSpanLeft), 0);
}

void StartRow() {
  RenderStateRecord& rs = RenderState;
  rs.CurrentColumn = ClampInt(rs.ColumnBase, 0, kColumnCap);
  rs.FirstCellOfRow = true;
  rs.InTableCell = false;
  rs.CellPending = false;
  // Every held column counts down; the row then starts past the columns
  // still held right after its base column.
  for (int c = 1; c <= MaxTableColumns; ++c) {
    RowSpanLeft[c] = RowSpanLeft[c] > 1 ? RowSpanLeft[c] - 1 : 0;
  }
  while (rs.CurrentColumn < MaxTableColumns &&
         RowSpanLeft[rs.CurrentColumn + 1] > 0) {
    ++rs.CurrentColumn;
  }
}

void StoreCell() {
  RenderStateRecord& rs = RenderState;
  if (!rs.InTableCell) return;
  rs.CurrentColumn = ClampInt(rs.CurrentColumn, 0, kColumnCap) + 1;
  while (rs.CurrentColumn <= MaxTableColumns &&
         RowSpanLeft[rs.CurrentColumn] > 0) {
    ++rs.CurrentColumn;
    if (rs.CurrentColumn == MaxTableColumns) break;
  }

  if (rs.CurrentColumn <= MaxTableColumns) {
    TableRecord record;
    record.Column = rs.CurrentColumn;
    record.Align = (rs.CellAlign >= AlignLeft && rs.CellAlign <= AlignRight)
                       ? rs.CellAlign
                       : AlignLeft;
    record.ColSpan = ClampInt(rs.CellColSpan, 1, MaxSpan);
    record.RowSpan = ClampInt(rs.CellRowSpan, 1, MaxSpan);
    record.RowStart = rs.FirstCellOfRow;
    std::string bulleted;
    record.Text = StoredCellText(&bulleted);
    rs.InTableCell = false;
    if (CurrentTableFileStatus() == TableFileStatus::NotCreated) {
      // The plain lines are put together in the line buffer itself.
      std::string text(record.Text);
      ClearLineBuffer();
      WriteCellTextPlain(text);
    } else {
      AppendTableRecord(record);
    }
    int last = rs.CurrentColumn + record.ColSpan - 1;
    for (int c = rs.CurrentColumn; c <= last && c <= MaxTableColumns; ++c) {
      RowSpanLeft[c] = record.RowSpan;
    }
    rs.CurrentColumn = ClampInt(last, 0, kColumnCap);
  } else {
    WarnColumnLimit();
  }

  rs.InTableCell = false;
  rs.FirstCellOfRow = false;
  ClearLineBuffer();
}
