// Table layout: the table model that keeps the cells of a table (in memory,
// or in the table file when the table is large), column sizing with the
// border styles, and the output of laid-out tables.
#ifndef KALMOTEX_TABLES_TABLES_H_
#define KALMOTEX_TABLES_TABLES_H_

#include <cstddef>
#include <string>
#include <string_view>

struct OsFile;

constexpr int MaxTableColumns = 50;
constexpr int MaxSpan = 250;
constexpr int MaxCellText = 4096;

// Starts the cells of a new outermost table: the previous table's cells are
// forgotten and its file, if any, closed.  The cells are kept in memory; the
// table file is created only when the table outgrows that (see
// tables/table_file.h).
void BeginTableCells();

// Closes the table file if it is open.
void CloseTableFile();

// Stores the open cell as one record and closes it.
void StoreCell();

// StoreCell for an open cell whose text is text, not yet in the line buffer
// (which is empty).
void StoreCellText(std::string_view text);

// Begins a new row: current column back to ColumnBase, row spans counted down.
void StartRow();

// Gives the table model and the table layout the state the run starts with:
// no row span held, and no column span, alignment or cell text left from a
// table of an earlier file.  Called at the start of every input file, so that
// a file converts alike whatever was converted before it.
void ResetTableState();

// Record number coding: 0..250 to a byte that is never 10..13 or 26.
unsigned char EncodeSmallNumber(int n);
int DecodeSmallNumber(unsigned char b);

// Clears the row spans and selects the border characters for a new table.
void PrepareTable();

// Measures, sizes and writes the collected table (its cells kept in memory,
// or the closed file tableFile) to OutputFile(), fitting it to
// RenderState().LineLimit.  A table wider than that is reported with a warning
// and, when it is also wider than the page, widens Settings().PageWidth.  A
// table without any cell text writes nothing.  Esc while the cells are read
// (polled once per cell in each pass) ends the process with exit code 253.
void LayoutTable(const std::string& tableFile);

// Tabs of each cell line expanded to the stops 9, 17, 25, ... (a text with
// tabs also loses a final cell line break).
std::string ExpandCellTabs(std::string_view text);

// The same without a copy: text itself when it holds no tab, otherwise the
// expansion, stored in *scratch.
std::string_view ExpandedCellText(std::string_view text, std::string* scratch);

// Longest line, longest word and widest single character of a cell text, in
// columns (blanks around the whole text ignored; blanks at the start of a
// line count to its first word; cell rules take no room).
void MeasureCellText(std::string_view text, int* longestLine,
                     int* longestWord, int* widestChar);

// What one pass over a cell text finds out (ScanCellText).
struct CellScan {
  int LongestLine = 0;       // the measures of MeasureCellText
  int LongestWord = 0;
  int WidestChar = 0;
  bool Measured = false;     // the three measures above were taken
  bool MayBreak = false;     // the text holds a cell line break
  bool ByteColumns = true;   // every byte of the text is one column
};

// Measures text as MeasureCellText does and notes whether it holds a cell
// line break and whether each of its bytes is one column, in one pass.  A
// text that holds a tab or a CR (which the cell store and the layout change
// before they measure), or under /UTF8 a byte beyond plain ASCII, is left
// unmeasured (Measured false, the other fields unset) for the caller to
// measure in full.
void ScanCellText(std::string_view text, CellScan* scan);

// One border line of the current table, TableWidth characters: row 1 top
// edge, 2 content background, 3 rule after the first row, 4 rule between
// later rows, 5 bottom edge.
std::string BorderLine(int row);

// Stores BorderLine(1..5) in TableLayout().BorderLines and, with the blanks
// that centre them on the page, in CentredLines, for the rows of the table
// about to be written; also notes which border lines follow the rows
// (EdgeBorders, BodyBorderRow).
void BuildBorderLines();

