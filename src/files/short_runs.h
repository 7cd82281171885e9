// Short runs of bytes, up to sixteen, handled as two machine words that
// overlap in the middle: the run's first and last word.  Tags and the
// pieces of table cells are mostly this short, where a library call costs
// more than the work itself.
#ifndef KALMOTEX_FILES_SHORT_RUNS_H_
#define KALMOTEX_FILES_SHORT_RUNS_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

// The first and the last sizeof(Word) bytes of the n bytes at p (n at least
// sizeof(Word), at most twice that).
template <typename Word>
struct RunEnds {
  Word First;
  Word Last;
};

template <typename Word>
inline RunEnds<Word> LoadRunEnds(const char* p, size_t n) {
  RunEnds<Word> ends;
  std::memcpy(&ends.First, p, sizeof(Word));
  std::memcpy(&ends.Last, p + n - sizeof(Word), sizeof(Word));
  return ends;
}

// Whether the n bytes at a and at b agree, for n from 4 to 16.
inline bool SameShortRun(const char* a, const char* b, size_t n) {
  if (n <= 8) {
    const RunEnds<uint32_t> x = LoadRunEnds<uint32_t>(a, n);
    const RunEnds<uint32_t> y = LoadRunEnds<uint32_t>(b, n);
    return ((x.First ^ y.First) | (x.Last ^ y.Last)) == 0;
  }
  const RunEnds<uint64_t> x = LoadRunEnds<uint64_t>(a, n);
  const RunEnds<uint64_t> y = LoadRunEnds<uint64_t>(b, n);
  return ((x.First ^ y.First) | (x.Last ^ y.Last)) == 0;
}

// Copies n bytes from from to to (not overlapping); runs of 4 to 16 bytes
// take two moves of a word each.
inline void CopyShortRun(char* to, const char* from, size_t n) {
  if (n >= 8 && n <= 16) {
    const RunEnds<uint64_t> ends = LoadRunEnds<uint64_t>(from, n);
    std::memcpy(to, &ends.First, 8);
    std::memcpy(to + n - 8, &ends.Last, 8);
  } else if (n >= 4 && n < 8) {
    const RunEnds<uint32_t> ends = LoadRunEnds<uint32_t>(from, n);
    std::memcpy(to, &ends.First, 4);
    std::memcpy(to + n - 4, &ends.Last, 4);
  } else if (n < 4) {
    for (size_t i = 0; i < n; ++i) to[i] = from[i];
  } else {
    std::memcpy(to, from, n);
  }
}

// Bit 7 of each byte of the result is set where that byte of word is c,
// and every other bit is clear.
template <typename Word>
inline Word BytesEqualTo(Word word, unsigned char c) {
  constexpr Word kOnes = static_cast<Word>(~Word{0}) / 0xFF;
  constexpr Word kLow7 = kOnes * 0x7F;
  const Word x = word ^ static_cast<Word>(kOnes * c);
  // The high bit of every byte of x that is zero, and of no other.
  return static_cast<Word>(~(((x & kLow7) + kLow7) | x | kLow7));
}

// Whether word holds a byte c.
template <typename Word>
inline bool WordHoldsByte(Word word, unsigned char c) {
  return BytesEqualTo(word, c) != 0;
}

// Whether the n bytes at p hold a byte c.
inline bool ShortRunHoldsByte(const char* p, size_t n, char c) {
  const unsigned char byte = static_cast<unsigned char>(c);
  if (n > 16) return std::memchr(p, c, n) != nullptr;
  if (n >= 8) {
    const RunEnds<uint64_t> ends = LoadRunEnds<uint64_t>(p, n);
    return WordHoldsByte(ends.First, byte) || WordHoldsByte(ends.Last, byte);
  }
  if (n >= 4) {
    const RunEnds<uint32_t> ends = LoadRunEnds<uint32_t>(p, n);
    return WordHoldsByte(ends.First, byte) || WordHoldsByte(ends.Last, byte);
  }
  for (size_t i = 0; i < n; ++i) {
    if (p[i] == c) return true;
  }
  return false;
}

#endif  // KALMOTEX_FILES_SHORT_RUNS_H_
