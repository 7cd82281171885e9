// The table file: creating and closing it, the coding of its small numbers,
// appending records and reading them back in large blocks.
#include "tables/table_file.h"

#include <cstring>

#include "diag/diag.h"
#include "driver/driver.h"
#include "platform/platform.h"
#include "render/render.h"
#include "tables/tables.h"

OsFile* TableChannel = nullptr;

namespace {

constexpr size_t kReadBlockBytes = 64 * 1024;

// A table whose records take at most this many bytes is also kept in memory,
// so that the layout passes need not open and read the file back.
constexpr size_t kKeptCopyBytes = 256 * 1024;

// State of the current table's file.
struct TableFileState {
  TableFileStatus Status = TableFileStatus::Usable;
  bool FailureNoted = false;  // the write failure note was given
};

TableFileState FileState;

// The records of the current table as written, while they fit the limit.
struct TableCopy {
  std::string Bytes;     // every record written so far
  bool Complete = true;  // Bytes holds all of them (no overflow)
  bool Valid = false;    // the file is closed and Bytes matches it
};

TableCopy KeptCopy;

// A note (always shown) about the table file.
void NoteTableFileProblem(const char* text) {
  Warn(std::string(1, '\0') + text);
}

// Splits a finished line into the record fields.  Returns false when the
// line cannot be a record.
bool ParseRecord(const std::string& line, TableRecord* record) {
  if (line.size() < TableRecordHeader) return false;
  int column = DecodeSmallNumber(static_cast<unsigned char>(line[0]));
  if (column < 1 || column > MaxTableColumns) return false;
  record->Column = column;
  record->Align = static_cast<unsigned char>(line[1]);
  record->ColSpan = DecodeSmallNumber(static_cast<unsigned char>(line[2]));
  record->RowSpan = DecodeSmallNumber(static_cast<unsigned char>(line[3]));
  record->RowStart = line[4] == 'Y';
  record->Text.assign(line, TableRecordHeader, std::string::npos);
  return true;
}

// Refills the reader's block.  Returns false at the end of the file.
bool FillBlock(TableReader* reader) {
  if (reader->Ended || reader->FromMemory) {
    reader->Ended = true;
    return false;
  }
  long got = ReadFileBytes(reader->File, reader->Block.data(),
                           static_cast<long>(reader->Block.size()));
  if (got <= 0) {
    reader->Ended = true;
    return false;
  }
  reader->Position = 0;
  reader->Filled = static_cast<size_t>(got);
  return true;
}

// Gathers the next CR LF terminated line (without the CR LF) into
// reader->Line.  A lone LF or CR is part of the line.  Returns false when the
// file has ended and nothing was gathered.
bool GatherLine(TableReader* reader) {
  reader->Line.clear();
  for (;;) {
    if (reader->Position >= reader->Filled && !FillBlock(reader)) {
      return !reader->Line.empty();
    }
    const char* start = reader->Data + reader->Position;
    size_t available = reader->Filled - reader->Position;
    const char* lf = static_cast<const char*>(std::memchr(start, '\n', available));
    if (lf == nullptr) {
      reader->Line.append(start, available);
      reader->Position = reader->Filled;
      continue;
    }
    size_t taken = static_cast<size_t>(lf - start);
    reader->Line.append(start, taken);
    reader->Position += taken + 1;
    if (!reader->Line.empty() && reader->Line.back() == '\r') {
      reader->Line.pop_back();
      return true;
    }
    reader->Line.push_back('\n');
  }
}

}  // namespace

unsigned char EncodeSmallNumber(int n) {
  if (n < 0) n = 0;
  if (n > MaxSpan) n = MaxSpan;
  if (n < 10) return static_cast<unsigned char>(n);
  if (n <= 21) return static_cast<unsigned char>(n + 4);
  return static_cast<unsigned char>(n + 5);
}

int DecodeSmallNumber(unsigned char b) {
  if (b < 10) return b;
  if (b <= 26) return b - 4;
  return b - 5;
}

bool CreateTableFile() {
  CloseTableFile();
  FileState = TableFileState();
  KeptCopy.Bytes.clear();
  KeptCopy.Complete = true;
  KeptCopy.Valid = false;
  // A new file rather than the old one emptied: some file systems write an
  // emptied and rewritten file through to the disk when it is closed, which
  // made every table of a long document wait for the disk.
  DeleteFileNamed(TableFile);
  TableChannel = OpenFileCreate(TableFile, true);
  if (TableChannel != nullptr) return true;
  FileState.Status = TableFileStatus::NotCreated;
  NoteTableFileProblem(
      "  Cannot create the table work file.  Writing table as plain text.");
  return false;
}

