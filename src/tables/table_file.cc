// The cells of the table being collected: kept in memory while the table is
// small, spilled to the table file when it grows large, and read back from
// either place by the layout passes.
#include "tables/table_file.h"

#include <cstdint>
#include <cstring>

#include "config/config.h"
#include "diag/diag.h"
#include "driver/driver.h"
#include "platform/platform.h"
#include "render/render.h"
#include "render/text_measure.h"
#include "tables/kept_cells.h"
#include "tables/tables.h"


namespace {

constexpr size_t kReadBlockBytes = 64 * 1024;

// A note (always shown) about the table file.
void NoteTableFileProblem(const char* text) {
  Warn(std::string(1, '\0') + text);
}

// A number as the table file gives it back (its coding clamps it to
// 0..250).
uint8_t StoredNumber(int n) {
  if (n < 0) return 0;
  return static_cast<uint8_t>(n > MaxSpan ? MaxSpan : n);
}

void WriteRecordToFile(const TableRecord& record) {
  std::string& line = CellStore().Record;
  line.clear();
  line.push_back(static_cast<char>(EncodeSmallNumber(record.Column)));
  line.push_back(static_cast<char>(record.Align));
  line.push_back(static_cast<char>(EncodeSmallNumber(record.ColSpan)));
  line.push_back(static_cast<char>(EncodeSmallNumber(record.RowSpan)));
  line.push_back(record.RowStart ? 'Y' : 'N');
  AppendRecordText(record.Text,
                   std::memchr(record.Text.data(), '\r', record.Text.size()) != nullptr,
                   &line);
  line.append("\r\n");
  if (!WriteFileBytes(TableChannel(), line.data(), line.size()) &&
      CellStore().Status == TableFileStatus::Usable) {
    CellStore().Status = TableFileStatus::WriteFailed;
  }
}

// The table has outgrown memory: its kept cells go to a new table file, or,
// when that cannot be created, out as plain text.  Returns false in the
// latter case.
bool SpillToFile() {
  CellStore().InMemory = false;
  // A new file rather than the old one emptied: some file systems write an
  // emptied and rewritten file through to the disk when it is closed.
  DeleteFileNamed(TableFile);
  TableChannel() = OpenFileCreate(TableFile, true);
  if (TableChannel() == nullptr) {
    CellStore().Status = TableFileStatus::NotCreated;
    NoteTableFileProblem(
        "  Cannot create the table work file.  Writing table as plain text.");
    for (const KeptCell& cell : CellStore().Cells) {
      WriteCellTextPlain(KeptRecord(cell).Text);
    }
    ForgetKeptCells();
    return false;
  }
  for (const KeptCell& cell : CellStore().Cells) WriteRecordToFile(KeptRecord(cell));
  // The rest of the table goes to the file: the arena's memory goes back.
  CellStore().Text.Release();
  std::vector<KeptCell>().swap(CellStore().Cells);
  return true;
}

void KeepRecord(const TableRecord& record) {
  KeepCellText(StoredNumber(record.Column), record.Align,
               StoredNumber(record.ColSpan), StoredNumber(record.RowSpan),
               record.RowStart, record.Text);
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
  record->Text = std::string_view(line).substr(TableRecordHeader);
  return true;
}

// Refills the reader's block.  Returns false at the end of the file.
bool FillBlock(TableReader* reader) {
  if (reader->Ended) return false;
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
    const char* start = reader->Block.data() + reader->Position;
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

void BeginTableCells() {
  CloseTableFile();
  CellStore().Status = TableFileStatus::Usable;
  CellStore().FailureNoted = false;
  ForgetKeptCells();
  CellStore().InMemory = true;
}

void AppendTableRecord(const TableRecord& record) {
  if (CellStore().InMemory) {
    if (FitsInMemory(record.Text.size())) {
      KeepRecord(record);
      return;
    }
    // The text may be the line buffer's, which the plain dump reuses.
    std::string text(record.Text);
    if (!SpillToFile()) {
      WriteCellTextPlain(text);
      return;
    }
    TableRecord spilled = record;
    spilled.Text = text;
    WriteRecordToFile(spilled);
    return;
  }
  if (TableChannel() == nullptr) return;
  WriteRecordToFile(record);
}

void CloseTableFile() {
  if (TableChannel() == nullptr) return;
  if (!CloseFile(TableChannel()) && CellStore().Status == TableFileStatus::Usable) {
    CellStore().Status = TableFileStatus::WriteFailed;
  }
  TableChannel() = nullptr;
}

TableFileStatus CurrentTableFileStatus() { return CellStore().Status; }

bool TableFileReadable() {
  CloseTableFile();
  if (CellStore().Status == TableFileStatus::WriteFailed && !CellStore().FailureNoted) {
    CellStore().FailureNoted = true;
    NoteTableFileProblem(
        "  Cannot write the table work file.  Skipping table.");
  }
  return CellStore().Status == TableFileStatus::Usable;
}

void NoteTableFileUnreadable() {
  NoteTableFileProblem("  Cannot read the table work file.  Skipping table.");
}

bool OpenTableReader(const std::string& name, TableReader* reader) {
  CloseTableReader(reader);
  if (CellStore().InMemory && name == TableFile) {
    reader->FromMemory = true;
    reader->NextCell = 0;
    reader->Ended = false;
    return true;
  }
  reader->File = OpenFileRead(name);
  if (reader->File == nullptr) return false;
  // A small table's file is read in one block no larger than itself.
  const int64_t length = FileLength(reader->File);
  size_t blockBytes = kReadBlockBytes;
  if (length >= 0 && static_cast<uint64_t>(length) < blockBytes) {
    blockBytes = static_cast<size_t>(length) + 1;
  }
  reader->Block.resize(blockBytes);
  reader->Position = 0;
  reader->Filled = 0;
  reader->Ended = false;
  return true;
}

bool ReadTableRecord(TableReader* reader, TableRecord* record) {
  if (reader->FromMemory) {
    while (reader->NextCell < CellStore().Cells.size()) {
      const KeptCell& cell = CellStore().Cells[reader->NextCell++];
      if (cell.Column < 1 || cell.Column > MaxTableColumns) continue;
      *record = KeptRecord(cell);
      return true;
    }
    reader->Ended = true;
    return false;
  }
  if (reader->File == nullptr) return false;
  while (GatherLine(reader)) {
    if (ParseRecord(reader->Line, record)) return true;
  }
  return false;
}

void CloseTableReader(TableReader* reader) {
  if (reader->File != nullptr) CloseFile(reader->File);
  reader->File = nullptr;
  reader->FromMemory = false;
  reader->NextCell = 0;
  reader->Ended = true;
  reader->Position = 0;
  reader->Filled = 0;
}

void EndTableForEscape() {
  // The table lines gathered so far are kept, as when every row is
  // written at once.
  WriteTableLines();
  // On a screen the cursor may stand after the file's size figure.
  if (ConsoleCursorColumn() > 1) ConsoleWrite("\n");
  ConsoleWrite("Escape pressed.  Aborting...\n");
  EndProcess(ExitEscape);
}
