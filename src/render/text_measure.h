// How text takes room on an output line.  Every routine that measures, cuts,
// pads, centres, aligns or wraps text asks here.  By default a byte is one
// column and nothing else is looked at; under /UTF8 (Settings().Utf8) text is
// UTF-8 and each character takes its display width: 0 for combining marks
// and other zero-width characters, 2 for East Asian wide and fullwidth
// ones, 1 for the rest, for every control character and for every byte
// that is not part of valid UTF-8 (such a byte is a character of its own).
//
// A "character" here is what a cut may not split: one code point (or stray
// byte) together with the zero-width code points that follow it, so that a
// combining mark stays with its base.  Positions are byte offsets.
#ifndef KALMOTEX_RENDER_TEXT_MEASURE_H_
#define KALMOTEX_RENDER_TEXT_MEASURE_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "config/config.h"

// The /UTF8 forms of the routines below.  Call the routines, not these.
size_t Utf8Columns(std::string_view text);
size_t Utf8FitColumns(std::string_view text, size_t columns, size_t* used);
size_t Utf8CharLength(std::string_view text);
size_t Utf8PreviousCharStart(std::string_view text, size_t end);
void Utf8BlankNoBreakSpaces(std::string* text);
bool Utf8HoldsNoBreakSpace(std::string_view text);
size_t Utf8CodePointColumns(std::string_view text, size_t* length);
struct ColumnMark;
void Utf8OverlayColumns(std::string* line, size_t column, size_t width,
                        std::string_view piece, ColumnMark* mark);
void Utf8SetColumnMark(std::string_view text, size_t columns, ColumnMark* mark);

// True when text is plain ASCII, where even under /UTF8 a byte is a column.
bool IsAsciiText(std::string_view text);

// Columns that text takes.
inline size_t TextColumns(std::string_view text) {
  if (!Settings().Utf8) return text.size();
  return Utf8Columns(text);
}

// Bytes of the longest start of text that takes at most columns columns: a
// character that would cross the limit is left out.  Stores the columns
// that start takes in *used when used is not null.
inline size_t FitColumns(std::string_view text, size_t columns,
                         size_t* used = nullptr) {
  if (!Settings().Utf8) {
    size_t fit = text.size() < columns ? text.size() : columns;
    if (used != nullptr) *used = fit;
    return fit;
  }
  return Utf8FitColumns(text, columns, used);
}

// Columns of the code point (or stray byte) that the non-empty text begins
// with; stores its bytes in *length.  Walks text one code point at a time
// where a caller keeps its own count (tab stops, cell measures).
inline size_t CodePointColumns(std::string_view text, size_t* length) {
  if (!Settings().Utf8) {
    *length = 1;
    return 1;
  }
  return Utf8CodePointColumns(text, length);
}

// Bytes of the first character of text (0 only for empty text).
inline size_t FirstCharLength(std::string_view text) {
  if (!Settings().Utf8) return text.empty() ? 0 : 1;
  return Utf8CharLength(text);
}

// Where the character that ends at byte end of text begins (0 < end <=
// text.size()).
inline size_t PreviousCharStart(std::string_view text, size_t end) {
  if (!Settings().Utf8) return end - 1;
  return Utf8PreviousCharStart(text, end);
}

// What has been measured of a text that grows only at its end (the line
// under construction), or of a line being written over from left to right:
// its first Bytes bytes take Columns columns.
struct ColumnMark {
  size_t Bytes = 0;
  size_t Columns = 0;
};

// Writes piece, filled with blanks to width columns and cut to them, over
// the columns column to column + width - 1 (counted from 0) of *line,
// replacing what stands there and never going past the end of the line.
// *mark, when given, tells how far into the line an earlier call wrote (a
// fresh mark for a fresh line); pieces written from left to right then
// measure the line from there on, not from its start again.
inline void OverlayColumns(std::string* line, size_t column, size_t width,
                           std::string_view piece,
                           ColumnMark* mark = nullptr) {
  if (Settings().Utf8) {
    Utf8OverlayColumns(line, column, width, piece, mark);
    return;
  }
  for (size_t i = 0; i < width; ++i) {
    size_t at = column + i;
    if (at >= line->size()) return;
    (*line)[at] = i < piece.size() ? piece[i] : ' ';
  }
}

// Columns of text, measuring only what lies beyond *mark, and moves *mark
// on to what is now known.  A mark beyond the end of text counts as none.
size_t GrowingTextColumns(std::string_view text, ColumnMark* mark);

// Records in *mark that text takes columns columns (a byte count needs no
// mark).
inline void SetColumnMark(std::string_view text, size_t columns,
                          ColumnMark* mark) {
  if (Settings().Utf8) Utf8SetColumnMark(text, columns, mark);
}

// A no-break space (U+00A0) is an ordinary character of width 1 for every
// layout step; only the output shows it as a plain blank.  Replaces each of
// them in *text by one blank (only under /UTF8).
inline void BlankNoBreakSpaces(std::string* text) {
  if (Settings().Utf8) Utf8BlankNoBreakSpaces(text);
}

// True when text holds a no-break space that BlankNoBreakSpaces would
// change.
inline bool HoldsNoBreakSpace(std::string_view text) {
  return Settings().Utf8 && Utf8HoldsNoBreakSpace(text);
}

// A text the program itself writes (border characters, the rule, the site
// brackets, tag texts, symbols, the input template) as it goes to the
// output: unchanged by default and, under /UTF8, when it is valid UTF-8;
// otherwise, under /UTF8, its bytes 128 to 255 are read as code page 437
// and written in UTF-8.
std::string ProgramText(std::string_view text);

#endif  // KALMOTEX_RENDER_TEXT_MEASURE_H_
