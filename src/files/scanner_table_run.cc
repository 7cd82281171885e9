// The direct path of the line scanner through a table: bare table tags
// ("<td>", "</tr>", "<td class=x>") and the cell texts between them are
// taken here without the dispatcher, which would do no more than their
// handlers do.  Anything else goes back to the general scan.
#include <cstdint>
#include <cstring>
#include <string_view>

#include "config/config.h"
#include "files/scanner_internal.h"
#include "render/render.h"

namespace {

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

}  // namespace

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

