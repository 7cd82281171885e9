// Reading the name of a tag off the text that follows its "<", sixteen bytes
// at once, and finding a byte in a line the same way: the scanner does both
// for every tag of a page, and the reader looks for every line end so.
#ifndef KALMOTEX_FILES_TAG_NAME_READER_H_
#define KALMOTEX_FILES_TAG_NAME_READER_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "files/name_table.h"
#include "render/render.h"

// The name after the "<" at s[start] as ReadShortTagName reads it.
struct TagNameRead {
  size_t First = 0;  // where the name begins, after the "<" and a "/"
  size_t End = 0;    // the first blank or ">" after the "<", or the text's end
  TagKey Key;        // the name as the dispatcher looks it up
};

// Reads the name after the "<" at s[start] (s holding size bytes, start
// below size): the bytes up to the first blank or ">", less a "/" after the
// "<", and under /HTML5 (html5) less a self-closing mark right before the
// ">" when more than one byte is left ("<br/>" gives BR).  Returns false,
// storing nothing, when the name holds a "^" or is 16 bytes long or longer:
// no table holds such a name.
inline bool ReadShortTagName(const char* s, size_t size, size_t start,
                             bool html5, TagNameRead* name) {
  size_t first = start + 1;
  const bool isEnd = first < size && s[first] == '/';
  if (isEnd) ++first;
  const size_t held = first < size ? size - first : 0;
#if defined(__SSE2__)
  __m128i bytes;
  if (held >= kLongestShortName) {
    bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + first));
  } else {
    // The name stands at the end of the text: its bytes are moved to the
    // front of a block whose other bytes are 0, which end no name.
    alignas(16) char block[2 * kLongestShortName] = {};
    if (size >= kLongestShortName) {
      _mm_store_si128(reinterpret_cast<__m128i*>(block),
                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(
                          s + size - kLongestShortName)));
      bytes = _mm_loadu_si128(
          reinterpret_cast<const __m128i*>(block + kLongestShortName - held));
    } else {
      for (size_t k = 0; k < held; ++k) block[k] = s[first + k];
      bytes = _mm_load_si128(reinterpret_cast<const __m128i*>(block));
    }
  }
  // A "^" stops the search as a blank or ">" does; the name is then no
  // short one.  The bytes of the block beyond the text are 0, never "^".
  const unsigned stops = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
      _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')),
                   _mm_cmpeq_epi8(bytes, _mm_set1_epi8('>'))),
      _mm_cmpeq_epi8(bytes, _mm_set1_epi8('^')))));
#else
  unsigned stops = 0;
  for (size_t k = 0; k < kLongestShortName && k < held; ++k) {
    const char c = s[first + k];
    if (c == ' ' || c == '>' || c == '^') stops |= 1u << k;
  }
#endif
  size_t length = stops != 0 ? static_cast<size_t>(std::countr_zero(stops))
                             : kLongestShortName;
  if (length >= held) {
    length = held;
  } else if (s[first + length] == '^') {
    return false;
  }
  if (length >= kLongestShortName) return false;
  const size_t end = first + length;
  if (html5 && end < size && s[end] == '>' && length > 1 && s[end - 1] == '/') {
    --length;
  }
  name->First = first;
  name->End = end;
  name->Key.IsEnd = isEnd;
  name->Key.Name.Length = length;
#if defined(__SSE2__)
  // Upper case (bytes above 127 compare below "a" as signed bytes, so only
  // a to z change); the bytes after the name are cleared below.
  const __m128i lower =
      _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('a' - 1)),
                    _mm_cmplt_epi8(bytes, _mm_set1_epi8('z' + 1)));
  const __m128i upper =
      _mm_sub_epi8(bytes, _mm_and_si128(lower, _mm_set1_epi8(0x20)));
  uint64_t low = static_cast<uint64_t>(_mm_cvtsi128_si64(upper));
  uint64_t high =
      static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(upper, upper)));
  if constexpr (std::endian::native == std::endian::little) {
    // Byte k of a word read from memory is bits 8k to 8k + 7.
    if (length < 8) {
      low &= (uint64_t{1} << (8 * length)) - 1;
      high = 0;
    } else {
      high &= (uint64_t{1} << (8 * (length - 8))) - 1;
    }
    name->Key.Name.Low = low;
    name->Key.Name.High = high;
  } else {
    name->Key.Name = ShortNameOf(std::string_view(s + first, length), true);
  }
#else
  name->Key.Name = ShortNameOf(std::string_view(s + first, length), true);
#endif
  return true;
}

// True when the name of key is one the scanner takes for a tag inside
// text: a name of the known-tag list or, under /HTML5, of today's elements.
bool IsKnownTagName(const TagKey& key);

// Whether a name that ReadShortTagName leaves (it holds a "^" or is 16 bytes
// long or longer) after the "<" at s[start] is known: as a run of the list
// ("H1^H2") or a comment opener.  Stores in *nameEnd where the name ends,
// or where the search for its end gave up.
bool IsLongTagNameKnown(const char* s, size_t size, size_t start,
                        size_t* nameEnd);

// Reads the name after the "<" at s[start] (start below size) and tells
// whether it is a known tag name, or a comment opener: IsKnownTag.  Stores
// the name in *name; its key is found nowhere unless ReadShortTagName reads
// it and it is no comment opener.
inline bool ReadKnownTagName(const char* s, size_t size, size_t start,
                             bool html5, TagNameRead* name) {
  if (!ReadShortTagName(s, size, start, html5, name)) {
    name->First = start + 1;
    name->Key = TagKey();
    return IsLongTagNameKnown(s, size, start, &name->End);
  }
  if (name->End - name->First >= 3 && s[name->First] == '!' &&
      s[name->First + 1] == '-' && s[name->First + 2] == '-') {
    name->Key = TagKey();
    return true;
  }
  return name->End > name->First && IsKnownTagName(name->Key);
}

// The first byte a or b in s[from..size), or size when there is none.
// Looks at sixteen bytes at once: most searches end within a few dozen
// bytes, where a library call would cost more than the search.
[[gnu::always_inline]] inline size_t FindEitherByteFrom(const char* s,
                                                         size_t size,
                                                         size_t from, char a,
                                                         char b) {
  size_t i = from;
#if defined(__SSE2__)
  const __m128i first = _mm_set1_epi8(a);
  const __m128i second = _mm_set1_epi8(b);
  for (; i + 16 <= size; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
        _mm_cmpeq_epi8(bytes, first), _mm_cmpeq_epi8(bytes, second))));
    if (hits != 0) return i + static_cast<size_t>(std::countr_zero(hits));
  }
  if (i < size && size >= 16) {
    // The last bytes, as the end of the sixteen that end the text; those
    // before i were looked at already.
    const __m128i bytes =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + size - 16));
    const unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
        _mm_cmpeq_epi8(bytes, first), _mm_cmpeq_epi8(bytes, second))));
    const unsigned fresh = hits >> (16 - (size - i));
    return fresh != 0 ? i + static_cast<size_t>(std::countr_zero(fresh)) : size;
  }
#endif
  for (; i < size; ++i) {
    if (s[i] == a || s[i] == b) return i;
  }
  return size;
}

// The first byte c in s[from..size), or size when there is none.
inline size_t FindByteFrom(const char* s, size_t size, size_t from, char c) {
  return FindEitherByteFrom(s, size, from, c, c);
}

#endif  // KALMOTEX_FILES_TAG_NAME_READER_H_
