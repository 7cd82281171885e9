// The cells of the table being collected: kept in memory while the table is
// small, spilled to the table file when it grows large, and read back from
// either place by the layout passes.
#include "tables/table_file.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "config/config.h"
#include "diag/diag.h"
#include "driver/driver.h"
#include "platform/platform.h"
#include "render/render.h"
#include "render/text_measure.h"
#include "tables/tables.h"

OsFile* TableChannel = nullptr;

namespace {

constexpr size_t kReadBlockBytes = 64 * 1024;

// The kept cells' texts, one after the other, in one block that grows by
// doubling, never beyond the table's memory limit unless a single text
// needs more.  Sixteen bytes beyond the room asked for are always there,
// so that a short text goes in as one 16-byte piece.
class KeptTexts {
 public:
  static constexpr size_t kSlack = 16;

  const char* data() const { return bytes_.get(); }
  size_t size() const { return size_; }
  void clear() { size_ = 0; }

  // Gives the memory back.
  void Release() {
    bytes_.reset();
    size_ = 0;
    capacity_ = 0;
  }

  // Makes room for extra more bytes, and the slack after them.
  void Reserve(size_t extra, size_t limit) {
    const size_t needed = size_ + extra;
    if (needed <= capacity_ && bytes_ != nullptr) return;
    size_t grown = capacity_ * 2;
    if (grown < kFirstCapacity) grown = kFirstCapacity;
    if (grown > limit) grown = limit;
    if (grown < needed) grown = needed;
    std::unique_ptr<char[]> bigger(new char[grown + kSlack]);
    if (size_ > 0) std::memcpy(bigger.get(), bytes_.get(), size_);
    bytes_ = std::move(bigger);
    capacity_ = grown;
  }

  // Where the next text goes; room for it was made with Reserve, and the
  // slack may be written over.
  char* End() { return bytes_.get() + size_; }

  // Counts n bytes written at End() as kept.
  void Extend(size_t n) { size_ += n; }

  void Append(std::string_view text) {
    Reserve(text.size(), text.size());
    std::memcpy(End(), text.data(), text.size());
    size_ += text.size();
  }

 private:
  static constexpr size_t kFirstCapacity = 4096;
  std::unique_ptr<char[]> bytes_;
  size_t size_ = 0;
  size_t capacity_ = 0;  // bytes that may be kept, the slack not counted
};

// The cells of the current table and the state of its file.
struct TableCells {
  bool InMemory = false;  // the current table's cells are all held here
  KeptTexts Text;         // the kept cells' texts, one after the other
  std::vector<KeptCell> Cells;  // the kept cells in the order stored
  size_t Readable = 0;    // kept cells whose column is 1..50
  KeptMeasures Measures;  // column measures of the kept cells
  std::string Expanded;   // a kept text with its tabs expanded
  std::string Changed;    // a kept text with its CR LF pairs replaced
  size_t Limit = TableMemoryBytes;  // bytes a table may keep in memory
  TableFileStatus Status = TableFileStatus::Usable;
  bool FailureNoted = false;  // the write failure note was given
  std::string Record;     // one record of the file being put together
};

TableCells Store;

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

// Appends text to *out as the table file holds it: a CR LF pair, which
// would end the record early, becomes a cell line break.  holdsCr tells
// whether text holds a CR at all.
void AppendRecordText(std::string_view text, bool holdsCr, std::string* out) {
  const char* data = text.data();
  size_t size = text.size();
  if (!holdsCr) {
    out->append(data, size);
    return;
  }
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\r' && i + 1 < size && data[i + 1] == '\n') {
      out->push_back(CellLineBreak);
      ++i;
    } else {
      out->push_back(data[i]);
    }
  }
}

void WriteRecordToFile(const TableRecord& record) {
  std::string& line = Store.Record;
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
  if (!WriteFileBytes(TableChannel, line.data(), line.size()) &&
      Store.Status == TableFileStatus::Usable) {
    Store.Status = TableFileStatus::WriteFailed;
  }
}

