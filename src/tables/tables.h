// Table layout: the table model that spools cells to the table file, column
// sizing with the border styles, and the output of laid-out tables.
#ifndef KALMOTEX_TABLES_TABLES_H_
#define KALMOTEX_TABLES_TABLES_H_

#include <string>

struct OsFile;

constexpr int MaxTableColumns = 50;
constexpr int MaxSpan = 250;
constexpr int MaxCellText = 4096;

// The table file being written while a table is collected (nullptr when
// none is open).
extern OsFile* TableChannel;

// Creates (or empties) TableFile for writing.  Returns false when it cannot.
bool CreateTableFile();

// Closes the table file if it is open.
void CloseTableFile();

// Stores the open cell as one record and closes it.
void StoreCell();

// Begins a new row: current column back to ColumnBase, row spans counted down.
void StartRow();

// Record number coding: 0..250 to a byte that is never 10..13 or 26.
unsigned char EncodeSmallNumber(int n);
int DecodeSmallNumber(unsigned char b);

// Clears the row spans and selects the border characters for a new table.
void PrepareTable();

// Measures, sizes and writes the collected table (closed file tableFile).
void LayoutTable(const std::string& tableFile);

// Tabs of each cell line expanded to the stops 9, 17, 25, ...
std::string ExpandCellTabs(const std::string& text);

// Longest line and longest word of a cell text.
void MeasureCellText(const std::string& text, int* longestLine,
                     int* longestWord);

// One border line (row 1..5) of the current table.
std::string BorderLine(int row);

// Takes the next line of *text, aligned within width.
std::string FormatCellLine(std::string* text, int width, int align,
                           int numericAlign);

// Centres a table line on the page and writes it.
void WriteTableLine(const std::string& line);

// Writes the cells of an abandoned table as plain lines.
void DumpTablePlain(const std::string& tableFile);

// Column widths chosen by LayoutTable (index 1..50), exposed for tests.
struct TableLayoutRecord {
  int NaturalWidth[MaxTableColumns + 1] = {};
  int MinimumWidth[MaxTableColumns + 1] = {};
  int ColumnWidth[MaxTableColumns + 1] = {};
  int FirstColumn = 0;
  int LastColumn = 0;
  int TableWidth = 0;
  std::string BorderTemplate;
  int BorderStyleOffset = 1;
  int NumericAlign = 2;
  int ColumnSpan[MaxTableColumns + 1] = {};  // never cleared
};

extern TableLayoutRecord TableLayout;

// Row spans still held per column (1..50); cleared by PrepareTable only.
extern int RowSpanLeft[MaxTableColumns + 1];

// The sizing of step 5: widths from the natural and minimum widths (already
// including allowances) of columns 1..lastColumn for target width, with
// force; stores the widths into TableLayout.ColumnWidth.  Exposed for tests.
void FitColumnWidths(int lastColumn, int target, bool force);

#endif  // KALMOTEX_TABLES_TABLES_H_
