// The line scanner of HTML inputs: cuts each input line into text runs for
// the line builder and whole tags or comments for the tag dispatcher.  A tag
// or comment may run over several lines; its text is gathered here.
//
// The rest of the line still to be scanned is the part from an index on, so
// that consuming it from the front costs nothing; a tag that never closes is
// gathered by appending only.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "config/config.h"
#include "diag/diag.h"
#include "files/files.h"
#include "files/short_runs.h"
#include "files/tag_name_reader.h"
#include "render/render.h"

namespace {

const ScannerHooks* Hooks = nullptr;

// A comment that grows beyond this is taken for a mismatched one.
const size_t kMaxCommentText = 4096;

// A tag keeps at most this much of its text: its name and attributes stand
// at its front, and a "<" that never meets its ">" would otherwise gather
// the whole rest of the file.
const size_t kMaxTagText = 1024 * 1024;

// Appends count bytes of line from pos to the tag being gathered, as far as
// the tag's limit allows.
void AppendToTag(std::string_view line, size_t pos, size_t count) {
  ScannerState& scanner = Scanner();
  size_t room = scanner.TagText.size() < kMaxTagText
                    ? kMaxTagText - scanner.TagText.size()
                    : 0;
  scanner.TagText.append(line, pos, std::min(count, room));
}

const char kMismatchedComment[] =
    "  NOTE: Mismatched <!-- comment -->; skipping.";

// The content of an element that /HTML5 drops (STYLE, SVG, TEMPLATE): its
// text and line ends reach nobody; its tags still go to the dispatcher, which
// watches for the element's end tag.
bool ContentDropped() { return RenderState().DroppedDepth > 0; }

// The test seam's side of SendText and SendTag, kept out of the way of the
// common case.
[[gnu::noinline]] void SendTextToHooks(std::string_view text) {
  if (Hooks->TextRun != nullptr) {
    Hooks->TextRun(std::string(text));
  } else {
    EmitTextRun(text);
  }
}

[[gnu::noinline]] void SendTagToHooks(std::string_view tagText,
                                      const TagKey& key) {
  if (Hooks->NamedTag != nullptr) {
    Hooks->NamedTag(std::string(tagText), key);
  } else if (Hooks->Tag != nullptr) {
    Hooks->Tag(std::string(tagText));
  } else {
    HandleTag(tagText, key);
  }
}

void SendText(std::string_view text) {
  if (ContentDropped()) return;
  if (Hooks == nullptr) {
    EmitTextRun(text);
  } else {
    SendTextToHooks(text);
  }
}

// SendText for a run of text that holds an "&" only when plain is false.
void SendTextRun(std::string_view text, bool plain) {
  if (ContentDropped()) return;
  if (Hooks != nullptr) {
    SendTextToHooks(text);
  } else if (plain) {
    EmitPlainTextRun(text);
  } else {
    EmitTextRun(text);
  }
}

// Hands on part of line as a text run, as a view into the line.
void SendTextPart(std::string_view line, size_t pos,
                  size_t count = std::string::npos) {
  SendText(line.substr(pos, count));
}

void SendTag(std::string_view tagText) {
  if (Hooks != nullptr && Hooks->Tag != nullptr) {
    Hooks->Tag(std::string(tagText));
  } else {
    HandleTag(tagText);
  }
}

// Hands on a tag whose name was read already.
void SendTag(std::string_view tagText, const TagKey& key) {
  if (Hooks == nullptr) {
    HandleTag(tagText, key);
  } else {
    SendTagToHooks(tagText, key);
  }
}

void SendLineEnd(EndMode mode) {
  if (ContentDropped()) return;
  if (Hooks != nullptr && Hooks->LineEnd != nullptr) {
    Hooks->LineEnd(mode);
  } else {
    EndLine(mode, false);
  }
}

void TrimTrailingBlanks(std::string* text) {
  while (!text->empty() && text->back() == ' ') text->pop_back();
}

void TrimLeadingBlanks(std::string* text) {
  if (text->empty() || text->front() != ' ') return;
  size_t first = text->find_first_not_of(' ');
  text->erase(0, first == std::string::npos ? text->size() : first);
}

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

bool HoldsNonBlank(std::string_view text, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) {
    if (text[i] != ' ') return true;
  }
  return false;
}

// True when text at pos begins with prefix, ignoring ASCII case (prefix is
// upper case).
bool BeginsWithNoCase(std::string_view text, size_t pos,
                      const char* prefix) {
  for (size_t k = 0; prefix[k] != '\0'; ++k) {
    if (pos + k >= text.size()) return false;
    char c = text[pos + k];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != prefix[k]) return false;
  }
  return true;
}