// A kept cell as a record (its text viewing Store.Text).
TableRecord KeptRecord(const KeptCell& cell) {
  TableRecord record;
  record.Column = cell.Column;
  record.Align = cell.Align;
  record.ColSpan = cell.ColSpan;
  record.RowSpan = cell.RowSpan;
  record.RowStart = cell.RowStart;
  record.TabFree = cell.TabFree;
  record.Text = std::string_view(Store.Text.data() + cell.Offset, cell.Length);
  return record;
}

void ForgetKeptCells() {
  Store.Text.clear();
  Store.Cells.clear();
  Store.Readable = 0;
  Store.Measures = KeptMeasures();
}

// The table has outgrown memory: its kept cells go to a new table file, or,
// when that cannot be created, out as plain text.  Returns false in the
// latter case.
bool SpillToFile() {
  Store.InMemory = false;
  // A new file rather than the old one emptied: some file systems write an
  // emptied and rewritten file through to the disk when it is closed.
  DeleteFileNamed(TableFile);
  TableChannel = OpenFileCreate(TableFile, true);
  if (TableChannel == nullptr) {
    Store.Status = TableFileStatus::NotCreated;
    NoteTableFileProblem(
        "  Cannot create the table work file.  Writing table as plain text.");
    for (const KeptCell& cell : Store.Cells) {
      WriteCellTextPlain(KeptRecord(cell).Text);
    }
    ForgetKeptCells();
    return false;
  }
  for (const KeptCell& cell : Store.Cells) WriteRecordToFile(KeptRecord(cell));
  // The rest of the table goes to the file: the arena's memory goes back.
  Store.Text.Release();
  std::vector<KeptCell>().swap(Store.Cells);
  return true;
}

// Adds a kept cell's measures to the column measures.
void AddMeasures(int column, const CellScan& scan) {
  KeptMeasures& m = Store.Measures;
  if (column > m.LastColumn) m.LastColumn = column;
  if (m.FirstColumn == 0 || column < m.FirstColumn) m.FirstColumn = column;
  if (scan.LongestLine > m.LongestLine[column]) {
    m.LongestLine[column] = scan.LongestLine;
  }
  if (scan.LongestWord > m.LongestWord[column]) {
    m.LongestWord[column] = scan.LongestWord;
  }
  if (scan.WidestChar > m.WidestChar[column]) {
    m.WidestChar[column] = scan.WidestChar;
  }
}

// Keeps a text that the scan left unmeasured: its CR LF pairs become line
// breaks, and it is measured in full with its tabs expanded.  Kept apart
// from KeepRecord, which most cells pass through without it.
[[gnu::noinline]] void KeepChangedText(std::string_view text, KeptCell* cell,
                                       CellScan* scan) {
  Store.Changed.clear();
  AppendRecordText(text,
                   std::memchr(text.data(), '\r', text.size()) != nullptr,
                   &Store.Changed);
  Store.Text.Append(Store.Changed);
  std::string_view kept(Store.Text.data() + cell->Offset,
                        Store.Text.size() - cell->Offset);
  cell->TabFree = std::memchr(kept.data(), '\t', kept.size()) == nullptr;
  cell->MayBreak =
      std::memchr(kept.data(), CellLineBreak, kept.size()) != nullptr;
  cell->ByteColumns = !Settings.Utf8 || IsAsciiText(kept);
  std::string_view measured =
      cell->TabFree ? kept : ExpandedCellText(kept, &Store.Expanded);
  MeasureCellText(measured, &scan->LongestLine, &scan->LongestWord,
                  &scan->WidestChar);
}

#if defined(__SSE2__)
// One bit for each of the sixteen bytes of v that is up to 0x20 (with
// asciiOnly also for each beyond ASCII), and one for each blank.
struct ByteFlags {
  unsigned Low;
  unsigned Blanks;
};

