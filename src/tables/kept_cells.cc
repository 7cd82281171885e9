// The kept-cell store: the cells of the current table held in memory, each
// measured while it is copied in, and handed back to the layout in place.
#include "tables/kept_cells.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "config/config.h"
#include "files/short_runs.h"
#include "driver/driver.h"
#include "render/render.h"
#include "render/text_measure.h"
#include "tables/table_file.h"
#include "tables/tables.h"

namespace {

// The program's own kept cells.
KeptCellStore ProgramCellStore;

// Adds a kept cell's measures to the column measures.
[[gnu::always_inline]] inline void AddKeptMeasures(int column,
                                                   const CellScan& scan) {
  KeptMeasures& m = CellStore().Measures;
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


#if defined(__SSE2__)
// One bit for each of the sixteen bytes of v that is up to 0x20 (with
// asciiOnly also for each beyond ASCII), and one for each blank.
struct CellByteFlags {
  unsigned Low;
  unsigned Blanks;
};

[[gnu::always_inline]] inline CellByteFlags FlagCellBytes(__m128i v,
                                                        bool asciiOnly) {
  CellByteFlags flags;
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
[[gnu::always_inline]] inline bool KeepPlainWords(std::string_view text,
                                                  CellScan* scan) {
  KeptCellStore& store = CellStore();
#if defined(__SSE2__)
  const size_t length = text.size();
  if (length == 0 || length > 32) return false;
  const char* const from = text.data();
  if (from[0] == ' ' || from[length - 1] == ' ') return false;
  char* const to = store.Text.End();
  const bool asciiOnly = Settings().Utf8;
  // One bit a byte, bit k for byte k of the text.
  unsigned low;
  unsigned blanks;
  if (length <= 16) {
    // Gathered into a block of zeros (with two overlapping moves where it
    // can be), so that nothing beyond the text is read; the block is kept
    // whole, its end going into the slack.
    alignas(16) char block[16] = {};
    CopyShortRun(block, from, length);
    const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(block));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), v);
    const CellByteFlags flags = FlagCellBytes(v, asciiOnly);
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
    const CellByteFlags first = FlagCellBytes(head, asciiOnly);
    const CellByteFlags last = FlagCellBytes(tail, asciiOnly);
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
  store.Text.Extend(length);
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

// Keeps a text that the scan left unmeasured: its CR LF pairs become line
// breaks, and it is measured in full with its tabs expanded.  Kept apart
// from KeepCellText, which most cells pass through without it.
void KeepChangedText(std::string_view text, KeptCell* cell, CellScan* scan) {
  KeptCellStore& store = CellStore();
  store.Changed.clear();
  AppendRecordText(text,
                   std::memchr(text.data(), '\r', text.size()) != nullptr,
                   &store.Changed);
  store.Text.Append(store.Changed);
  std::string_view kept(store.Text.data() + cell->Offset,
                        store.Text.size() - cell->Offset);
  cell->TabFree = std::memchr(kept.data(), '\t', kept.size()) == nullptr;
  cell->MayBreak =
      std::memchr(kept.data(), CellLineBreak, kept.size()) != nullptr;
  cell->ByteColumns = !Settings().Utf8 || IsAsciiText(kept);
  std::string_view measured =
      cell->TabFree ? kept : ExpandedCellText(kept, &store.Expanded);
  MeasureCellText(measured, &scan->LongestLine, &scan->LongestWord,
                  &scan->WidestChar);
}

// KeepCellText, in line where the table model keeps its cells.
[[gnu::always_inline]] inline void KeepCellTextInLine(
    int column, int align, int colSpan, int rowSpan, bool rowStart,
    std::string_view text) {
  KeptCellStore& store = CellStore();
  KeptCell cell;
  cell.Offset = static_cast<uint32_t>(store.Text.size());
  cell.Column = static_cast<uint8_t>(column);
  cell.Align = static_cast<uint8_t>(align);
  cell.ColSpan = static_cast<uint8_t>(colSpan);
  cell.RowSpan = static_cast<uint8_t>(rowSpan);
  cell.RowStart = rowStart;
  const size_t size = text.size();
  CellScan scan;
  store.Text.Reserve(size, store.Limit);
  bool asItIs = KeepPlainWords(text, &scan);
  if (!asItIs) {
    ScanCellText(text, &scan);
    if (scan.Measured) {
      std::memcpy(store.Text.End(), text.data(), size);
      store.Text.Extend(size);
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
    cell.Length = static_cast<uint32_t>(store.Text.size() - cell.Offset);
  }
  if (column >= 1 && column <= MaxTableColumns) {
    ++store.Readable;
    if (cell.Length > 0) AddKeptMeasures(column, scan);
  }
  store.Cells.push_back(cell);
}

}  // namespace

constinit thread_local KeptCellStore* ActiveCellStore = &ProgramCellStore;

void KeepCellText(int column, int align, int colSpan, int rowSpan,
                  bool rowStart, std::string_view text) {
  KeepCellTextInLine(column, align, colSpan, rowSpan, rowStart, text);
}

bool FitsInMemory(size_t textBytes) {
  KeptCellStore& store = CellStore();
  size_t used = store.Text.size() + store.Cells.size() * sizeof(KeptCell);
  size_t extra = textBytes + sizeof(KeptCell);
  return used <= store.Limit && extra <= store.Limit - used;
}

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

TableRecord KeptRecord(const KeptCell& cell) {
  TableRecord record;
  record.Column = cell.Column;
  record.Align = cell.Align;
  record.ColSpan = cell.ColSpan;
  record.RowSpan = cell.RowSpan;
  record.RowStart = cell.RowStart;
  record.TabFree = cell.TabFree;
  record.Text = std::string_view(CellStore().Text.data() + cell.Offset, cell.Length);
  return record;
}

void ForgetKeptCells() {
  KeptCellStore& store = CellStore();
  store.Text.clear();
  store.Cells.clear();
  store.Readable = 0;
  store.Measures = KeptMeasures();
}

bool KeepTableCell(int column, int align, int colSpan, int rowSpan,
                   bool rowStart, std::string_view text) {
  if (!CellStore().InMemory || !FitsInMemory(text.size())) return false;
  KeepCellTextInLine(column, static_cast<uint8_t>(align), colSpan, rowSpan,
                     rowStart, text);
  return true;
}

void DropTableCopy() {
  CellStore().InMemory = false;
  ForgetKeptCells();
}

size_t TableMemoryLimit() { return CellStore().Limit; }

void SetTableMemoryLimit(size_t bytes) { CellStore().Limit = bytes; }

bool KeptTableCells(const std::string& name, KeptTable* table) {
  KeptCellStore& store = CellStore();
  if (!store.InMemory || name != TableFile) return false;
  table->Cells = store.Cells.data();
  table->Count = store.Cells.size();
  table->Readable = store.Readable;
  table->Text = store.Text.data();
  table->Measures = &store.Measures;
  return true;
}