// Inside a tag: gathers up to its ">" and hands the tag on.
void ContinueTag(std::string_view line, size_t* pos) {
  ScannerState& scanner = Scanner();
  size_t close = FindByteFrom(line.data(), line.size(), *pos, '>');
  if (close == line.size()) close = std::string::npos;
  // The common tag: it opens and closes on this line.
  if (close != std::string::npos && scanner.TagText.empty() &&
      close - *pos < kMaxTagText) {
    size_t first = *pos;
    while (line[first] == ' ') ++first;
    *pos = close + 1;
    scanner.InTag = false;
    SendTag(line.substr(first, close + 1 - first));
    return;
  }
  if (close == std::string::npos) {
    if (scanner.TagText.size() < kMaxTagText) scanner.TagText += ' ';
    AppendToTag(line, *pos, line.size() - *pos);
    *pos = line.size();
    return;
  }
  AppendToTag(line, *pos, close - *pos);
  scanner.TagText += '>';
  TrimLeadingBlanks(&scanner.TagText);
  *pos = close + 1;
  scanner.InTag = false;
  SendTag(scanner.TagText);
}

// A tag whose "<" stands at line[open] and whose name was read: when its
// ">" (the first one behind the name, which holds none) is on this line and
// the tag is not too long, hands the tag on with its name and moves *pos
// behind it.  Returns false, changing nothing, otherwise: the tag is then
// gathered by ContinueTag.
[[gnu::always_inline]] inline bool TakeWholeTag(std::string_view line,
                                                size_t open,
                                                const TagNameRead& name,
                                                size_t* pos) {
  ScannerState& scanner = Scanner();
  const size_t end = line.size();
  // Most tags hold no attributes: their ">" ends the name.
  size_t close = name.End;
  if (close >= end || line[close] != '>') {
    close = FindByteFrom(line.data(), end, name.End, '>');
  }
  if (close == end || close - open >= kMaxTagText) return false;
  scanner.InTag = false;
  scanner.TagText.clear();
  *pos = close + 1;
  SendTag(std::string_view(line.data() + open, close + 1 - open), name.Key);
  return true;
}

// A tag whose "<" stands at line[*pos], outside preformatted text, taken
// as StartTag would take it: when it is no comment and it closes on this
// line, hands it on, moves *pos behind it and returns true.  Returns false,
// changing nothing, otherwise.
bool TakeTagAtPos(std::string_view line, size_t* pos) {
  const size_t open = *pos;
  if (open + 1 >= line.size()) return false;
  const char next = line[open + 1];
  if (next == '!' || next == ' ') return false;
  TagNameRead name;
  return ReadShortTagName(line.data(), line.size(), open, Settings().Html5,
                          &name) &&
         TakeWholeTag(line, open, name, pos);
}

// A known tag inside preformatted text, at line[*pos]: it is gathered from
// here, as the next pass of the line scan would.
void TakePreTag(std::string_view line, const TagNameRead& name,
                size_t* pos) {
  ScannerState& scanner = Scanner();
  if (TakeWholeTag(line, *pos, name, pos)) return;
  scanner.InTag = true;
  scanner.TagText.clear();
  ContinueTag(line, pos);
}

// Inside a comment: gathers up to its "-->" and hands the comment on.
void ContinueComment(std::string_view line, size_t* pos) {
  ScannerState& scanner = Scanner();
  size_t close = line.find("-->", *pos);
  if (close == std::string::npos) {
    if (scanner.TagText.size() > kMaxCommentText) {
      Warn(kMismatchedComment);
      scanner.TagText.clear();
    }
    scanner.TagText += ' ';
    scanner.TagText.append(line, *pos, std::string::npos);
    *pos = line.size();
    return;
  }
  scanner.TagText.append(line, *pos, close + 3 - *pos);
  *pos = close + 3;
  scanner.InComment = false;
  SendTag(scanner.TagText);
}

void StartTag(std::string_view line, size_t* pos, size_t firstNonBlank);

// The table tags that the direct path takes itself.
enum class TableTag : unsigned char {
  None,        // none of those below
  CellStart,   // "<TD>", or "<TD " with attributes
  HeaderStart, // "<TH>", or "<TH " with attributes
  CellEnd,     // "</TD>" or "</TH>": nothing to do
  Row,         // "<TR>" or "</TR>", or "<TR " with attributes
};

