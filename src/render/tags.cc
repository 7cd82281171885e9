// Taking a tag apart: its name, one attribute's value, the alignment of a
// table cell, the base address of a BASE tag and the texts that stand for
// emphasis, heading and title tags.  Every search is a plain substring search
// in the tag text; there is no attribute parser.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "config/config.h"
#include "files/files.h"
#include "files/name_table.h"
#include "files/short_runs.h"
#include "files/tag_name_reader.h"
#include "render/handlers.h"
#include "render/render.h"

const char* const TagTextNames[22] = {
    "<B>",     "</B>",     "<U>",  "</U>",  "<I>",  "</I>",
    "<EM>",    "</EM>",    "<TITLE>", "</TITLE>", "<H1>", "<H2>",
    "<H3>",    "<H4>",     "<H5>", "<H6>",  "</H1>", "</H2>",
    "</H3>",   "</H4>",    "</H5>", "</H6>"};

namespace {

// Attribute names whose quoted relative values are taken relative to the
// address of the last BASE tag.
const char* const kAddressAttributes[] = {"HREF=", "ID=", "NAME=", "SRC="};

// Up to sixteen bytes to look for in a tag, in either case, as two words
// in memory order: the bytes in lower case, a mask of the places they take,
// and the bit 0x20 at the places of letters.  A byte with that bit set
// equals a lower-case letter only when it is that letter in either case, so
// no other byte of the tag is mistaken for one.
struct WordPattern {
  uint64_t Bytes[2] = {};
  uint64_t Mask[2] = {};
  uint64_t Fold[2] = {};
  unsigned char Lead = 0;      // the first byte, as in Bytes
  unsigned char LeadFold = 0;  // and its bit 0x20, as in Fold
};

// The pattern of text (upper case, at most sixteen bytes) placed from byte
// first of the sixteen on.
constexpr WordPattern PatternOf(std::string_view text, size_t first) {
  std::array<std::array<unsigned char, 16>, 3> parts{};
  for (size_t k = 0; k < text.size(); ++k) {
    const unsigned char c = static_cast<unsigned char>(text[k]);
    const bool letter = c >= 'A' && c <= 'Z';
    parts[0][first + k] = letter ? c | 0x20 : c;
    parts[1][first + k] = 0xFF;
    parts[2][first + k] = letter ? 0x20 : 0;
  }
  uint64_t words[3][2] = {};
  for (int part = 0; part < 3; ++part) {
    for (int w = 0; w < 2; ++w) {
      std::array<unsigned char, 8> bytes{};
      for (int k = 0; k < 8; ++k) bytes[k] = parts[part][8 * w + k];
      words[part][w] = std::bit_cast<uint64_t>(bytes);
    }
  }
  WordPattern pattern;
  pattern.Lead = parts[0][first];
  pattern.LeadFold = parts[2][first];
  for (int w = 0; w < 2; ++w) {
    pattern.Bytes[w] = words[0][w];
    pattern.Mask[w] = words[1][w];
    pattern.Fold[w] = words[2][w];
  }
  return pattern;
}

// The pattern of text at the front of sixteen bytes.
constexpr WordPattern PatternAtFront(std::string_view text) {
  return PatternOf(text, 0);
}

// The pattern of text (at most eight bytes) at the end of the first eight.
constexpr WordPattern PatternAtBack(std::string_view text) {
  return PatternOf(text, 8 - text.size());
}

// True when block (sixteen bytes as two words in memory order) holds
// pattern, letters in either case.
[[gnu::always_inline]] inline bool BlockHolds(const uint64_t block[2],
                                              const WordPattern& pattern) {
  return (((block[0] | pattern.Fold[0]) ^ pattern.Bytes[0]) &
          pattern.Mask[0]) == 0 &&
         (((block[1] | pattern.Fold[1]) ^ pattern.Bytes[1]) &
          pattern.Mask[1]) == 0;
}

// The values of ALIGN= in the order they are tried, each with what it
// gives; the first one that follows an "ALIGN=" anywhere in the upper-cased
// tag text decides.  Forms of one alignment stand together, so the form
// found first also has the lowest index.
struct AlignmentForm {
  WordPattern value;
  int align;
};
constexpr AlignmentForm kAlignmentForms[] = {
    {PatternAtFront("BLEEDLEFT"), AlignLeft},
    {PatternAtFront("LEFT"), AlignLeft},
    {PatternAtFront("\"LEFT"), AlignLeft},
    {PatternAtFront("CENTER"), AlignCenter},
    {PatternAtFront("\"CENTER"), AlignCenter},
    {PatternAtFront("RIGHT"), AlignRight},
    {PatternAtFront("\"RIGHT"), AlignRight},
    {PatternAtFront("BLEEDRIGHT"), AlignRight},
    {PatternAtFront("JUSTIFY"), AlignJustify},
};
constexpr int kNoAlignmentForm = static_cast<int>(std::size(kAlignmentForms));

// The attribute names that a cell's handler reads, as they end right before
// an "=" (or the blanks before it).
constexpr WordPattern kAlignName = PatternAtBack("ALIGN");
constexpr WordPattern kColSpanName = PatternAtBack("COLSPAN");
constexpr WordPattern kRowSpanName = PatternAtBack("ROWSPAN");

// The byte as UpperCase gives it: only a to z change.
char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Characters that end an unquoted value (skipped when they come first).
bool EndsUnquotedValue(char c) {
  return c == ' ' || c == '<' || c == '>' || c == ',' || c == '"';
}

// The tag text with every run of blanks that touches an equals sign
// removed, inside quoted values too, so that 'HREF = "x"' reads like
// 'HREF="x"'.
std::string CloseUpEqualsSigns(const std::string& text) {
  std::string result;
  result.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != ' ') {
      result += text[i++];
      continue;
    }
    size_t runEnd = text.find_first_not_of(' ', i);
    if (runEnd == std::string::npos) runEnd = text.size();
    bool afterEquals = !result.empty() && result.back() == '=';
    bool beforeEquals = runEnd < text.size() && text[runEnd] == '=';
    if (!afterEquals && !beforeEquals) result.append(text, i, runEnd - i);
    i = runEnd;
  }
  return result;
}

