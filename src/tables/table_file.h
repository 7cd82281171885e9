// The table file: the cells of the table being collected, one record per
// stored cell, in the order in which they were stored.  Shared by the table
// model (writing) and the layout passes (reading); not for other subsystems.
//
// Record layout, one line per cell:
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
// back as exactly the line that was written.
#ifndef KALMOTEX_TABLES_TABLE_FILE_H_
#define KALMOTEX_TABLES_TABLE_FILE_H_

#include <cstddef>
#include <string>
#include <vector>

struct OsFile;

// Bytes before the cell text in a record.
constexpr size_t TableRecordHeader = 5;

// One record of the table file.
struct TableRecord {
  int Column = 0;         // 1..50
  int Align = 2;          // alignment code 2..5
  int ColSpan = 1;        // 1..250
  int RowSpan = 1;        // 1..250
  bool RowStart = false;  // first cell stored in its row
  std::string Text;       // cell text
};

// Reads the records of a closed table file in blocks of 64 KiB, or straight
// from the copy kept in memory when the table was small.
struct TableReader {
  OsFile* File = nullptr;
  bool FromMemory = false;  // reading the kept copy, not the file
  std::vector<char> Block;  // the block being taken apart
  const char* Data = nullptr;  // Block's bytes, or the kept copy's
  size_t Position = 0;      // next unread byte of Block
  size_t Filled = 0;        // bytes of Block holding data
  bool Ended = false;       // the end of the file (or a read error) was met
  std::string Line;         // the record being gathered
};

// Opens the table file name for reading.  Returns false when it cannot.
// While the current table's records are all kept in memory (a small table,
// every write successful, the file closed), reading TableFile takes them from
// there and the file is not opened again.
bool OpenTableReader(const std::string& name, TableReader* reader);

// Reads the next record into *record.  Returns false at the end of the file.
// Lines too short to hold a record, and records whose column is not 1..50,
// are passed over.
bool ReadTableRecord(TableReader* reader, TableRecord* record);

// Closes the reader's file.
void CloseTableReader(TableReader* reader);

// Forgets the in-memory copy of the table file's records, so that the next
// reader opens the file itself (for a file written by other means).
void DropTableCopy();

// Appends one record to the open table file.  A failed write marks the table
// file as failed (see TableFileProblem).
void AppendTableRecord(const TableRecord& record);

// What went wrong with the current table's file.
enum class TableFileStatus {
  Usable,        // created and every write succeeded so far
  NotCreated,    // could not be created: cells are written as plain text
  WriteFailed,   // a write failed: the collected table cannot be trusted
};

// The state of the current table's file, set by CreateTableFile and by the
// writes.
TableFileStatus CurrentTableFileStatus();

// Called by the readers of the table file before they open it: closes the
// file if it is still open and says whether it may be read.  A table whose
// file failed gets a note the first time it is asked about.
bool TableFileReadable();

// Gives the note for a table file that cannot be opened for reading.
void NoteTableFileUnreadable();

// Writes one cell text as ordinary lines through the line builder (used for
// abandoned tables and when the table file cannot be created).
void WriteCellTextPlain(const std::string& text);

// Ends the process with exit code 253 when Esc is waiting; any other waiting
// key is taken and ignored.
void CheckTableEscape();

#endif  // KALMOTEX_TABLES_TABLE_FILE_H_