inline ByteFlags FlagBytes(__m128i v, bool asciiOnly) {
  ByteFlags flags;
  flags.Low = static_cast<unsigned>(_mm_movemask_epi8(
      _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(0x20)), v)));
  if (asciiOnly) flags.Low |= static_cast<unsigned>(_mm_movemask_epi8(v));
  flags.Blanks = static_cast<unsigned>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(' '))));
  return flags;
}
#endif

// The common cell text: at most 32 bytes of words between single or
// repeated blanks, every byte of a word printable (under /UTF8 plain
// ASCII), no blank at either end.  Such a text is measured while it is
// kept: its line is the whole text and its longest word the longest
// stretch between blanks, as ScanCellText would find.  Returns false, with
// nothing kept, for any other text.
inline bool KeepPlainWords(std::string_view text, CellScan* scan) {
#if defined(__SSE2__)
  const size_t length = text.size();
  if (length == 0 || length > 32) return false;
  const char* const from = text.data();
  if (from[0] == ' ' || from[length - 1] == ' ') return false;
  char* const to = Store.Text.End();
  const bool asciiOnly = Settings.Utf8;
  // One bit a byte, bit k for byte k of the text.
  unsigned low;
  unsigned blanks;
  if (length <= 16) {
    // Gathered into a block of zeros (with two overlapping moves where it
    // can be), so that nothing beyond the text is read; the block is kept
    // whole, its end going into the slack.
    alignas(16) char block[16] = {};
    if (length >= 8) {
      std::memcpy(block, from, 8);
      std::memcpy(block + length - 8, from + length - 8, 8);
    } else if (length >= 4) {
      std::memcpy(block, from, 4);
      std::memcpy(block + length - 4, from + length - 4, 4);
    } else {
      for (size_t k = 0; k < length; ++k) block[k] = from[k];
    }
    const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(block));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), v);
    const ByteFlags flags = FlagBytes(v, asciiOnly);
    const unsigned inText = (1u << length) - 1;
    low = flags.Low & inText;
    blanks = flags.Blanks & inText;
  } else {
    // The first and the last sixteen bytes, which overlap.
    const size_t back = length - 16;
    const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i tail =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + back));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), head);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + back), tail);
    const ByteFlags first = FlagBytes(head, asciiOnly);
    const ByteFlags last = FlagBytes(tail, asciiOnly);
    low = first.Low | (last.Low << back);
    blanks = first.Blanks | (last.Blanks << back);
  }
  if (low != blanks) return false;
  unsigned word = 0;  // where the current word begins
  unsigned longest = 0;
  while (blanks != 0) {
    const unsigned i = static_cast<unsigned>(std::countr_zero(blanks));
    if (i - word > longest) longest = i - word;
    word = i + 1;
    blanks &= blanks - 1;
  }
  if (length - word > longest) longest = static_cast<unsigned>(length) - word;
  Store.Text.Extend(length);
  scan->LongestLine = static_cast<int>(length);
  scan->LongestWord = static_cast<int>(longest);
  scan->WidestChar = 1;
  scan->Measured = true;
  scan->MayBreak = false;
  scan->ByteColumns = true;
  return true;
#else
  (void)text;
  (void)scan;
  return false;
#endif
}