// The part of an address after its last "/" or "\" (a trailing separator
// dropped first, unless it is the whole address).
std::string LastPathPart(std::string address) {
  if (address.size() > 1 &&
      (address.back() == '/' || address.back() == '\\')) {
    address.pop_back();
  }
  size_t slash = address.rfind('/');
  if (slash != std::string::npos) address.erase(0, slash + 1);
  size_t backslash = address.rfind('\\');
  if (backslash != std::string::npos) address.erase(0, backslash + 1);
  return address;
}

bool IsAddressAttribute(const std::string& name) {
  for (const char* candidate : kAddressAttributes) {
    if (name == candidate) return true;
  }
  return false;
}

// The eight bytes of text that end right before at, as the first word of
// *block; bytes before the text's start are 0.
[[gnu::always_inline]] inline void ReadBlockBefore(std::string_view text,
                                                   size_t at,
                                                   uint64_t block[2]) {
  char bytes[8] = {};
  if (at >= 8) {
    std::memcpy(bytes, text.data() + at - 8, 8);
  } else {
    CopyShortRun(bytes + 8 - at, text.data(), at);
  }
  std::memcpy(&block[0], bytes, 8);
  block[1] = 0;
}

// The sixteen bytes of text from at on, as *block; bytes past the text's
// end are 0.
[[gnu::always_inline]] inline void ReadBlockFrom(std::string_view text,
                                                 size_t at,
                                                 uint64_t block[2]) {
  char bytes[16] = {};
  const size_t left = text.size() - at;
  CopyShortRun(bytes, text.data() + at, left < 16 ? left : 16);
  std::memcpy(block, bytes, 16);
}

// The index of the first alignment form that text, upper-cased, holds at
// at, or kNoAlignmentForm.  The first byte alone passes over most forms; a
// form reaching past the text's end meets the block's 0 bytes, which no
// form holds.
[[gnu::always_inline]] inline int AlignmentFormAt(std::string_view text,
                                                  size_t at) {
  if (at >= text.size()) return kNoAlignmentForm;
  const unsigned char lead = static_cast<unsigned char>(text[at]);
  uint64_t block[2];
  ReadBlockFrom(text, at, block);
  for (int form = 0; form < kNoAlignmentForm; ++form) {
    const WordPattern& value = kAlignmentForms[form].value;
    if ((lead | value.LeadFold) == value.Lead && BlockHolds(block, value)) {
      return form;
    }
  }
  return kNoAlignmentForm;
}

// The "=" signs among the sixteen bytes of text from from on (or as many
// as there are): bit k is set when text[from + k] is one.
[[gnu::always_inline]] inline unsigned EqualsSignsFrom(std::string_view text,
                                                       size_t from) {
  const char* const s = text.data();
  const size_t size = text.size();
#if defined(__SSE2__)
  const __m128i equals = _mm_set1_epi8('=');
  if (from + 16 <= size) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + from)), equals)));
  }
  if (size >= 16) {
    // The sixteen bytes that end the text, less those before from.
    const unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(
                           s + size - 16)),
                       equals)));
    return hits >> (16 - (size - from));
  }
#endif
  unsigned hits = 0;
  for (size_t k = 0; k < 16 && from + k < size; ++k) {
    if (s[from + k] == '=') hits |= 1u << k;
  }
  return hits;
}

// Where text, upper-cased as UpperCase does, first holds word (upper
// case), or npos; no copy of text is made.
size_t FindUpperCased(std::string_view text, std::string_view word) {
  if (word.empty()) return 0;
  if (word.size() > text.size()) return std::string_view::npos;
  const size_t lastStart = text.size() - word.size();
  for (size_t i = 0; i <= lastStart; ++i) {
    size_t k = 0;
    while (k < word.size() && AsciiUpper(text[i + k]) == word[k]) ++k;
    if (k == word.size()) return i;
  }
  return std::string_view::npos;
}

