// A fixed set of short names looked up by exact bytes: an open-addressing
// table of 256 slots filled once, so that finding a tag name costs a few
// byte comparisons instead of a search through a sorted list.
#ifndef KALMOTEX_FILES_NAME_TABLE_H_
#define KALMOTEX_FILES_NAME_TABLE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// True when the names of rows (each with a field name) stand in strictly
// increasing byte order, which also proves that no name is listed twice.
template <typename Row, size_t N>
constexpr bool NamesStrictlySorted(const Row (&rows)[N]) {
  for (size_t i = 1; i < N; ++i) {
    if (!(rows[i - 1].name < rows[i].name)) return false;
  }
  return true;
}

class ShortNameTable {
 public:
  // Fills the table with nameOf(0) .. nameOf(count - 1), each found again
  // by Find as its index.  At most 200 names; the names' bytes must outlive
  // the table.
  template <typename NameOf>
  ShortNameTable(size_t count, NameOf nameOf) {
    slots_.fill(kEmpty);
    for (size_t i = 0; i < count && i < kMaxNames; ++i) {
      names_[i] = nameOf(i);
      size_t slot = Hash(names_[i]);
      while (slots_[slot] != kEmpty) slot = (slot + 1) & kMask;
      slots_[slot] = static_cast<uint8_t>(i);
    }
  }

  // The table of names[0..count).
  ShortNameTable(const std::string_view* names, size_t count)
      : ShortNameTable(count, [names](size_t i) { return names[i]; }) {}

  // The index of name, or -1 when it is not one of the names.
  int Find(std::string_view name) const {
    size_t slot = Hash(name);
    for (;;) {
      uint8_t index = slots_[slot];
      if (index == kEmpty) return -1;
      if (Same(names_[index], name)) return index;
      slot = (slot + 1) & kMask;
    }
  }

 private:
  static constexpr size_t kMaxNames = 200;
  static constexpr uint8_t kEmpty = 255;
  static constexpr size_t kMask = 255;

  static size_t Hash(std::string_view name) {
    if (name.empty()) return 0;
    const auto first = static_cast<unsigned char>(name[0]);
    const auto second = static_cast<unsigned char>(name[name.size() > 1 ? 1 : 0]);
    const auto last = static_cast<unsigned char>(name[name.size() - 1]);
    const auto before = static_cast<unsigned char>(name[name.size() > 1 ? name.size() - 2 : 0]);
    return (name.size() * 131 + first * 31 + second * 17 + before * 7 + last) & kMask;
  }

  static bool Same(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      if (a[i] != b[i]) return false;
    }
    return true;
  }

  std::array<std::string_view, kMaxNames> names_;
  std::array<uint8_t, 256> slots_;
};

#endif  // KALMOTEX_FILES_NAME_TABLE_H_
