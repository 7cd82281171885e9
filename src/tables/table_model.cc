// The table model: assigns every stored cell its column, keeping the columns
// that cells of earlier rows still hold through their row spans, and hands
// the cell to the table's cell store (tables/table_file.h).
#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

#include "diag/diag.h"
#include "render/render.h"
#include "tables/kept_cells.h"
#include "tables/table_file.h"
#include "tables/tables.h"

namespace {

// Any column beyond 50 behaves alike; the cap keeps a row with an absurd
// number of dropped cells from running the counter out of range.
constexpr int kColumnCap = 30000;

int ClampInt(int value, int low, int high) {
  if (value < low) return low;
  if (value > high) return high;
  return value;
}

// A cell text as it is stored: less its trailing cell markers, then less
// its trailing blanks.
inline std::string_view TrimmedCellText(std::string_view text) {
  while (!text.empty() &&
         (text.back() == CellLineBreak || text.back() == CellRuleMark)) {
    text.remove_suffix(1);
  }
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The text of the open cell as it is stored when a list bullet goes in
// front of it, put together in *scratch.
std::string_view BulletedCellText(std::string_view text, std::string* scratch) {
  const RenderStateRecord& rs = RenderState();
  scratch->assign(
      static_cast<size_t>(rs.ListIndent > 2 ? rs.ListIndent - 2 : 0), ' ');
  *scratch += "* ";
  *scratch += text;
  return TrimmedCellText(*scratch);
}

// Stores a cell that is not kept in memory: in the table file, or as plain
// text when that could not be created.
[[gnu::noinline]] void StoreCellElsewhere(int column, int align, int colSpan,
                                         int rowSpan, std::string_view text) {
  if (CurrentTableFileStatus() == TableFileStatus::NotCreated) {
    // The plain lines are put together in the line buffer itself.
    std::string copy(text);
    ClearLineBuffer();
    WriteCellTextPlain(copy);
    return;
  }
  TableRecord record;
  record.Column = column;
  record.Align = align;
  record.ColSpan = colSpan;
  record.RowSpan = rowSpan;
  record.RowStart = RenderState().FirstCellOfRow;
  record.Text = text;
  AppendTableRecord(record);
}

// Stores the open cell with a list bullet in front of its text.
[[gnu::noinline]] void StoreBulletedCell(int column, int align, int colSpan,
                                         int rowSpan, std::string_view cell) {
  std::string bulleted;
  const std::string_view text = BulletedCellText(cell, &bulleted);
  if (!KeepTableCell(column, align, colSpan, rowSpan,
                     RenderState().FirstCellOfRow, text)) {
    StoreCellElsewhere(column, align, colSpan, rowSpan, text);
  }
}

[[gnu::noinline, gnu::cold]] void WarnColumnLimit() {
  RenderStateRecord& renderState = RenderState();
  if (renderState.ColumnLimitWarned) return;
  Warn("Program limited to " + std::to_string(MaxTableColumns) +
       " columns in tables.  Skipping extras.");
  renderState.ColumnLimitWarned = true;
}

}  // namespace

void ResetTableState() {
  DropTableCopy();
  TableLayout() = TableLayoutRecord();
  std::fill(std::begin(RowSpanLeft()), std::end(RowSpanLeft()), 0);
}

void StartRow() {
  RenderStateRecord& rs = RenderState();
  TablesRecord& tables = *ActiveTables;
  rs.CurrentColumn = ClampInt(rs.ColumnBase, 0, kColumnCap);
  rs.FirstCellOfRow = true;
  rs.InTableCell = false;
  rs.CellPending = false;
  // Every held column counts down; the row then starts past the columns
  // still held right after its base column.
  int held = 0;
  for (int c = 1; c <= tables.HeldColumnsEnd; ++c) {
    const int left = tables.RowSpanLeft[c] > 1 ? tables.RowSpanLeft[c] - 1 : 0;
    tables.RowSpanLeft[c] = left;
    if (left > 0) held = c;
  }
  tables.HeldColumnsEnd = held;
  while (rs.CurrentColumn < MaxTableColumns &&
         tables.RowSpanLeft[rs.CurrentColumn + 1] > 0) {
    ++rs.CurrentColumn;
  }
}

namespace {

// Stores the open cell, whose text is cell, and closes it; the line buffer
// is emptied.
[[gnu::always_inline]] inline void StoreOpenCell(std::string_view cell) {
  RenderStateRecord& rs = RenderState();
  TablesRecord& tables = *ActiveTables;
  int column = ClampInt(rs.CurrentColumn, 0, kColumnCap) + 1;
  while (column <= MaxTableColumns && tables.RowSpanLeft[column] > 0) {
    ++column;
    if (column == MaxTableColumns) break;
  }
  rs.CurrentColumn = column;

  if (column <= MaxTableColumns) {
    const int align = (rs.CellAlign >= AlignLeft && rs.CellAlign <= AlignRight)
                          ? rs.CellAlign
                          : AlignLeft;
    const int colSpan = ClampInt(rs.CellColSpan, 1, MaxSpan);
    const int rowSpan = ClampInt(rs.CellRowSpan, 1, MaxSpan);
    rs.InTableCell = false;
    if (rs.ListIndent <= 0) {
      const std::string_view text = TrimmedCellText(cell);
      if (!KeepTableCell(column, align, colSpan, rowSpan,
                            rs.FirstCellOfRow, text)) {
        StoreCellElsewhere(column, align, colSpan, rowSpan, text);
      }
    } else {
      StoreBulletedCell(column, align, colSpan, rowSpan, cell);
    }
    const int last = column + colSpan - 1;
    const int held = last < MaxTableColumns ? last : MaxTableColumns;
    for (int c = column; c <= held; ++c) tables.RowSpanLeft[c] = rowSpan;
    if (held > tables.HeldColumnsEnd) tables.HeldColumnsEnd = held;
    rs.CurrentColumn = ClampInt(last, 0, kColumnCap);
  } else {
    WarnColumnLimit();
  }

  rs.InTableCell = false;
  rs.FirstCellOfRow = false;
  ClearLineBuffer();
}

}  // namespace

void StoreCell() {
  RenderStateRecord& renderState = RenderState();
  if (!renderState.InTableCell) return;
  StoreOpenCell(renderState.LineBuffer);
}

void StoreCellText(std::string_view text) {
  if (!RenderState().InTableCell) return;
  StoreOpenCell(text);
}