// Keeps one cell in memory (its numbers already in the ranges the table
// file holds).  Its text is measured on the way in, so that the layout of a
// table kept in memory need not read the cells twice.
[[gnu::always_inline]] inline void KeepCellText(int column, int align,
                                                int colSpan, int rowSpan,
                         bool rowStart, std::string_view text) {
  KeptCell cell;
  cell.Offset = static_cast<uint32_t>(Store.Text.size());
  cell.Column = static_cast<uint8_t>(column);
  cell.Align = static_cast<uint8_t>(align);
  cell.ColSpan = static_cast<uint8_t>(colSpan);
  cell.RowSpan = static_cast<uint8_t>(rowSpan);
  cell.RowStart = rowStart;
  const size_t size = text.size();
  CellScan scan;
  Store.Text.Reserve(size, Store.Limit);
  bool asItIs = KeepPlainWords(text, &scan);
  if (!asItIs) {
    ScanCellText(text, &scan);
    if (scan.Measured) {
      std::memcpy(Store.Text.End(), text.data(), size);
      Store.Text.Extend(size);
      asItIs = true;
    }
  }
  if (asItIs) {
    // No tab and no CR: the text was kept as it is.
    cell.TabFree = true;
    cell.MayBreak = scan.MayBreak;
    cell.ByteColumns = scan.ByteColumns;
    cell.Length = static_cast<uint32_t>(size);
  } else {
    KeepChangedText(text, &cell, &scan);
    cell.Length = static_cast<uint32_t>(Store.Text.size() - cell.Offset);
  }
  if (column >= 1 && column <= MaxTableColumns) {
    ++Store.Readable;
    if (cell.Length > 0) AddMeasures(column, scan);
  }
  Store.Cells.push_back(cell);
}

void KeepRecord(const TableRecord& record) {
  KeepCellText(StoredNumber(record.Column), record.Align,
               StoredNumber(record.ColSpan), StoredNumber(record.RowSpan),
               record.RowStart, record.Text);
}

// True when one more cell of textBytes bytes keeps the table within its
// memory limit.
bool FitsInMemory(size_t textBytes) {
  size_t used = Store.Text.size() + Store.Cells.size() * sizeof(KeptCell);
  size_t extra = textBytes + sizeof(KeptCell);
  return used <= Store.Limit && extra <= Store.Limit - used;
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
  Store.Status = TableFileStatus::Usable;
  Store.FailureNoted = false;
  ForgetKeptCells();
  Store.InMemory = true;
}

void AppendTableRecord(const TableRecord& record) {
  if (Store.InMemory) {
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
  if (TableChannel == nullptr) return;
  WriteRecordToFile(record);
}

bool KeepTableCell(int column, int align, int colSpan, int rowSpan,
                   bool rowStart, std::string_view text) {
  if (!Store.InMemory || !FitsInMemory(text.size())) return false;
  KeepCellText(column, static_cast<uint8_t>(align), colSpan, rowSpan,
               rowStart, text);
  return true;
}

void CloseTableFile() {
  if (TableChannel == nullptr) return;
  if (!CloseFile(TableChannel) && Store.Status == TableFileStatus::Usable) {
    Store.Status = TableFileStatus::WriteFailed;
  }
  TableChannel = nullptr;
}

void DropTableCopy() {
  Store.InMemory = false;
  ForgetKeptCells();
}

size_t TableMemoryLimit() { return Store.Limit; }

void SetTableMemoryLimit(size_t bytes) { Store.Limit = bytes; }

TableFileStatus CurrentTableFileStatus() { return Store.Status; }

bool TableFileReadable() {
  CloseTableFile();
  if (Store.Status == TableFileStatus::WriteFailed && !Store.FailureNoted) {
    Store.FailureNoted = true;
    NoteTableFileProblem(
        "  Cannot write the table work file.  Skipping table.");
  }
  return Store.Status == TableFileStatus::Usable;
}

void NoteTableFileUnreadable() {
  NoteTableFileProblem("  Cannot read the table work file.  Skipping table.");
}

bool KeptTableCells(const std::string& name, KeptTable* table) {
  if (!Store.InMemory || name != TableFile) return false;
  table->Cells = Store.Cells.data();
  table->Count = Store.Cells.size();
  table->Readable = Store.Readable;
  table->Text = Store.Text.data();
  table->Measures = &Store.Measures;
  return true;
}

bool OpenTableReader(const std::string& name, TableReader* reader) {
  CloseTableReader(reader);
  if (Store.InMemory && name == TableFile) {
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
    while (reader->NextCell < Store.Cells.size()) {
      const KeptCell& cell = Store.Cells[reader->NextCell++];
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