void CloseTableFile() {
  if (TableChannel == nullptr) return;
  if (!CloseFile(TableChannel) && FileState.Status == TableFileStatus::Usable) {
    FileState.Status = TableFileStatus::WriteFailed;
  }
  TableChannel = nullptr;
  KeptCopy.Valid =
      KeptCopy.Complete && FileState.Status == TableFileStatus::Usable;
}

void DropTableCopy() {
  KeptCopy.Bytes.clear();
  KeptCopy.Complete = false;
  KeptCopy.Valid = false;
}

TableFileStatus CurrentTableFileStatus() { return FileState.Status; }

bool TableFileReadable() {
  CloseTableFile();
  if (FileState.Status == TableFileStatus::WriteFailed &&
      !FileState.FailureNoted) {
    FileState.FailureNoted = true;
    NoteTableFileProblem(
        "  Cannot write the table work file.  Skipping table.");
  }
  return FileState.Status == TableFileStatus::Usable;
}

void NoteTableFileUnreadable() {
  NoteTableFileProblem("  Cannot read the table work file.  Skipping table.");
}

void AppendTableRecord(const TableRecord& record) {
  if (TableChannel == nullptr) return;
  std::string line;
  line.reserve(TableRecordHeader + record.Text.size() + 2);
  line.push_back(static_cast<char>(EncodeSmallNumber(record.Column)));
  line.push_back(static_cast<char>(record.Align));
  line.push_back(static_cast<char>(EncodeSmallNumber(record.ColSpan)));
  line.push_back(static_cast<char>(EncodeSmallNumber(record.RowSpan)));
  line.push_back(record.RowStart ? 'Y' : 'N');
  // A CR LF pair would end the record early; inside a cell it can only mean
  // a line break.
  for (size_t i = 0; i < record.Text.size(); ++i) {
    if (record.Text[i] == '\r' && i + 1 < record.Text.size() &&
        record.Text[i + 1] == '\n') {
      line.push_back(CellLineBreak);
      ++i;
    } else {
      line.push_back(record.Text[i]);
    }
  }
  line.append("\r\n");
  if (KeptCopy.Complete) {
    if (KeptCopy.Bytes.size() + line.size() <= kKeptCopyBytes) {
      KeptCopy.Bytes += line;
    } else {
      KeptCopy.Bytes.clear();
      KeptCopy.Complete = false;
    }
  }
  if (!WriteFileBytes(TableChannel, line.data(), line.size()) &&
      FileState.Status == TableFileStatus::Usable) {
    FileState.Status = TableFileStatus::WriteFailed;
  }
}

bool OpenTableReader(const std::string& name, TableReader* reader) {
  CloseTableReader(reader);
  if (KeptCopy.Valid && TableChannel == nullptr && name == TableFile) {
    reader->FromMemory = true;
    reader->Data = KeptCopy.Bytes.data();
    reader->Position = 0;
    reader->Filled = KeptCopy.Bytes.size();
    reader->Ended = false;
    return true;
  }
  reader->File = OpenFileRead(name);
  if (reader->File == nullptr) return false;
  // A small table's file is read in one block no larger than itself, so that
  // a document of many small tables does not clear 64 KiB for each of them.
  const int64_t length = FileLength(reader->File);
  size_t blockBytes = kReadBlockBytes;
  if (length >= 0 && static_cast<uint64_t>(length) < blockBytes) {
    blockBytes = static_cast<size_t>(length) + 1;
  }
  reader->Block.resize(blockBytes);
  reader->Data = reader->Block.data();
  reader->Position = 0;
  reader->Filled = 0;
  reader->Ended = false;
  return true;
}

bool ReadTableRecord(TableReader* reader, TableRecord* record) {
  if (reader->File == nullptr && !reader->FromMemory) return false;
  while (GatherLine(reader)) {
    if (ParseRecord(reader->Line, record)) return true;
  }
  return false;
}

void CloseTableReader(TableReader* reader) {
  if (reader->File != nullptr) CloseFile(reader->File);
  reader->File = nullptr;
  reader->FromMemory = false;
  reader->Data = nullptr;
  reader->Ended = true;
  reader->Position = 0;
  reader->Filled = 0;
}

void CheckTableEscape() {
  if (PollKey() != 27) return;
  // On a screen the cursor may stand after the file's size figure.
  if (ConsoleCursorColumn() > 1) ConsoleWrite("\n");
  ConsoleWrite("Escape pressed.  Aborting...\n");
  EndProcess(ExitEscape);
}
