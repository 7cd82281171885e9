// The cells of the current table kept in memory, and how one cell is kept:
// measured while it is copied.  The table model keeps each cell here as it
// is stored (KeepTableCell); the table file code spills the kept cells to
// the table file and reads them back.  Not for other subsystems.
#ifndef KALMOTEX_TABLES_KEPT_CELLS_H_
#define KALMOTEX_TABLES_KEPT_CELLS_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

// The cells of the current table and the state of its file.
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


// The kept cells of the conversion that runs on this thread (see
// driver/records.h).
[[gnu::tls_model("initial-exec")]] extern constinit thread_local KeptCellStore*
    ActiveCellStore;
inline KeptCellStore& CellStore() { return *ActiveCellStore; }

// Keeps one cell in memory (its numbers already in the ranges the table
// file holds).  Its text is measured on the way in, so that the layout of a
// table kept in memory need not read the cells twice.
void KeepCellText(int column, int align, int colSpan, int rowSpan,
                  bool rowStart, std::string_view text);

// True when one more cell of textBytes bytes keeps the table within its
// memory limit.
bool FitsInMemory(size_t textBytes);

// A kept cell as a record, its text viewing the kept texts.
TableRecord KeptRecord(const KeptCell& cell);

// Forgets the kept cells (the memory stays for the next table).
void ForgetKeptCells();

// Appends text to *out as the table file holds it: a CR LF pair, which
// would end the record early, becomes a cell line break.  holdsCr tells
// whether text holds a CR at all.
void AppendRecordText(std::string_view text, bool holdsCr, std::string* out);

#endif  // KALMOTEX_TABLES_KEPT_CELLS_H_
