// Placeholder bodies until the table layout is written.
#include "tables/tables.h"
OsFile* TableChannel = nullptr;
TableLayoutRecord TableLayout;
int RowSpanLeft[MaxTableColumns + 1] = {};
bool CreateTableFile() { return false; }
void CloseTableFile() {}
void StoreCell() {}
void StartRow() {}
unsigned char EncodeSmallNumber(int n) { return (unsigned char)n; }
int DecodeSmallNumber(unsigned char b) { return b; }
void PrepareTable() {}
void LayoutTable(const std::string&) {}
std::string ExpandCellTabs(const std::string& t) { return t; }
// Both outputs are written, so l and w must point to ints; each reads 0.
void MeasureCellText(const std::string&, int* l, int* w) { *l = 0; *w = 0; }
std::string BorderLine(int) { return ""; }
// Hands back the whole text and leaves *t empty, so a caller that formats until the text runs out
// takes one line.
std::string FormatCellLine(std::string* t, int, int, int) { std::string r = *t; t->clear(); return r; }
void WriteTableLine(const std::string&) {}
void DumpTablePlain(const std::string&) {}
void FitColumnWidths(int, int, bool) {}