// Takes the next line of *text (up to a cell line break, or cut at the last
// blank within width, or cut at width) and leaves the rest in *text.  The
// piece is aligned within width by align (a justified cell's last line is
// left-aligned); numeric-looking text takes numericAlign instead; a line
// that is only a cell rule becomes the rule text across width.
std::string FormatCellLine(std::string* text, int width, int align,
                           int numericAlign);

// Centres a table line on the page (when the table is narrower than it) and
// writes it to OutputFile(), echoing it on the console with /DEBUG.
void WriteTableLine(const std::string& line);

// Writes the table lines that wait in TableLayout().PendingLines to
// OutputFile() in one piece (the output pass gathers each row's lines there).
void WriteTableLines();

// Writes the cells of an abandoned table as plain lines.  Each cell's text
// reaches the output once, in record order: every piece ending at a cell line
// break becomes a line followed by an empty line, every piece ending at a
// cell rule becomes a line followed by the rule, and the text after the last
// marker (or a whole cell without markers) becomes a line followed by an
// empty line; a cell or final piece holding only blanks writes nothing.
void DumpTablePlain(const std::string& tableFile);

// The output pass: reads the closed table file again and writes every row
// with the widths and template already fixed in TableLayout().
void WriteTableRows(const std::string& tableFile);

// Writes the current row (TableLayout().CellText and friends): its content
// lines, then the border line that follows it.
void EmitTableRow();

// What the border lines of TableLayout were last drawn from
// (BuildBorderLines).
struct BorderLinesKey {
  bool Valid = false;
  int Offset = 0;         // BorderStyleOffset
  size_t Pad = 0;         // centring blanks
  bool Utf8 = false;      // Settings().Utf8
  std::string Template;   // BorderTemplate
};

// The table being laid out, one record that every input file starts afresh
// (ResetTableState).  Per-column arrays are indexed 1..50.
struct TableLayoutRecord {
  int NaturalWidth[MaxTableColumns + 1] = {};  // widest line, then + allowance
  int MinimumWidth[MaxTableColumns + 1] = {};  // longest word, then + allowance
  int ColumnWidth[MaxTableColumns + 1] = {};   // final widths; 0 hidden
  int WidestChar[MaxTableColumns + 1] = {};    // widest character of a column
  int FirstColumn = 0;         // lowest column with text; 0 for none
  int LastColumn = 0;          // highest column with text
  int TableWidth = 0;          // target width, then the sum of ColumnWidth
  std::string BorderTemplate;  // a border code 1..5 per character position
  int BorderStyleOffset = 1;   // 1, 6, 11 or 16 in each border row
  int NumericAlign = 2;        // alignment of numeric first pieces of rows
  int ColumnSpan[MaxTableColumns + 1] = {};  // last span seen in this file

  // The row being written by the output pass.  A cell text views the kept
  // cell texts (tables/table_file.h) or its column's CellCopy.
  std::string_view CellText[MaxTableColumns + 1];  // remaining cell texts
  std::string CellCopy[MaxTableColumns + 1];  // texts read from the file,
                                              // tab-expanded or tidied
  bool CellMayBreak[MaxTableColumns + 1] = {};    // may hold a line break
  bool CellByteColumns[MaxTableColumns + 1] = {};  // a column per byte
  int ColumnAlign[MaxTableColumns + 1] = {};      // alignment per column
  int RowsStarted = 1;          // 1 plus the rows started so far
  bool FirstRowPending = true;  // no row of the table written yet
  bool LastRowPending = false;  // the table's last row is being written
  std::string BorderLines[5];   // BorderLine(1..5) of the table being written
  std::string CentredLines[5];  // the same with the blanks that centre them
  std::string EndedLines[5];    // CentredLines with the output's line end
  bool EndedLinesReady = false; // EndedLines may be written as they are
  std::string PendingLines;     // table lines (centred, line ends) not yet written
  std::string LineScratch;      // the content line being put together
  std::string PieceScratch;     // a rule or justified cell piece being made
  std::string OverlayScratch;   // a piece with its lead blanks (/UTF8)
  std::string SqueezeScratch;   // a cell text being tidied

