// Finding and squeezing runs of blanks in a line, sixteen or eight bytes at
// a time: most lines hold no two blanks in a row, and are only read.
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "files/scanner_internal.h"
#include "files/short_runs.h"

namespace {

// Where the first two blanks in a row end (the index of the second), or
// size when there are none; with kTabs, where a tab stands if one comes
// first.  Looks at sixteen or eight bytes at a time: most lines hold no
// two blanks in a row.
template <bool kTabs>
size_t FirstPairOrTab(const char* data, size_t size) {
  size_t i = 0;
#if defined(__SSE2__)
  if (size >= 16) {
    // One bit a byte, bit k for byte k: a blank whose lower neighbour is a
    // blank too keeps its bit in blanks & (blanks << 1); the neighbour below
    // the first byte is the last byte of the block before.
    const __m128i blank = _mm_set1_epi8(' ');
    const __m128i tab = _mm_set1_epi8('\t');
    auto blanksOf = [&](__m128i v) {
      return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, blank)));
    };
    auto tabsOf = [&](__m128i v) {
      return kTabs ? static_cast<unsigned>(
                         _mm_movemask_epi8(_mm_cmpeq_epi8(v, tab)))
                   : 0u;
    };
    unsigned before = 0;  // 1 when the byte before data[i] is a blank
    for (; i + 32 <= size; i += 32) {
      const __m128i low =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
      const __m128i high =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 16));
      const uint32_t blanks = blanksOf(low) | (blanksOf(high) << 16);
      const uint32_t hits = (blanks & ((blanks << 1) | before)) |
                            tabsOf(low) | (tabsOf(high) << 16);
      if (hits != 0) return i + static_cast<size_t>(std::countr_zero(hits));
      before = blanks >> 31;
    }
    for (; i + 16 <= size; i += 16) {
      const __m128i v =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
      const unsigned blanks = blanksOf(v);
      const unsigned hits = (blanks & ((blanks << 1) | before)) | tabsOf(v);
      if (hits != 0) return i + static_cast<size_t>(std::countr_zero(hits));
      before = blanks >> 15;
    }
    if (i == size) return size;
    // The last bytes, as the end of the sixteen that end the text; those
    // before i were looked at already.
    const size_t from = size - 16;
    const __m128i v =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from));
    const unsigned blanks = blanksOf(v);
    const unsigned edge = data[from - 1] == ' ' ? 1 : 0;
    const unsigned hits =
        ((blanks & ((blanks << 1) | edge)) | tabsOf(v)) >> (i - from);
    return hits != 0 ? i + static_cast<size_t>(std::countr_zero(hits)) : size;
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    // In a word read from memory byte k is bits 8k to 8k + 7, so a blank
    // byte whose lower neighbour is a blank too keeps its bit in
    // blanks & (blanks << 8); the neighbour below the first byte is the last
    // byte of the word before (bit 7 of carry).
    uint64_t carry = 0;
    for (; i + 8 <= size; i += 8) {
      uint64_t word;
      std::memcpy(&word, data + i, sizeof(word));
      const uint64_t blanks = BytesEqualTo<uint64_t>(word, ' ');
      uint64_t hits = blanks & ((blanks << 8) | carry);
      if (kTabs) hits |= BytesEqualTo<uint64_t>(word, '\t');
      if (hits != 0) {
        return i + static_cast<size_t>(std::countr_zero(hits)) / 8;
      }
      carry = blanks >> 56;
    }
  }
  for (; i < size; ++i) {
    if (kTabs && data[i] == '\t') return i;
    if (data[i] == ' ' && i > 0 && data[i - 1] == ' ') return i;
  }
  return size;
}

size_t FirstDoubleBlank(const char* data, size_t size) {
  return FirstPairOrTab<false>(data, size);
}

}  // namespace

size_t FirstBlankPairOrTab(const char* data, size_t size) {
  return FirstPairOrTab<true>(data, size);
}

// Every run of two or more blanks becomes one blank, in one pass.  Lines
// without two blanks in a row are only read, never rewritten; in the others
// the text between two runs moves as one piece.
void SqueezeBlanks(char* data, size_t* length) {
  const size_t size = *length;
  size_t i = FirstDoubleBlank(data, size);
  if (i >= size) return;
  size_t kept = i;  // data[i] is the second blank of the first pair
  while (i < size) {
    // data[i] is a blank that follows a kept blank: skip the run.
    while (i < size && data[i] == ' ') ++i;
    // The text up to the next pair (its first blank kept) moves as a piece.
    const size_t next = i + FirstDoubleBlank(data + i, size - i);
    const size_t pieceEnd = next < size ? next : size;
    std::memmove(data + kept, data + i, pieceEnd - i);
    kept += pieceEnd - i;
    i = pieceEnd;
  }
  *length = kept;
}

