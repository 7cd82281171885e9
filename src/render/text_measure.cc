// Display columns of UTF-8 text, the /UTF8 side of the text measure: the
// default side (a byte is a column) is inline in the header.
#include "render/text_measure.h"

#include <utf8proc.h>

#include <cstdint>

#include "files/files.h"
#include "platform/platform.h"

namespace {

// The longest UTF-8 sequence.
constexpr size_t kLongestSequence = 4;

// One code point (or one stray byte) at the start of a text.
struct CodePoint {
  size_t Length;  // bytes, 1 to 4
  size_t Width;   // columns, 0 to 2
};

bool IsContinuationByte(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// A control character takes one column, as it does on a console; utf8proc
// would give it none.
size_t WidthOfCodePoint(utf8proc_int32_t codePoint) {
  if (utf8proc_category(codePoint) == UTF8PROC_CATEGORY_CC) return 1;
  int width = utf8proc_charwidth(codePoint);
  if (width < 0) return 0;
  return width > 2 ? 2 : static_cast<size_t>(width);
}

// Decodes the valid UTF-8 sequence at text[at] (at < text.size()) into
// *codePoint; returns its length, or 0 when the bytes there are no valid
// sequence (overlong, surrogate, beyond U+10FFFF, cut short, a stray
// continuation byte).
size_t DecodeSequence(std::string_view text, size_t at,
                      utf8proc_int32_t* codePoint) {
  size_t available = text.size() - at;
  if (available > kLongestSequence) available = kLongestSequence;
  utf8proc_ssize_t length = utf8proc_iterate(
      reinterpret_cast<const utf8proc_uint8_t*>(text.data() + at),
      static_cast<utf8proc_ssize_t>(available), codePoint);
  return length > 0 ? static_cast<size_t>(length) : 0;
}

// Reads the code point at text[at] (at < text.size()).  A byte that does not
// start a valid sequence is a character of one byte and one column.
CodePoint ReadCodePoint(std::string_view text, size_t at) {
  if (static_cast<unsigned char>(text[at]) < 0x80) return {1, 1};
  utf8proc_int32_t codePoint = 0;
  size_t length = DecodeSequence(text, at, &codePoint);
  if (length == 0) return {1, 1};
  return {length, WidthOfCodePoint(codePoint)};
}

// The code point that ends at byte end (0 < end <= text.size()): where it
// begins.  Found the way a reader from the left would have cut the text:
// a lead byte at most three continuation bytes back whose sequence ends
// exactly at end, otherwise the last byte alone.
size_t CodePointStartBefore(std::string_view text, size_t end) {
  for (size_t back = 2; back <= kLongestSequence && back <= end; ++back) {
    const unsigned char byte = static_cast<unsigned char>(text[end - back]);
    if (IsContinuationByte(byte)) continue;
    if (byte >= 0xC0 && ReadCodePoint(text, end - back).Length == back) {
      return end - back;
    }
    break;
  }
  return end - 1;
}

bool IsValidUtf8(std::string_view text) {
  size_t at = 0;
  while (at < text.size()) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
      continue;
    }
    utf8proc_int32_t codePoint = 0;
    size_t length = DecodeSequence(text, at, &codePoint);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

constexpr char kNoBreakSpace[] = "\xC2\xA0";

}  // namespace

bool IsAsciiText(std::string_view text) {
  return AsciiRunLength(text) == text.size();
}

size_t Utf8Columns(std::string_view text) {
  size_t columns = 0;
  size_t at = 0;
  while (at < text.size()) {
    size_t ascii = AsciiRunLength(text.substr(at));
    columns += ascii;
    at += ascii;
    if (at >= text.size()) break;
    CodePoint point = ReadCodePoint(text, at);
    columns += point.Width;
    at += point.Length;
  }
  return columns;
}

size_t Utf8FitColumns(std::string_view text, size_t columns, size_t* used) {
  size_t taken = 0;
  size_t at = 0;
  while (at < text.size()) {
    // Plain ASCII, a column a byte, as far as the limit allows.
    size_t ascii = AsciiRunLength(text.substr(at, columns - taken));
    taken += ascii;
    at += ascii;
    if (at >= text.size()) break;
    CodePoint point = ReadCodePoint(text, at);
    if (point.Width > 0 && taken + point.Width > columns) break;
    taken += point.Width;
    at += point.Length;
  }
  if (used != nullptr) *used = taken;
  return at;
}

size_t Utf8CodePointColumns(std::string_view text, size_t* length) {
  CodePoint point = ReadCodePoint(text, 0);
  *length = point.Length;
  return point.Width;
}

size_t Utf8CharLength(std::string_view text) {
  if (text.empty()) return 0;
  size_t at = ReadCodePoint(text, 0).Length;
  while (at < text.size()) {
    CodePoint point = ReadCodePoint(text, at);
    if (point.Width > 0) break;
    at += point.Length;
  }
  return at;
}

size_t Utf8PreviousCharStart(std::string_view text, size_t end) {
  size_t start = CodePointStartBefore(text, end);
  // A zero-width code point belongs to the character before it.
  while (start > 0 && ReadCodePoint(text, start).Width == 0) {
    start = CodePointStartBefore(text, start);
  }
  return start;
}

void Utf8OverlayColumns(std::string* line, size_t column, size_t width,
                        std::string_view piece, ColumnMark* mark) {
  // The line is measured from the mark on when the mark lies before the
  // column: a mark stands where a measure from the start passes too (a
  // character boundary, after any zero-width code points).
  size_t from = 0;
  size_t fromColumns = 0;
  if (mark != nullptr && mark->Columns <= column &&
      mark->Bytes <= line->size()) {
    from = mark->Bytes;
    fromColumns = mark->Columns;
  }
  size_t reached = 0;
  size_t start = from + Utf8FitColumns(std::string_view(*line).substr(from),
                                       column - fromColumns, &reached);
  reached += fromColumns;
  if (start >= line->size()) return;
  // The columns of the line that the piece may cover: width, or fewer at
  // the end of the line.
  size_t room = 0;
  size_t end = start + Utf8FitColumns(std::string_view(*line).substr(start),
                                      width, &room);
  // The piece as far as it fits, then blanks to the room's width: the
  // room is made blank in one move of the line's tail, and the piece is
  // copied over its start.
  size_t used = 0;
  const size_t fit = Utf8FitColumns(piece, room, &used);
  line->replace(start, end - start, fit + room - used, ' ');
  line->replace(start, fit, piece.data(), fit);
  if (mark != nullptr) {
    mark->Bytes = start + fit + room - used;
    mark->Columns = reached + room;
  }
}

size_t GrowingTextColumns(std::string_view text, ColumnMark* mark) {
  if (!Settings().Utf8) return text.size();
  if (mark->Bytes > text.size()) *mark = ColumnMark();
  size_t columns = mark->Columns + Utf8Columns(text.substr(mark->Bytes));
  Utf8SetColumnMark(text, columns, mark);
  return columns;
}

void Utf8SetColumnMark(std::string_view text, size_t columns, ColumnMark* mark) {
  // The text may end inside a sequence that bytes appended later complete:
  // the mark stays before its lead byte, so that the whole character is
  // measured then.  Any byte that is not a continuation byte begins a
  // character wherever the text is read from.
  size_t safe = text.size();
  for (size_t back = 1; back < kLongestSequence && back <= text.size(); ++back) {
    const unsigned char byte =
        static_cast<unsigned char>(text[text.size() - back]);
    if (IsContinuationByte(byte)) continue;
    safe = byte < 0x80 ? text.size() - back + 1 : text.size() - back;
    break;
  }
  size_t tail = Utf8Columns(text.substr(safe));
  mark->Bytes = safe;
  mark->Columns = columns >= tail ? columns - tail : 0;
}

bool Utf8HoldsNoBreakSpace(std::string_view text) {
  return text.find(kNoBreakSpace) != std::string_view::npos;
}

void Utf8BlankNoBreakSpaces(std::string* text) {
  size_t at = text->find(kNoBreakSpace);
  if (at == std::string::npos) return;
  size_t kept = at;
  for (size_t i = at; i < text->size(); ++i) {
    if ((*text)[i] == kNoBreakSpace[0] && i + 1 < text->size() &&
        (*text)[i + 1] == kNoBreakSpace[1]) {
      (*text)[kept++] = ' ';
      ++i;
    } else {
      (*text)[kept++] = (*text)[i];
    }
  }
  text->resize(kept);
}

std::string ProgramText(std::string_view text) {
  if (!Settings().Utf8 || IsValidUtf8(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() * 3);
  for (char ch : text) {
    const unsigned char byte = static_cast<unsigned char>(ch);
    if (byte < 0x80) {
      out += ch;
      continue;
    }
    utf8proc_uint8_t encoded[kLongestSequence];
    utf8proc_ssize_t length = utf8proc_encode_char(CodePage437Glyph(byte), encoded);
    out.append(reinterpret_cast<const char*>(encoded), static_cast<size_t>(length));
  }
  return out;
}
