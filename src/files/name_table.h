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

// The longest name a ShortNameTable holds and finds.
inline constexpr size_t kLongestShortName = 16;

// A name as ShortNameTable compares it: its bytes padded with zeros to 16,
// as two words, and its length.  A name that is longer than 16 bytes has a
// length of 17 and no bytes, and no table finds it.  A name read once can so
// be looked up in several tables without being read again.
struct ShortName {
  uint64_t Low = 0;
  uint64_t High = 0;
  uint64_t Length = kLongestShortName + 1;
};

// The ShortName of the length bytes (at most 16) at the start of padded,
// every byte after them being 0.
inline ShortName MakeShortName(const char (&padded)[kLongestShortName],
                               size_t length) {
  ShortName name;
  std::memcpy(&name.Low, padded, sizeof name.Low);
  std::memcpy(&name.High, padded + sizeof name.Low, sizeof name.High);
  name.Length = length;
  return name;
}

// The ShortName of name as it stands, or of its ASCII upper case.
inline ShortName ShortNameOf(std::string_view name, bool upperCase = false) {
  if (name.size() > kLongestShortName) return ShortName();
  char padded[kLongestShortName] = {};
  for (size_t k = 0; k < name.size(); ++k) {
    padded[k] = upperCase ? kUpperCase[name[k]] : name[k];
  }
  return MakeShortName(padded, name.size());
}

class ShortNameTable {
 public:
  // The longest name the table holds and finds.
  static constexpr size_t kLongestName = kLongestShortName;

  // Fills the table with nameOf(0) .. nameOf(count - 1), each found again
  // by Find as its index.  At most 200 names; a name longer than 16 bytes
  // is left out.
  template <typename NameOf>
  ShortNameTable(size_t count, NameOf nameOf) {
    slots_.fill(kEmpty);
    for (size_t i = 0; i < count && i < kMaxNames; ++i) {
      const std::string_view name = nameOf(i);
      if (name.size() > kLongestName) continue;
      keys_[i] = ShortNameOf(name);
      size_t slot = Hash(keys_[i]);
      while (slots_[slot] != kEmpty) slot = (slot + 1) & kMask;
      slots_[slot] = static_cast<uint8_t>(i);
    }
  }

  // The table of names[0..count).
  ShortNameTable(const std::string_view* names, size_t count)
      : ShortNameTable(count, [names](size_t i) { return names[i]; }) {}

  // The index of name, or -1 when it is not one of the names.
  int Find(std::string_view name) const { return Find(ShortNameOf(name)); }

  // The index of a name already in ShortName form, or -1.
  int Find(const ShortName& name) const {
    if (name.Length > kLongestName) return -1;
    size_t slot = Hash(name);
    for (;;) {
      const uint8_t index = slots_[slot];
      if (index == kEmpty) return -1;
      const ShortName& held = keys_[index];
      if (held.Low == name.Low && held.High == name.High &&
          held.Length == name.Length) {
        return index;
      }
      slot = (slot + 1) & kMask;
    }
  }

 private:
  static constexpr size_t kMaxNames = 200;
  static constexpr uint8_t kEmpty = 255;
  static constexpr size_t kMask = 255;

  // Multiplying by an odd constant carries every bit of the word into its
  // top byte, which picks the slot.
  static size_t Hash(const ShortName& name) {
    const uint64_t word =
        name.Low ^ (name.High * 0xC2B2AE3D27D4EB4FULL) ^ name.Length;
    return static_cast<size_t>((word * 0x9E3779B97F4A7C15ULL) >> 56) & kMask;
  }

  std::array<ShortName, kMaxNames> keys_;
  std::array<uint8_t, 256> slots_;
};

#endif  // KALMOTEX_FILES_NAME_TABLE_H_