  // Where the cells of a row go, worked out by EmitTableRow for the column
  // spans in AreaSpans and the widths in AreaWidths (columns 1..AreaLast)
  // and kept while the following rows have the same spans; BuildBorderLines
  // forgets them unless the next table has the same border lines, widths,
  // first column, padding and border style.
  struct CellArea {
    int Column;     // the cell's column
    long Pos;       // 1-based position of its first character in the line
    int Width;      // its text area
    bool Clean;     // the background holds only blanks there
    bool Placed;    // Pos is 1 or more and Width above 0
    size_t Offset;  // Pos - 1 when Placed, else 0
    size_t Room;    // bytes of the area within the background line
    size_t Cut;     // bytes a line of the area takes at most (1 or more)
    size_t LineOffset;  // Offset plus the blanks that centre the line
  };
  CellArea Areas[MaxTableColumns] = {};
  int AreaCount = 0;
  int AreaLast = -1;  // -1: no areas worked out
  int AreaSpans[MaxTableColumns + 1] = {};
  int AreaWidths[MaxTableColumns + 1] = {};
  int AreaFirstColumn = 0;
  int AreaPadding = 0;
  bool AreaNone = false;
  bool AreasClean = false;  // every area is Clean
  bool BackgroundAscii = false;  // BorderLines[1] and the rule text are ASCII
  bool EdgeBorders = true;  // border lines follow the rows (not style "N")
  int BodyBorderRow = 4;    // the border line between later rows, 0 for none
  BorderLinesKey BuiltFor;       // what BorderLines were drawn from
};

// The table state of one conversion (the kept cells apart, which the
// table subsystem keeps to itself: tables/kept_cells.h).
struct TablesRecord {
  TableLayoutRecord Layout;
  // Row spans still held per column (1..50); cleared by PrepareTable and at
  // the start of every file.
  int RowSpanLeft[MaxTableColumns + 1] = {};
  // No column beyond this one holds a row span (RowSpanLeft() is 0 there), so
  // a new row need not look further.  It may stand higher than the highest
  // held column, never lower.
  int HeldColumnsEnd = MaxTableColumns;
  // The table file being written while a large table is collected (nullptr
  // when none is open).  Its record layout is described in
  // tables/table_file.h.
  OsFile* Channel = nullptr;
};

// The table record of the conversion that runs on this thread (see
// driver/records.h).
[[gnu::tls_model("initial-exec")]] extern constinit thread_local TablesRecord*
    ActiveTables;
inline TableLayoutRecord& TableLayout() { return ActiveTables->Layout; }
inline int (&RowSpanLeft())[MaxTableColumns + 1] {
  return ActiveTables->RowSpanLeft;
}
inline OsFile*& TableChannel() { return ActiveTables->Channel; }

// Fits the column widths to target: from TableLayout().NaturalWidth and
// MinimumWidth of columns 1..lastColumn (allowances already added) it stores
// the widths into TableLayout().ColumnWidth.  All natural widths when they fit;
// otherwise the minimum widths, grown one character per column per sweep
// towards the natural widths until the sum reaches target, or (force only,
// when even the minimum widths are too wide) shrunk one character per column
// per sweep until it does, each column keeping room for one character of
// text, its widest (TableLayout().FirstColumn, WidestChar, BarPadding and
// BorderCode give the floors).
// Without force a table whose minimum widths do not fit keeps them.
void FitColumnWidths(int lastColumn, int target, bool force);

// The blanks on each side of a bar: Settings().BarPadding, negative values
// counting as 0.
int TableBarPadding();

// True for border style "N": no border lines and no left edge.
bool TableBorderIsNone();

#endif  // KALMOTEX_TABLES_TABLES_H_
