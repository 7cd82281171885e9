// Input decoding under /UTF8: each block of an input turned into UTF-8 text,
// with the bytes of a character cut by the block's end carried over to the
// next block.  Which charset applies is chosen in charset_sniff.cc.
#include <cstdint>
#include <cstring>
#include <string>

#include "files/files.h"
#include "platform/platform.h"

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

// Code points of the bytes 80 to 9F in windows-1252; 0 where it defines
// none.  From A0 on it agrees with ISO-8859-1.
constexpr uint16_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 98
};

// A range of UTF-8 lead bytes: how many continuation bytes follow, and the
// range the first of them must lie in (which keeps out overlong forms,
// surrogates and code points above 10FFFF); later ones lie in 80 to BF.
struct LeadRange {
  unsigned char First, Last;
  int Continuations;
  unsigned char SecondLow, SecondHigh;
};

constexpr LeadRange kLeadRanges[] = {
    {0xC2, 0xDF, 1, 0x80, 0xBF}, {0xE0, 0xE0, 2, 0xA0, 0xBF},
    {0xE1, 0xEC, 2, 0x80, 0xBF}, {0xED, 0xED, 2, 0x80, 0x9F},
    {0xEE, 0xEF, 2, 0x80, 0xBF}, {0xF0, 0xF0, 3, 0x90, 0xBF},
    {0xF1, 0xF3, 3, 0x80, 0xBF}, {0xF4, 0xF4, 3, 0x80, 0x8F},
};

// An incomplete character of a system charset longer than this is not
// waited for: its first byte is given up as not a character.
constexpr size_t kLongestCarry = 16;

// Length of the valid UTF-8 sequence starting at s[at] (a byte 80 or
// above); 0 when none starts there.  *cut is set when the bytes end before
// a sequence that is valid so far is complete.
size_t Utf8SequenceAt(const unsigned char* s, size_t count, size_t at,
                      bool* cut) {
  *cut = false;
  for (const LeadRange& lead : kLeadRanges) {
    if (s[at] < lead.First || s[at] > lead.Last) continue;
    for (int k = 1; k <= lead.Continuations; ++k) {
      if (at + k >= count) {
        *cut = true;
        return 0;
      }
      const unsigned char low = k == 1 ? lead.SecondLow : 0x80;
      const unsigned char high = k == 1 ? lead.SecondHigh : 0xBF;
      if (s[at + k] < low || s[at + k] > high) return 0;
    }
    return static_cast<size_t>(lead.Continuations) + 1;
  }
  return 0;
}

// Bytes below 80 at the start of s[0..count).
size_t AsciiBytesAt(const unsigned char* s, size_t count) {
  return AsciiRunLength(
      std::string_view(reinterpret_cast<const char*>(s), count));
}

// Decodes UTF-8, reading every byte outside a valid sequence as windows-1252.
// Returns where the bytes left for the next block begin.
size_t DecodeUtf8(const unsigned char* s, size_t count, bool last,
                  std::string* out) {
  size_t runStart = 0;
  size_t at = 0;
  while (at < count) {
    if (s[at] < 0x80) {
      at += AsciiBytesAt(s + at, count - at);
      continue;
    }
    bool cut = false;
    const size_t length = Utf8SequenceAt(s, count, at, &cut);
    if (length > 0) {
      at += length;
      continue;
    }
    out->append(reinterpret_cast<const char*>(s) + runStart, at - runStart);
    if (cut && !last) return at;
    AppendUtf8(Windows1252CodePoint(s[at]), out);
    runStart = ++at;
  }
  out->append(reinterpret_cast<const char*>(s) + runStart, count - runStart);
  return count;
}

// Decodes single-byte windows-1252.
void DecodeWindows1252(const unsigned char* s, size_t count, std::string* out) {
  size_t runStart = 0;
  for (size_t at = 0; at < count; ++at) {
    if (s[at] < 0x80) {
      at += AsciiBytesAt(s + at, count - at) - 1;
      continue;
    }
    out->append(reinterpret_cast<const char*>(s) + runStart, at - runStart);
    AppendUtf8(Windows1252CodePoint(s[at]), out);
    runStart = at + 1;
  }
  out->append(reinterpret_cast<const char*>(s) + runStart, count - runStart);
}

