// The reader's long-line path: where a line that has no line end within
// LinePieceLimit bytes is cut, so that the scanner, which carries its state
// from one piece to the next, reads the pieces exactly as the whole line.
//
// The scanner decides by looking ahead only a short way (a tag name, an
// entity, a "-->", the blanks it squeezes), except where it gathers (a tag
// up to its ">", a comment up to its "-->", text up to the next "<"), and
// gathering goes on across a cut.  So a cut is safe where no short look
// ahead would cross it: right after a ">" (which ends every tag name and
// entity), or after the last of a run of blanks and tabs.  A line holding
// neither for a whole piece (a data address, a base64 or JSON blob) is cut
// before a "<" or "&" close to the limit, whose name then stands whole in
// the next piece, or else anywhere between two characters.
#include <cstddef>
#include <cstring>

#include "files/files.h"

namespace {

// A tag name or entity that starts further back than this from a cut
// cannot end at the cut: no name the scanner knows is nearly this long, and
// both readers stop looking well before it.
constexpr size_t kLongestLookAhead = 1024;

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// Whether c is the second, third or fourth byte of a UTF-8 character.
bool IsContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The last "<" or "&" in text[from..to), or to when there is none.
size_t LastOpenerBetween(const char* text, size_t from, size_t to) {
  for (size_t i = to; i > from; --i) {
    if (text[i - 1] == '<' || text[i - 1] == '&') return i - 1;
  }
  return to;
}

}  // namespace

size_t LinePieceLength(const char* text, size_t size) {
  const size_t limit = size < LinePieceLimit ? size : LinePieceLimit;
  const void* close = memrchr(text, '>', limit);
  if (close != nullptr) {
    return static_cast<size_t>(static_cast<const char*>(close) - text) + 1;
  }
  // The blank found last is the last of its run: the next piece never
  // starts with a blank that the squeeze would have joined to it.
  for (size_t i = limit - 1; i > 0; --i) {
    if (IsBlankOrTab(text[i - 1]) && !IsBlankOrTab(text[i])) return i;
  }
  // Two bytes are kept back from the limit: no ">" stands in the piece, so
  // none stands right after the cut either, and a "-->" cannot cross it.
  size_t cut = limit - 2;
  while (cut > 1 && IsContinuationByte(text[cut])) --cut;
  const size_t from = cut > kLongestLookAhead ? cut - kLongestLookAhead : 0;
  const size_t opener = LastOpenerBetween(text, from, cut);
  if (opener < cut && opener > 0) cut = opener;
  return cut;
}
