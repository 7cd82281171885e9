// The cells of the current table kept in memory, and how one cell is kept:
// measured while it is copied.  Shared by the table model, which keeps each
// cell as it is stored, and the table file code, which spills the cells to
// the table file and reads them back; not for other subsystems.
#ifndef KALMOTEX_TABLES_KEPT_CELLS_H_
#define KALMOTEX_TABLES_KEPT_CELLS_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "config/config.h"
#include "files/short_runs.h"
#include "tables/table_file.h"
#include "tables/tables.h"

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

// The cells of the current table and the state of its file (defined in
// table_file.cc).
struct KeptCellStore {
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

extern KeptCellStore CellStore;

// Adds a kept cell's measures to the column measures.
inline void AddKeptMeasures(int column, const CellScan& scan) {
  KeptMeasures& m = CellStore.Measures;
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
// from KeepCellText, which most cells pass through without it.
void KeepChangedText(std::string_view text, KeptCell* cell, CellScan* scan);

#if defined(__SSE2__)
// One bit for each of the sixteen bytes of v that is up to 0x20 (with
// asciiOnly also for each beyond ASCII), and one for each blank.
struct CellByteFlags {
  unsigned Low;
  unsigned Blanks;
};

inline CellByteFlags FlagCellBytes(__m128i v, bool asciiOnly) {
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
inline bool KeepPlainWords(std::string_view text, CellScan* scan) {
#if defined(__SSE2__)
  const size_t length = text.size();
  if (length == 0 || length > 32) return false;
  const char* const from = text.data();
  if (from[0] == ' ' || from[length - 1] == ' ') return false;
  char* const to = CellStore.Text.End();
  const bool asciiOnly = Settings.Utf8;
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
  CellStore.Text.Extend(length);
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
  cell.Offset = static_cast<uint32_t>(CellStore.Text.size());
  cell.Column = static_cast<uint8_t>(column);
  cell.Align = static_cast<uint8_t>(align);
  cell.ColSpan = static_cast<uint8_t>(colSpan);
  cell.RowSpan = static_cast<uint8_t>(rowSpan);
  cell.RowStart = rowStart;
  const size_t size = text.size();
  CellScan scan;
  CellStore.Text.Reserve(size, CellStore.Limit);
  bool asItIs = KeepPlainWords(text, &scan);
  if (!asItIs) {
    ScanCellText(text, &scan);
    if (scan.Measured) {
      std::memcpy(CellStore.Text.End(), text.data(), size);
      CellStore.Text.Extend(size);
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
    cell.Length = static_cast<uint32_t>(CellStore.Text.size() - cell.Offset);
  }
  if (column >= 1 && column <= MaxTableColumns) {
    ++CellStore.Readable;
    if (cell.Length > 0) AddKeptMeasures(column, scan);
  }
  CellStore.Cells.push_back(cell);
}

// True when one more cell of textBytes bytes keeps the table within its
// memory limit.
inline bool FitsInMemory(size_t textBytes) {
  size_t used = CellStore.Text.size() + CellStore.Cells.size() * sizeof(KeptCell);
  size_t extra = textBytes + sizeof(KeptCell);
  return used <= CellStore.Limit && extra <= CellStore.Limit - used;
}

// KeepTableCell, for the table model to have it in line.
[[gnu::always_inline]] inline bool KeepCellInMemory(int column, int align,
                                                    int colSpan, int rowSpan,
                                                    bool rowStart,
                                                    std::string_view text) {
  if (!CellStore.InMemory || !FitsInMemory(text.size())) return false;
  KeepCellText(column, static_cast<uint8_t>(align), colSpan, rowSpan, rowStart,
               text);
  return true;
}

#endif  // KALMOTEX_TABLES_KEPT_CELLS_H_