bool IsHighSurrogate(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Decodes UTF-16 in the byte order given; a surrogate without its partner
// and a last odd byte give FFFD.  Returns where the bytes left for the next
// block begin.
size_t DecodeUtf16(const unsigned char* s, size_t count, bool littleEndian,
                   bool last, std::string* out) {
  const auto unitAt = [s, littleEndian](size_t at) -> uint32_t {
    return littleEndian ? (s[at] | (s[at + 1] << 8))
                        : ((s[at] << 8) | s[at + 1]);
  };
  size_t at = 0;
  while (at + 1 < count) {
    const uint32_t unit = unitAt(at);
    if (!IsHighSurrogate(unit)) {
      AppendUtf8(IsLowSurrogate(unit) ? kReplacement : unit, out);
      at += 2;
      continue;
    }
    if (at + 3 >= count && !last) return at;
    if (at + 3 < count && IsLowSurrogate(unitAt(at + 2))) {
      AppendUtf8(0x10000 + ((unit - 0xD800) << 10) + (unitAt(at + 2) - 0xDC00),
                 out);
      at += 4;
    } else {
      AppendUtf8(kReplacement, out);
      at += 2;
    }
  }
  if (at < count && !last) return at;
  if (at < count) AppendUtf8(kReplacement, out);
  return count;
}

// Decodes through the system's converter; a byte sequence that is not a
// character gives FFFD and the decoding goes on after its first byte.
// Returns where the bytes left for the next block begin.
size_t DecodeSystem(CharsetConverter* converter, const unsigned char* s,
                    size_t count, bool last, std::string* out) {
  const char* bytes = reinterpret_cast<const char*>(s);
  size_t at = 0;
  while (at < count) {
    size_t used = 0;
    const int status = ConvertCharset(converter, bytes + at, count - at, &used, out);
    at += used;
    if (status == 0) break;
    if (status == 1 && !last && count - at <= kLongestCarry) return at;
    AppendUtf8(kReplacement, out);
    // A character cut by the end of the input is given up whole.
    at = status == 1 && last ? count : at + 1;
  }
  return count;
}

}  // namespace

uint32_t Windows1252CodePoint(unsigned char byte) {
  if (byte < 0x80 || byte >= 0xA0) return byte;
  const uint16_t codePoint = kWindows1252High[byte - 0x80];
  return codePoint != 0 ? codePoint : kReplacement;
}

void DecodeInputBlock(const char* block, size_t count, bool last,
                      InputDecoder* decoder, std::string* out) {
  const size_t marked = decoder->MarkLeft < count ? decoder->MarkLeft : count;
  decoder->MarkLeft -= marked;
  block += marked;
  count -= marked;
  const unsigned char* s = reinterpret_cast<const unsigned char*>(block);
  if (!decoder->Carry.empty()) {
    decoder->Work.assign(decoder->Carry);
    decoder->Work.append(block, count);
    decoder->Carry.clear();
    s = reinterpret_cast<const unsigned char*>(decoder->Work.data());
    count = decoder->Work.size();
  }
  size_t kept = count;
  switch (decoder->Charset) {
    case InputCharset::Utf8:
      kept = DecodeUtf8(s, count, last, out);
      break;
    case InputCharset::Utf16Le:
    case InputCharset::Utf16Be:
      kept = DecodeUtf16(s, count, decoder->Charset == InputCharset::Utf16Le,
                         last, out);
      break;
    case InputCharset::Windows1252:
      DecodeWindows1252(s, count, out);
      break;
    case InputCharset::System:
      kept = DecodeSystem(decoder->Converter, s, count, last, out);
      break;
  }
  decoder->Carry.assign(reinterpret_cast<const char*>(s) + kept, count - kept);
}

void EndInputDecoder(InputDecoder* decoder) {
  CloseCharsetConverter(decoder->Converter);
  decoder->Converter = nullptr;
}
