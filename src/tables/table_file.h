// The cells of the table being collected, one record per stored cell, in the
// order in which they were stored.  A table is kept in memory while its
// cells take at most TableMemoryLimit() bytes; a larger one is spilled to
// the table file (TableFile), and the rest of its cells go there.  Shared by
// the table model (writing) and the layout passes (reading); not for other
// subsystems.
//
// Record layout of the table file, one line per cell:
//
//   byte 1    column 1..50, coded with EncodeSmallNumber
//   byte 2    alignment code 2..5 as a byte of that value
//   byte 3    column span 1..250, coded
//   byte 4    row span 1..250, coded
//   byte 5    "Y" for the first cell stored in its row, otherwise "N"
//   byte 6..  the cell text: no trailing blanks, no trailing cell markers
//   CR LF
//
// The coded numbers never take the values 10..13 or 26, and a CR LF pair
// inside a cell text is stored as a cell line break, so every record reads
// back as exactly the line that was written.  Cells kept in memory read back
// exactly as they would from the file.
#ifndef KALMOTEX_TABLES_TABLE_FILE_H_
#define KALMOTEX_TABLES_TABLE_FILE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "tables/tables.h"

struct OsFile;

// Bytes before the cell text in a record of the table file.
constexpr size_t TableRecordHeader = 5;

// Bytes of cell data (texts and fixed records) that one table may keep in
// memory before it is spilled to the table file.
constexpr size_t TableMemoryBytes = 1024 * 1024;

// One record.  When read, Text views bytes of the reader (or of the cells
// kept in memory) and stays valid until the next read or the reader's close.
struct TableRecord {
  int Column = 0;          // 1..50
  int Align = 2;           // alignment code 2..5
  int ColSpan = 1;         // 1..250
  int RowSpan = 1;         // 1..250
  bool RowStart = false;   // first cell stored in its row
  std::string_view Text;   // cell text
  bool TabFree = false;    // when read: Text is known to hold no tab
};

// One cell kept in memory: where its text stands in the kept texts, its
// numbers as the table file would give them back, and what the store found
// out about its text while copying it.
struct KeptCell {
  uint32_t Offset = 0;    // first byte of the text in the kept texts
  uint32_t Length = 0;    // bytes of the text
  uint8_t Column = 0;     // 0..250; only 1..50 are read back
  uint8_t Align = 0;      // the alignment byte
  uint8_t ColSpan = 0;    // 0..250
  uint8_t RowSpan = 0;    // 0..250
  bool RowStart = false;  // first cell stored in its row
  bool TabFree = false;   // the text holds no tab
  bool MayBreak = true;   // the text may hold a cell line break
  bool ByteColumns = false;  // every byte of the text is one column
};

// The column measures of the cells kept in memory, gathered as they are
// stored: for each column 1..50 the largest MeasureCellText results of its
// cells with text (tabs expanded), and the lowest and highest such column
// (0 and 0 when no kept cell has text).
struct KeptMeasures {
  int FirstColumn = 0;
  int LastColumn = 0;
  int LongestLine[MaxTableColumns + 1] = {};
  int LongestWord[MaxTableColumns + 1] = {};
  int WidestChar[MaxTableColumns + 1] = {};
};

// The current table's cells while they are all kept in memory.
struct KeptTable {
  const KeptCell* Cells = nullptr;  // in the order stored
  size_t Count = 0;
  size_t Readable = 0;              // cells whose column is 1..50
  const char* Text = nullptr;       // the texts the cells point into
  const KeptMeasures* Measures = nullptr;
};

// Gives the cells of the current table when they are kept in memory and
// name is TableFile, so that the layout reads them in place.  Returns false
// when the records are to be read from the file name instead.
bool KeptTableCells(const std::string& name, KeptTable* table);

// Reads the records of the current table from memory, or those of a closed
// table file in blocks of 64 KiB.
struct TableReader {
  OsFile* File = nullptr;
  bool FromMemory = false;  // reading the cells kept in memory
  size_t NextCell = 0;      // next kept cell to hand out (FromMemory)
  std::vector<char> Block;  // the block being taken apart
  size_t Position = 0;      // next unread byte of Block
  size_t Filled = 0;        // bytes of Block holding data
  bool Ended = false;       // the end of the file (or a read error) was met
  std::string Line;         // the record being gathered
};

// Stores one record: in memory while the table fits, otherwise in the table
// file, which is created (after a fresh delete) when the table first
// outgrows memory.  If it cannot be created, a note is given, the cells
// collected so far and this one are written as plain text, and every
// further cell of the table is written as plain text too (see
// CurrentTableFileStatus).  A failed write marks the file as failed.
void AppendTableRecord(const TableRecord& record);

// The common case of AppendTableRecord, for a cell whose column is 1..50
// and whose spans are 1..250: keeps the cell in memory when the table is
// kept there and the cell fits, and returns true.  Returns false, with
// nothing stored, when the cell must go through AppendTableRecord.
bool KeepTableCell(int column, int align, int colSpan, int rowSpan,
                   bool rowStart, std::string_view text);

// Closes the table file if it is open.
void CloseTableFile();

// Opens the current table's records for reading.  While the current table
// is kept in memory (and name is TableFile) they come from there;
// otherwise the file name is opened.  Returns false when it cannot be.
bool OpenTableReader(const std::string& name, TableReader* reader);

// Reads the next record into *record.  Returns false at the end.  Lines too
// short to hold a record, and records whose column is not 1..50, are passed
// over.
bool ReadTableRecord(TableReader* reader, TableRecord* record);

// Closes the reader's file.
void CloseTableReader(TableReader* reader);

// Forgets the cells kept in memory, so that the next reader opens the file
// itself (for a file written by other means).
void DropTableCopy();

// The memory limit of one table: TableMemoryBytes unless a test has set
// another with SetTableMemoryLimit.
size_t TableMemoryLimit();

// Sets the memory limit of the following tables (tests only; 0 spills every
// table at its first cell).
void SetTableMemoryLimit(size_t bytes);

// What went wrong with the current table's file.
enum class TableFileStatus {
  Usable,        // in memory, or created and every write succeeded so far
  NotCreated,    // could not be created: cells are written as plain text
  WriteFailed,   // a write failed: the collected table cannot be trusted
};

// The state of the current table's file, set by the spill and the writes.
TableFileStatus CurrentTableFileStatus();

// Called by the readers before they open the records: closes the file if it
// is still open and says whether the records may be read.  A table whose
// file failed gets a note the first time it is asked about.
bool TableFileReadable();

// Gives the note for a table file that cannot be opened for reading.
void NoteTableFileUnreadable();

// Writes one cell text as ordinary lines through the line builder (used for
// abandoned tables and when the table file cannot be created).
void WriteCellTextPlain(std::string_view text);

// Says that Esc was pressed and ends the process with exit code 253, the
// table lines gathered so far written.
[[noreturn]] void EndTableForEscape();

// Ends the process with exit code 253 when Esc is waiting; any other waiting
// key is taken and ignored.
inline void CheckTableEscape() {
  if (PollKey() == 27) EndTableForEscape();
}

#endif  // KALMOTEX_TABLES_TABLE_FILE_H_