// The four bytes at p as one word.
inline uint32_t WordAt(const char* p) {
  uint32_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// Setting bit 5 of the middle two bytes of a word read from memory turns
// each of them to lower case when it is an upper-case letter, and makes no
// other byte equal to a lower-case letter other than its own lower case.
inline uint32_t FoldMiddleBytes(uint32_t word) {
  const unsigned char bits[4] = {0, 0x20, 0x20, 0};
  return word | WordAt(reinterpret_cast<const char*>(bits));
}

// A cell start or row tag with attributes at line[at], its first four
// bytes (the middle two folded) being word: the tag, and the bytes it takes
// up to its ">" in *length, when that ">" is on this line, the tag is not
// too long, and under /HTML5 it has no self-closing mark.  None otherwise.
[[gnu::always_inline]] inline TableTag TableTagWithAttributesAt(
    std::string_view line, size_t at, uint32_t word, size_t* length) {
  TableTag tag;
  if (word == WordAt("<td ")) {
    tag = TableTag::CellStart;
  } else if (word == WordAt("<th ")) {
    tag = TableTag::HeaderStart;
  } else if (word == WordAt("<tr ")) {
    tag = TableTag::Row;
  } else {
    return TableTag::None;
  }
  const size_t close = FindByteFrom(line.data(), line.size(), at + 4, '>');
  if (close == line.size() || close - at >= kMaxTagText) return TableTag::None;
  const std::string_view text(line.data() + at, close + 1 - at);
  // Only a "/" right before the ">" may be a self-closing mark.
  if (Settings().Html5 && line[close - 1] == '/' && HasSelfClosingMark(text)) {
    return TableTag::None;
  }
  *length = text.size();
  return tag;
}

// The table tag at line[at] (a "<") when it is one of the bare forms
// "<TD>", "<TH>", "<TR>", "</TD>", "</TH>", "</TR>", letters in either
// case, or a cell start or row tag with attributes that
// TableTagWithAttributesAt takes, and the bytes it takes in *length.  Any
// other tag, and a bare cell start under /HTML5 written "<TD/>", is None:
// it goes the general way.
[[gnu::always_inline]] inline TableTag TableTagAt(std::string_view line,
                                                  size_t at, size_t* length) {
  const size_t left = line.size() - at;
  if (left < 4) return TableTag::None;
  const char* const p = line.data() + at;
  if (p[1] != '/') {
    const uint32_t word = FoldMiddleBytes(WordAt(p));
    *length = 4;
    if (word == WordAt("<td>")) return TableTag::CellStart;
    if (word == WordAt("<th>")) return TableTag::HeaderStart;
    if (word == WordAt("<tr>")) return TableTag::Row;
    if (p[3] != ' ') return TableTag::None;
    return TableTagWithAttributesAt(line, at, word, length);
  }
  if (left < 5) return TableTag::None;
  const uint32_t word = FoldMiddleBytes(WordAt(p + 1));
  *length = 5;
  if (word == WordAt("/td>") || word == WordAt("/th>")) return TableTag::CellEnd;
  if (word == WordAt("/tr>")) return TableTag::Row;
  return TableTag::None;
}

// Whether the direct path may take the table tags and cell texts: a table
// is collected, and the dispatcher and the line builder would do no more
// than their handlers (no test seam, no echo, no dropped content).
bool CellsGoDirect() {
  SettingsRecord& settings = Settings();
  const RenderStateRecord& state = RenderState();
  return state.InTable && Hooks == nullptr && state.DroppedDepth == 0 &&
         !settings.Debug1 && !settings.Debug3;
}

// Does what the dispatcher and the table handlers do for a table tag, its
// text being tagText.
[[gnu::always_inline]] inline void RunTableTag(TableTag tag,
                                               std::string_view tagText) {
  switch (tag) {
    case TableTag::CellStart:
    case TableTag::HeaderStart: {
      const bool header = tag == TableTag::HeaderStart;
      if (tagText.size() == 4) {
        OpenBareCell(header);
      } else {
        OpenCellOfTag(tagText, header);
      }
      break;
    }
    case TableTag::Row:
      TakeBareRowTag();
      break;
    case TableTag::CellEnd:
    case TableTag::None:
      break;
  }
}

// The direct path in the flow of text and tags from line[*pos] on (not a
// blank), while CellsGoDirect holds: takes bare table tags, and cell texts
// without "&" that end at a bare table tag on the same line, one after the
// other, as TakeTagAtPos and TakeText would take them.  Stops, with *pos at
// what it did not take, at anything else, and when the table is given up
// because a cell grew too large.
void TakeTableRun(std::string_view line, size_t* pos) {
  const char* const s = line.data();
  const size_t end = line.size();
  size_t at = *pos;
  while (at < end) {
    size_t length = 0;
    if (s[at] == '<') {
      const TableTag tag = TableTagAt(line, at, &length);
      if (tag == TableTag::None) break;
      at += length;
      RunTableTag(tag, std::string_view(s + at - length, length));
      continue;
    }
    if (s[at] == ' ') break;
    const size_t open = FindEitherByteFrom(s, end, at, '<', '&');
    if (open == end || s[open] != '<') break;
    const TableTag tag = TableTagAt(line, open, &length);
    if (tag == TableTag::None) break;
    const std::string_view text = line.substr(at, open - at);
    // The next tag that stores the cell: this one, or the one right after
    // a cell end.
    size_t storing = open;
    size_t storingLength = length;
    TableTag next = tag;
    if (tag == TableTag::CellEnd && open + length < end &&
        s[open + length] == '<') {
      storing = open + length;
      next = TableTagAt(line, storing, &storingLength);
    }
    const RenderStateRecord& state = RenderState();
    if (next != TableTag::CellEnd && next != TableTag::None &&
        state.InTableCell && state.CellPending && state.LineBuffer.empty()) {
      // The text is the whole cell: it is stored at once, and the tag that
      // would have stored it finds the cell closed.
      StoreWholeCellText(text);
      at = storing + storingLength;
      RunTableTag(next, std::string_view(s + storing, storingLength));
      continue;
    }
    EmitCellTextRun(text);
    if (!state.InTable) {
      at = open;
      break;
    }
    at = open + length;
    RunTableTag(tag, std::string_view(s + open, length));
  }
  *pos = at;
}

// Text up to the next tag.  A "<" that does not start a known tag is text.
[[gnu::always_inline]] inline void TakeText(std::string_view line, size_t* pos,
                                            size_t firstNonBlank) {
  const RenderStateRecord& state = RenderState();
  if (!state.TextOnLine && !state.InPre) *pos = firstNonBlank;
  size_t end = line.size();
  if (end - *pos == 1 && line[*pos] == '<') {
    SendText("<");
    *pos = end;
    return;
  }
  if (*pos >= end) return;
  // The search for the "<" notes on the way whether the text holds an
  // entity to decode.
  size_t open = FindEitherByteFrom(line.data(), end, *pos, '<', '&');
  const bool plain = open == end || line[open] == '<';
  if (!plain) open = FindByteFrom(line.data(), end, open + 1, '<');
  if (open == end) {
    SendTextRun(line.substr(*pos), plain);
    *pos = end;
    return;
  }
  TagNameRead name;
  if (!ReadKnownTagName(line.data(), end, open, Settings().Html5, &name)) {
    SendTextRun(line.substr(*pos, open + 1 - *pos), plain);
    *pos = open + 1;
    return;
  }
  if (HoldsNonBlank(line, *pos, open) || state.TextOnLine || state.InPre) {
    SendTextRun(line.substr(*pos, open - *pos), plain);
  }
  *pos = open;
  if (state.InPre) {
    // An end of the block among them.
    TakePreTag(line, name, pos);
    return;
  }
  // Outside preformatted text the tag is taken at once, as the next pass of
  // the line scan would; a tag whose ">" is on this line is handed on as it
  // stands.
  if (line[open + 1] == '!' || !TakeWholeTag(line, open, name, pos)) {
    StartTag(line, pos, open);
  }
}

// A "<" starts a tag or comment here.
void StartTag(std::string_view line, size_t* pos, size_t firstNonBlank) {
  ScannerState& scanner = Scanner();
  size_t end = line.size();
  if (*pos + 1 < end && line[*pos + 1] == '!' &&
      BeginsWithNoCase(line, *pos, "<!--")) {
    scanner.InComment = true;
    scanner.TagText.clear();
    *pos = firstNonBlank;
    // A comment that ends on its own line is dropped.
    size_t close = line.find("-->", *pos);
    if (close != std::string::npos) {
      *pos = close + 3;
      scanner.InComment = false;
    }
  } else if (*pos + 1 < end && line[*pos] == '<' && line[*pos + 1] == ' ') {
    SendText("< ");
    *pos += 2;
  } else if (end - *pos == 1 && line[*pos] == '<') {
    SendText("<");
    *pos = end;
  } else {
    // Gathered at once, as the next pass of the line scan would; its name
    // is read here, once, for the dispatcher.
    TagNameRead name;
    if (ReadShortTagName(line.data(), end, firstNonBlank, Settings().Html5,
                         &name) &&
        TakeWholeTag(line, firstNonBlank, name, pos)) {
      return;
    }
    scanner.InTag = true;
    scanner.TagText.clear();
    *pos = firstNonBlank;
    ContinueTag(line, pos);
  }
}

}  // namespace