// True when a blank stands right before or after an "=" of text, so that
// CloseUpEqualsSigns would change it.
bool HoldsBlankBesideEquals(std::string_view text) {
  const char* const s = text.data();
  const size_t size = text.size();
  for (size_t equals = FindByteFrom(s, size, 0, '='); equals < size;
       equals = FindByteFrom(s, size, equals + 1, '=')) {
    if ((equals > 0 && s[equals - 1] == ' ') ||
        (equals + 1 < size && s[equals + 1] == ' ')) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::string TagName(const std::string& tagText) {
  size_t blank = tagText.find(' ');
  std::string name;
  if (blank == std::string::npos) {
    name = tagText;
  } else {
    name.reserve(blank + 1);
    name.assign(tagText, 0, blank);
    name += '>';
  }
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return name;
}

std::string AttributeValue(const std::string& tagText, const std::string& name,
                           const std::string& defaultValue, ValueMode mode) {
  // Most tags have no blank beside an "=": they are read as they stand.
  std::string closedUp;
  std::string_view copy = tagText;
  if (HoldsBlankBesideEquals(tagText)) {
    closedUp = CloseUpEqualsSigns(tagText);
    copy = closedUp;
  }
  size_t at = FindUpperCased(copy, name);
  if (name.empty() || at == std::string_view::npos) return defaultValue;
  size_t valueStart = at + name.size();

  std::string result;
  if (mode == ValueMode::Token || valueStart >= copy.size() ||
      copy[valueStart] != '"') {
    // A blank ends the value, so the blanks at the tag's end never reach it.
    const std::string_view value = copy.substr(valueStart);
    for (size_t i = 0; i < value.size(); ++i) {
      if (EndsUnquotedValue(value[i])) {
        if (i == 0) continue;
        break;
      }
      result += value[i];
    }
  } else {
    size_t close = copy.find('"', valueStart + 1);
    if (close == std::string_view::npos) return defaultValue;
    const std::string_view value =
        copy.substr(valueStart + 1, close - valueStart - 1);
    if (value.find(':') == std::string_view::npos && IsAddressAttribute(name)) {
      result = RenderState().BaseHref;
      result += value;
    } else {
      result = value;
    }
  }
  if (mode == ValueMode::LastPart) result = LastPathPart(result);
  return result;
}

bool HoldsUpperCased(std::string_view text, std::string_view word) {
  return FindUpperCased(text, word) != std::string_view::npos;
}

CellTagReading ReadCellTagAttributes(std::string_view tagText,
                                     int defaultAlign) {
  CellTagReading reading;
  reading.Align = defaultAlign;
  int bestForm = kNoAlignmentForm;
  const char* const text = tagText.data();
  const size_t size = tagText.size();
  // Every attribute read here stands before an "=", and most cell tags
  // hold no more than two of them.  The three names all end with "N"; a
  // span's name may also stand before blanks that precede its "=".
  for (size_t block = 0; block < size; block += 16) {
    for (unsigned hits = EqualsSignsFrom(tagText, block); hits != 0;
         hits &= hits - 1) {
      const size_t equals = block + static_cast<size_t>(std::countr_zero(hits));
      if (equals == 0) continue;
      const char last = text[equals - 1];
      if ((last | 0x20) != 'n' && last != ' ') continue;
      uint64_t before[2];
      ReadBlockBefore(tagText, equals, before);
      if (BlockHolds(before, kAlignName)) {
        const int form = AlignmentFormAt(tagText, equals + 1);
        if (form < bestForm) bestForm = form;
        continue;
      }
      // A span's value is read with the blanks before its "=" closed up; an
      // alignment's is not.
      if (last == ' ') {
        size_t nameEnd = equals - 1;
        while (nameEnd > 0 && text[nameEnd - 1] == ' ') --nameEnd;
        ReadBlockBefore(tagText, nameEnd, before);
      }
      if (BlockHolds(before, kColSpanName)) reading.ColSpanGiven = true;
      if (BlockHolds(before, kRowSpanName)) reading.RowSpanGiven = true;
    }
  }
  if (bestForm != kNoAlignmentForm) {
    reading.Align = kAlignmentForms[bestForm].align;
  }
  return reading;
}

int CellAlignment(const std::string& tagText, int defaultAlign) {
  return ReadCellTagAttributes(tagText, defaultAlign).Align;
}

int TagTextIndex(std::string_view tagName) {
  static const ShortNameTable names(
      22, [](size_t i) { return std::string_view(TagTextNames[i]); });
  return names.Find(tagName);
}

void AppendTagText(std::string_view tagName) {
  int index = TagTextIndex(tagName);
  if (index >= 0) RenderState().LineBuffer += Settings().TagTexts[index];
}

void HandleBase(const std::string& tag) {
  RenderState().BaseHref = AttributeValue(tag, "HREF=", "", ValueMode::Full);
}
