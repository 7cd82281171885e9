// A fixed set of short names looked up by exact bytes: an open-addressing
// table of 256 slots filled once, each name kept as two 8-byte words, so
// that finding a tag name costs one hash and a few word comparisons instead
// of a search through a sorted list.
#ifndef KALMOTEX_FILES_NAME_TABLE_H_
#define KALMOTEX_FILES_NAME_TABLE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// The ASCII upper case of every byte, for names built a byte at a time.
struct UpperCaseBytes {
  constexpr UpperCaseBytes() {
    for (int i = 0; i < 256; ++i) {
      bytes[i] = static_cast<char>(i >= 'a' && i <= 'z' ? i - 'a' + 'A' : i);
    }
  }
  char operator[](char c) const { return bytes[static_cast<unsigned char>(c)]; }
  char bytes[256] = {};
};
inline constexpr UpperCaseBytes kUpperCase;

class ShortNameTable {
 public:
  // The longest name the table holds and finds.
  static constexpr size_t kLongestName = 16;

  // Fills the table with nameOf(0) .. nameOf(count - 1), each found again
  // by Find as its index.  At most 200 names of at most 16 bytes each.
  template <typename NameOf>
  ShortNameTable(size_t count, NameOf nameOf) {
    slots_.fill(kEmpty);
    for (size_t i = 0; i < count && i < kMaxNames; ++i) {
      const std::string_view name = nameOf(i);
      if (name.size() > kLongestName) continue;
      char padded[kLongestName] = {};
      for (size_t k = 0; k < name.size(); ++k) padded[k] = name[k];
      keys_[i] = MakeKey(padded, name.size());
      size_t slot = Hash(keys_[i]);
      while (slots_[slot] != kEmpty) slot = (slot + 1) & kMask;
      slots_[slot] = static_cast<uint8_t>(i);
    }
  }

  // The table of names[0..count).
  ShortNameTable(const std::string_view* names, size_t count)
      : ShortNameTable(count, [names](size_t i) { return names[i]; }) {}

  // The index of name, or -1 when it is not one of the names.
  int Find(std::string_view name) const {
    if (name.size() > kLongestName) return -1;
    char padded[kLongestName] = {};
    if (!name.empty()) std::memcpy(padded, name.data(), name.size());
    return FindPadded(padded, name.size());
  }

  // Find for a name of length bytes (at most 16) that stands at the start of
  // padded, every byte after it being 0: a caller that builds the name in
  // such a buffer spares the copy.
  int FindPadded(const char (&padded)[kLongestName], size_t length) const {
    const Key key = MakeKey(padded, length);
    size_t slot = Hash(key);
    for (;;) {
      const uint8_t index = slots_[slot];
      if (index == kEmpty) return -1;
      const Key& held = keys_[index];
      if (held.Low == key.Low && held.High == key.High &&
          held.Length == key.Length) {
        return index;
      }
      slot = (slot + 1) & kMask;
    }
  }

 private:
  static constexpr size_t kMaxNames = 200;
  static constexpr uint8_t kEmpty = 255;
  static constexpr size_t kMask = 255;

  // A name as two words of its zero-padded bytes and its length, so that
  // comparing two names costs three comparisons.
  struct Key {
    uint64_t Low = 0;
    uint64_t High = 0;
    uint64_t Length = 0;
  };

  static Key MakeKey(const char (&padded)[kLongestName], size_t length) {
    Key key;
    std::memcpy(&key.Low, padded, sizeof key.Low);
    std::memcpy(&key.High, padded + sizeof key.Low, sizeof key.High);
    key.Length = length;
    return key;
  }

  static size_t Hash(const Key& key) {
    const uint64_t mixed = (key.Low + key.Length) * 0x9E3779B97F4A7C15ULL ^
                           key.High * 0xC2B2AE3D27D4EB4FULL;
    return static_cast<size_t>((mixed ^ (mixed >> 29)) >> 56) & kMask;
  }

  std::array<Key, kMaxNames> keys_;
  std::array<uint8_t, 256> slots_;
};

#endif  // KALMOTEX_FILES_NAME_TABLE_H_