void ResetScanner() { Scanner() = ScannerState(); }

void SetScannerHooks(const ScannerHooks* hooks) { Hooks = hooks; }

void ScanHtmlLine(std::string line) { ScanHtmlLineAt(line.data(), line.size()); }

void ScanHtmlLineAt(char* data, size_t size) {
  ScannerState& scanner = Scanner();
  const bool html5 = Settings().Html5;
  RenderStateRecord& state = RenderState();
  state.TextOnLine = false;
  // Outside preformatted text one look finds a tab or the first two blanks
  // in a row, whichever comes first: most lines hold neither, and need no
  // more work here.  A tab may still follow the first two blanks.
  size_t mark = state.InPre ? 0 : FirstPairOrTab<true>(data, size);
  const bool holdsTab =
      mark < size &&
      (data[mark] == '\t' ||
       std::memchr(data + mark, '\t', size - mark) != nullptr);
  if (holdsTab) {
    // Expanded tabs make the line longer: it is worked on in a buffer of
    // the scanner's own.
    scanner.Expanded.assign(data, size);
    FixTabsAndBackspaces(&scanner.Expanded);
    data = scanner.Expanded.data();
    size = scanner.Expanded.size();
    mark = 0;
  }
  const bool mayHoldPairs = mark < size;
  while (size > 0 && data[size - 1] == ' ') --size;
  if (!state.InPre) {
    if (state.Centering) {
      while (size > 0 && *data == ' ') {
        ++data;
        --size;
      }
    }
    if (mayHoldPairs) SqueezeBlanks(data, &size);
  }
  const std::string_view line(data, size);
  if (state.InPre && line.empty()) {
    SendText(" ");
    SendLineEnd(EndMode::Paragraph);
  }
  // The line break inside a tag counts as one blank.
  if (scanner.InTag && !scanner.TagText.empty()) {
    TrimTrailingBlanks(&scanner.TagText);
    scanner.TagText += ' ';
  }

  size_t pos = 0;
  const size_t end = line.size();
  while (pos < end) {
    // Most of a page: a tag or text right here, in the flow of text and
    // tags.
    if (!scanner.InTag && !scanner.InComment && scanner.SeenTagStart &&
        !state.InPre) {
      const char first = line[pos];
      if (first != ' ' && CellsGoDirect()) {
        const size_t from = pos;
        TakeTableRun(line, &pos);
        if (pos != from) continue;
      }
      if (first == '<') {
        if (TakeTagAtPos(line, &pos)) continue;
      } else if (first != ' ') {
        TakeText(line, &pos, pos);
        continue;
      }
    }
    size_t firstNonBlank = line.find_first_not_of(' ', pos);
    if (firstNonBlank == std::string::npos) firstNonBlank = end;
    bool restStartsTag = firstNonBlank < end && line[firstNonBlank] == '<';
    bool lineStartsTag = line[pos] == '<';
    if (!scanner.SeenTagStart && restStartsTag) scanner.SeenTagStart = true;

    if (scanner.InTag) {
      ContinueTag(line, &pos);
    } else if (scanner.InComment) {
      ContinueComment(line, &pos);
    } else if (!scanner.SeenTagStart) {
      // Text before the first "<" of a file is dropped.
      size_t open = line.find('<', pos);
      if (open == std::string::npos) {
        pos = end;
      } else {
        pos = open;
        scanner.SeenTagStart = true;
      }
    } else if (state.InPre && BeginsWithNoCase(line, firstNonBlank, "</PRE")) {
      scanner.InTag = true;
      scanner.TagText.clear();
      pos = firstNonBlank;
    } else if (state.InPre && lineStartsTag) {
      // Inside preformatted text only a known tag is a tag.
      TagNameRead name;
      if (ReadKnownTagName(line.data(), end, pos, html5, &name)) {
        TakePreTag(line, name, &pos);
      } else {
        SendTextPart(line, pos);
        pos = end;
      }
    } else if ((!state.TextOnLine && !restStartsTag) ||
               (state.TextOnLine && !lineStartsTag) || state.InPre) {
      TakeText(line, &pos, firstNonBlank);
    } else {
      StartTag(line, &pos, firstNonBlank);
    }
  }

  if (state.TextOnLine &&
      HoldsNonBlank(state.LineBuffer, 0, state.LineBuffer.size())) {
    if (state.InPre) {
      // Every input line of preformatted text ends an output line.
      SendLineEnd(EndMode::Plain);
    } else if (state.LineBuffer.back() != ' ') {
      // The line break counts as a blank between words.
      SendText(" ");
    }
  }
}
