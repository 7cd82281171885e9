// Table output: reads the table's cells a second time (in place where they
// are kept in memory, or from the table file), gathers them into rows and
// writes every row as content lines on the table's bar-and-blank background
// followed by its border line, a few rows' lines written in one piece; also
// writes abandoned tables as plain lines.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "config/config.h"
#include "diag/diag.h"
#include "files/files.h"
#include "files/short_runs.h"
#include "platform/platform.h"
#include "render/render.h"
#include "tables/table_file.h"
#include "tables/tables.h"

namespace {

// RowsStarted only needs to tell the first row from the others.
constexpr int kRowsStartedCap = 30000;

bool IsBlank(char ch) { return ch == ' '; }

// Characters that numeric-looking text may start with, and those it may
// hold besides.
bool IsNumericStart(char ch) {
  return (ch >= '0' && ch <= '9') || ch == '$' || ch == '-' || ch == '.';
}
bool IsNumericChar(char ch) {
  return IsNumericStart(ch) || ch == ',' || ch == '/' || ch == '*';
}

// True for text such as "12.50", "$1,000" or "-3": such text is aligned with
// the row's numeric alignment.  "1.2.3" and "12$" are not numeric.
bool LooksNumeric(std::string_view piece) {
  if (piece.empty() || !IsNumericStart(piece[0])) return false;
  int dots = 0;
  for (size_t i = 0; i < piece.size(); ++i) {
    char ch = piece[i];
    if (!IsNumericChar(ch)) return false;
    if (ch == '$' && piece[0] != '$') return false;
    if (ch == '.') ++dots;
  }
  return dots <= 1;
}

// Widens piece to width by doubling its blanks, walking from the right: each
// walk doubles every gap from right to left until the width is reached.  A
// piece without blanks stays as it is.
void JustifyPiece(std::string* piece, int width) {
  const long columns = static_cast<long>(TextColumns(*piece));
  if (columns >= width) return;
  // Alternating runs: words at even indexes, gaps (blank counts) at odd ones.
  std::vector<std::string> words;
  std::vector<long> gaps;
  size_t i = 0;
  const std::string& text = *piece;
  while (i < text.size()) {
    size_t j = i;
    while (j < text.size() && !IsBlank(text[j])) ++j;
    words.push_back(text.substr(i, j - i));
    size_t k = j;
    while (k < text.size() && IsBlank(text[k])) ++k;
    if (k > j) gaps.push_back(static_cast<long>(k - j));
    i = k;
  }
  if (gaps.empty()) return;
  long need = width - columns;
  while (need > 0) {
    for (size_t g = gaps.size(); g-- > 0 && need > 0;) {
      long add = gaps[g] < need ? gaps[g] : need;
      gaps[g] += add;
      need -= add;
    }
  }
  std::string out;
  out.reserve(text.size() + static_cast<size_t>(width - columns));
  for (size_t w = 0; w < words.size(); ++w) {
    out += words[w];
    if (w < gaps.size()) out.append(static_cast<size_t>(gaps[w]), ' ');
  }
  // Copied, not swapped: *piece keeps its storage for the next piece.
  piece->assign(out);
}

// Stores in *rule the rule text repeated to width characters.
void MakeRulePiece(int width, std::string* rule) {
  rule->clear();
  const std::string& unit = Settings().RuleString;
  const size_t unitColumns = TextColumns(unit);
  // A rule of zero-width characters alone can never fill the cell.
  if (width <= 0 || unitColumns == 0) return;
  rule->reserve(static_cast<size_t>(width) + unit.size());
  for (size_t columns = 0; columns < static_cast<size_t>(width);
       columns += unitColumns) {
    *rule += unit;
  }
  rule->resize(FitColumns(*rule, static_cast<size_t>(width)));
}

// One cell line as TakeCellLine leaves it: Lead blanks, then Text.
struct CellPiece {
  std::string_view Text;  // a view of the cell text, or of the scratch string
  size_t Lead = 0;        // blanks that align Text
};

// Cuts the next cell line from text[*start, *end): up to a line break
// within the width (or right after it), else at the last blank within the
// width, else at the width.  *start (and *end, on the first call) move past
// what was taken, so a cell is worked through from the front without copying
// its remainder; the line, without blanks around it, is text[*pieceBegin,
// *pieceEnd).  mayBreak false tells that text holds no cell line break;
// kByteColumns that every byte of text is one column (always so without
// /UTF8), which spares the measuring of the cut.
template <bool kByteColumns>
inline void CutCellLine(std::string_view text, size_t* start, size_t* end,
                        int width, bool mayBreak, size_t* pieceBegin,
                        size_t* pieceEnd) {
  const char* data = text.data();
  size_t b = *start;
  size_t e = *end;
  while (b < e && IsBlank(data[b])) ++b;
  while (e > b && IsBlank(data[e - 1])) --e;
  // A width below 1 still takes one character, so every call makes progress.
  const size_t cut = width < 1 ? 1 : static_cast<size_t>(width);
  const size_t length = e - b;

  // What fits in the cell's width; a line break within it, or right after
  // it, ends the piece there.
  std::string_view remaining(data + b, length);
  const size_t fit =
      kByteColumns ? (length < cut ? length : cut) : FitColumns(remaining, cut);
  const size_t reach = length < fit + 1 ? length : fit + 1;
  const void* found = mayBreak && reach > 0
                          ? std::memchr(data + b, CellLineBreak, reach)
                          : nullptr;

  size_t last;  // end of the piece
  size_t rest;
  bool trimRest = true;
  if (found != nullptr) {
    last = static_cast<size_t>(static_cast<const char*>(found) - data);
    rest = last + 1;
  } else if (fit < length) {
    // The head: what fits, but at least one character, so that a
    // character wider than the cell still moves on.
    const size_t head =
        fit > 0 ? fit : (kByteColumns ? 1 : FirstCharLength(remaining));
    size_t blank = head;  // offset of the last blank in the head, plus one
    while (blank > 0 && !IsBlank(data[b + blank - 1])) --blank;
    if (blank > 0) {
      last = b + blank - 1;
      rest = b + blank;
    } else {
      last = b + head;
      rest = b + head;
      trimRest = false;
    }
  } else {
    last = e;
    rest = e;
  }
  if (trimRest) {
    while (rest < e && IsBlank(data[rest])) ++rest;
  }
  *start = rest;
  *end = e;
  // The piece begins at b, which is no blank unless the text is used up.
  while (last > b && IsBlank(data[last - 1])) --last;
  *pieceBegin = b < last ? b : last;
  *pieceEnd = last;
}

// True when a piece cut by CutCellLine goes out as it stands: left-aligned,
// no numeric alignment to look for, and no rule.
inline bool PieceStandsAsCut(std::string_view taken, int align,
                             int numericAlign) {
  return align == AlignLeft && numericAlign == AlignLeft &&
         !(taken.size() == 1 && taken[0] == CellRuleMark);
}

// Aligns a piece cut by CutCellLine within width: lastLine tells that it
// was the cell's last line (a justified cell's last line is left-aligned);
// numeric-looking text takes numericAlign; a piece that is only a cell rule
// becomes the rule text across width.  A rule or a justified line is put
// together in *scratch.
template <bool kByteColumns>
CellPiece AlignCellPiece(std::string_view taken, bool lastLine, int width,
                         int align, int numericAlign, std::string* scratch) {
  CellPiece piece;
  piece.Text = taken;
  bool rule = false;
  if (taken.size() == 1 && taken[0] == CellRuleMark) {
    if (Settings().RuleString.empty()) return CellPiece();
    MakeRulePiece(width, scratch);
    piece.Text = *scratch;
    rule = true;
  }
  if (lastLine && align == AlignJustify) align = AlignLeft;
  if (numericAlign != align && LooksNumeric(piece.Text)) align = numericAlign;
  if (align == AlignCenter || align == AlignRight) {
    // The rule text is the program's, not the cell's: it is measured.
    const size_t columns = kByteColumns && !rule ? piece.Text.size()
                                                 : TextColumns(piece.Text);
    long spare = width - static_cast<long>(columns);
    if (spare > 0) {
      piece.Lead = static_cast<size_t>(align == AlignCenter ? spare / 2 : spare);
    }
  } else if (align == AlignJustify) {
    if (piece.Text.data() != scratch->data()) scratch->assign(piece.Text);
    JustifyPiece(scratch, width);
    piece.Text = *scratch;
  }
  return piece;
}

// Takes the next cell line from text[*start, *end) (CutCellLine) and aligns
// it within width (AlignCellPiece).
template <bool kByteColumns>
CellPiece TakeCellLine(std::string_view text, size_t* start, size_t* end,
                       int width, int align, int numericAlign, bool mayBreak,
                       std::string* scratch) {
  size_t pieceBegin;
  size_t pieceEnd;
  CutCellLine<kByteColumns>(text, start, end, width, mayBreak, &pieceBegin,
                            &pieceEnd);
  std::string_view taken = text.substr(pieceBegin, pieceEnd - pieceBegin);
  return AlignCellPiece<kByteColumns>(taken, *start >= *end, width, align,
                                      numericAlign, scratch);
}

// Tidies a cell text before its row is written (blank lines squeezed): no
// trailing blanks, at most one empty line between two lines, and a text of
// nothing but one or two line breaks becomes empty.
void SqueezeCellText(std::string* text) {
  while (!text->empty() && IsBlank(text->back())) text->pop_back();
  static constexpr char kThreeBreaks[] = {CellLineBreak, CellLineBreak,
                                          CellLineBreak};
  size_t from = text->find(kThreeBreaks, 0, 3);
  if (from != std::string::npos) {
    size_t kept = from;
    int run = 0;
    for (size_t i = from; i < text->size(); ++i) {
      char ch = (*text)[i];
      run = (ch == CellLineBreak) ? run + 1 : 0;
      if (run <= 2) (*text)[kept++] = ch;
    }
    text->resize(kept);
  }
  if ((text->size() == 1 || text->size() == 2) &&
      text->find_first_not_of(CellLineBreak) == std::string::npos) {
    text->clear();
  }
}

// SqueezeCellText for the text of column c of the row: the view is only
// narrowed, unless a run of line breaks must go, which is done in the
// column's CellCopy.
void SqueezeRowCell(int c) {
  TableLayoutRecord& tl = TableLayout();
  std::string_view& text = tl.CellText[c];
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  if (tl.CellMayBreak[c]) {
    static constexpr char kThreeBreaks[] = {CellLineBreak, CellLineBreak,
                                            CellLineBreak};
    if (text.find(kThreeBreaks, 0, 3) != std::string_view::npos) {
      std::string& tidied = tl.SqueezeScratch;
      tidied.assign(text);
      SqueezeCellText(&tidied);
      // Copied, not swapped: each string keeps its own storage, so that
      // the next row needs no new one.
      tl.CellCopy[c].assign(tidied);
      text = tl.CellCopy[c];
    }
  }
  if ((text.size() == 1 || text.size() == 2) &&
      text.find_first_not_of(CellLineBreak) == std::string_view::npos) {
    text = std::string_view();
  }
}

// How piece fills width bytes of a line of size bytes from column on: its
// lead blanks, the bytes of its text that fit, and the blanks after them.
// All zero when column is past the end of the line.
struct PieceFit {
  size_t Lead = 0;
  size_t Copied = 0;
  size_t Trail = 0;
};

inline PieceFit FitPiece(const CellPiece& piece, size_t column, size_t width,
                  size_t size) {
  PieceFit fit;
  if (column >= size) return fit;
  const size_t filled = std::min(width, size - column);
  fit.Lead = std::min(piece.Lead, filled);
  fit.Copied = std::min(piece.Text.size(), filled - fit.Lead);
  fit.Trail = filled - fit.Lead - fit.Copied;
  return fit;
}

// Writes piece (its lead blanks and text), filled with blanks to width
// bytes and cut to them, over line[column, column + width), never past
// line[size - 1].  The byte form of PlacePiece.
void PlacePieceBytes(const CellPiece& piece, size_t column, size_t width,
                     char* line, size_t size) {
  const PieceFit fit = FitPiece(piece, column, width, size);
  if (fit.Lead + fit.Copied + fit.Trail == 0) return;
  char* at = line + column;
  std::memset(at, ' ', fit.Lead);
  // An empty piece may view nothing at all.
  if (fit.Copied > 0) std::memcpy(at + fit.Lead, piece.Text.data(), fit.Copied);
  std::memset(at + fit.Lead + fit.Copied, ' ', fit.Trail);
}


// Writes piece (its lead blanks and text), filled with blanks to width
// columns and cut to them, into line from the 1-based column pos on, never
// past the end of line.  *mark tells how far the pieces placed before it
// on the line reach (a fresh mark for a fresh line).
void PlacePiece(const CellPiece& piece, long pos, int width,
                std::string* line, ColumnMark* mark) {
  if (pos < 1 || width <= 0) return;
  const size_t column = static_cast<size_t>(pos - 1);
  if (Settings().Utf8) {
    std::string& joined = TableLayout().OverlayScratch;
    joined.assign(piece.Lead, ' ');
    joined.append(piece.Text);
    OverlayColumns(line, column, static_cast<size_t>(width), joined, mark);
    return;
  }
  PlacePieceBytes(piece, column, static_cast<size_t>(width), line->data(),
                  line->size());
}

// Starts a table line in TableLayout().PendingLines with the blanks that
// centre it on the page.  Returns where the line (its blanks) begins.
size_t BeginTableLine() {
  SettingsRecord& settings = Settings();
  TableLayoutRecord& tl = TableLayout();
  const size_t at = tl.PendingLines.size();
  if (tl.TableWidth < settings.PageWidth) {
    tl.PendingLines.append(
        static_cast<size_t>(HalfToEven(settings.PageWidth - tl.TableWidth)),
        ' ');
  }
  return at;
}

// Ends the table line that begins at at in TableLayout().PendingLines: its
// no-break spaces become blanks and the line end follows; with /DEBUG the
// waiting lines are written at once and the line is echoed on the console.
// mayHoldNoBreak false tells that the line is known to hold no no-break
// space.
void EndTableLine(size_t at, bool mayHoldNoBreak = true) {
  std::string& out = TableLayout().PendingLines;
  if (mayHoldNoBreak && HoldsNoBreakSpace(std::string_view(out).substr(at))) {
    std::string shown = out.substr(at);
    BlankNoBreakSpaces(&shown);
    out.replace(at, std::string::npos, shown);
  }
  if (!Settings().DebugOn) {
    out.append(FileLineEnd(OutputFile()));
    return;
  }
  std::string shown = out.substr(at);
  out.append(FileLineEnd(OutputFile()));
  WriteTableLines();
  PrintInColor(ShowBlanks(shown.substr(0, FitColumns(shown, 80))), 15);
  ConsoleWrite("\n");
}

// Adds one table line, centred on the page, to the lines waiting in
// TableLayout().PendingLines (see EndTableLine).
void AddTableLine(std::string_view line) {
  const size_t at = BeginTableLine();
  TableLayout().PendingLines.append(line);
  EndTableLine(at);
}

// The border line written after a row, or 0 for none.
int BorderRowAfter() {
  const TableLayoutRecord& tl = TableLayout();
  if (!tl.EdgeBorders) return 0;
  if (tl.FirstRowPending) return tl.LastRowPending ? 5 : 3;
  if (tl.LastRowPending) return 5;
  return tl.BodyBorderRow;
}

}  // namespace

std::string FormatCellLine(std::string* text, int width, int align,
                           int numericAlign) {
  size_t start = 0;
  size_t end = text->size();
  std::string scratch;
  CellPiece taken = TakeCellLine<false>(*text, &start, &end, width, align,
                                        numericAlign, true, &scratch);
  std::string piece(taken.Lead, ' ');
  piece.append(taken.Text);
  *text = text->substr(start, end - start);
  return piece;
}

namespace {

// Works out where the cells of a row go for the current column spans of
// columns 1..last: the same for every content line of the row, and for
// the following rows as long as their spans stay the same.  A column
// covered by a span to its left, or whose span is 0, gets no area.
void WorkOutAreas(int last) {
  TableLayoutRecord& tl = TableLayout();
  int spanWidth[MaxTableColumns + 1] = {};
  for (int c = 1; c <= last;) {
    int span = tl.ColumnSpan[c];
    if (span == 1) {
      spanWidth[c] = tl.ColumnWidth[c];
      ++c;
    } else if (span > 1) {
      int width = 0;
      for (int k = c; k <= c + span - 1 && k <= last; ++k) {
        width += tl.ColumnWidth[k];
      }
      spanWidth[c] = width;
      c += span;
    } else {
      ++c;
    }
  }
  const int padding = TableBarPadding();
  const bool none = TableBorderIsNone();
  const int allowance = none ? 2 * padding : 2 * padding + 1;
  const std::string& background = tl.BorderLines[1];
  const size_t centring = tl.CentredLines[1].size() - background.size();
  tl.AreaCount = 0;
  tl.AreasClean = true;
  long pos = padding + 2;
  for (int c = 1; c <= last; ++c) {
    if (spanWidth[c] <= 0) continue;
    int width = spanWidth[c] - allowance;
    if (c == tl.FirstColumn) {
      if (!none) --width;
      if (width < 1) width = 1;
    }
    if (width < 0) width = 0;
    // An area that is all blanks in the background needs only its text
    // copied (where the line is put together byte by byte).
    bool clean = false;
    if (pos >= 1 && width > 0 &&
        static_cast<size_t>(pos - 1) < background.size()) {
      size_t from = static_cast<size_t>(pos - 1);
      size_t to = std::min(from + static_cast<size_t>(width), background.size());
      const char* bytes = background.data();
      clean = true;
      for (size_t i = from; i < to; ++i) {
        if (!IsBlank(bytes[i])) {
          clean = false;
          break;
        }
      }
    }
    TableLayoutRecord::CellArea& area = tl.Areas[tl.AreaCount++];
    area.Column = c;
    area.Pos = pos;
    area.Width = width;
    area.Clean = clean;
    tl.AreasClean = tl.AreasClean && clean;
    area.Placed = pos >= 1 && width > 0;
    area.Offset = area.Placed ? static_cast<size_t>(pos - 1) : 0;
    area.Room = area.Offset < background.size()
                    ? std::min(static_cast<size_t>(width),
                               background.size() - area.Offset)
                    : 0;
    area.Cut = width < 1 ? 1 : static_cast<size_t>(width);
    area.LineOffset = centring + area.Offset;
    pos += width + allowance;
  }
  tl.AreaLast = last;
  std::memcpy(tl.AreaSpans + 1, tl.ColumnSpan + 1,
              static_cast<size_t>(last) * sizeof(int));
  std::memcpy(tl.AreaWidths + 1, tl.ColumnWidth + 1,
              static_cast<size_t>(last) * sizeof(int));
  tl.AreaFirstColumn = tl.FirstColumn;
  tl.AreaPadding = padding;
  tl.AreaNone = none;
}

// True when the areas worked out last fit the spans of columns 1..last.
bool AreasFit(int last) {
  const TableLayoutRecord& tl = TableLayout();
  if (tl.AreaLast != last) return false;
  // Few columns: a library call would cost more than the compare.
  for (int c = 1; c <= last; ++c) {
    if (tl.AreaSpans[c] != tl.ColumnSpan[c]) return false;
  }
  return true;
}

// Adds line row (1..5) of the table, centred, to the lines waiting, where
// it is to be ended by EndTableLine.
void AddCentredLineSlowly(int row) {
  TableLayoutRecord& tl = TableLayout();
  std::string& out = tl.PendingLines;
  const size_t at = out.size();
  out.append(tl.CentredLines[row - 1]);
  EndTableLine(at);
}

// Adds line row (1..5) of the table, centred, to the lines waiting (see
// EndTableLine).
inline void AddCentredLine(int row) {
  TableLayoutRecord& tl = TableLayout();
  if (tl.EndedLinesReady && !Settings().DebugOn) {
    tl.PendingLines.append(tl.EndedLines[row - 1]);
    return;
  }
  AddCentredLineSlowly(row);
}

// The row's cell texts as the content lines take them, one per text area
// (TableLayout().Areas).
struct LiveCell {
  const char* Data;  // the cell text
  size_t Start;      // what is left of it (no blank at its front, unless
                     // the cell may break)
  size_t End;
  const TableLayoutRecord::CellArea* Area;
  size_t Cut;        // bytes a line of the area takes at most (1 or more)
  size_t Offset;     // the area's first byte in the line
  size_t Room;       // bytes of the area within the line
  int Align;
  bool MayBreak;
  bool Copied;       // a line cut from the text goes out as it stands,
                     // copied to a background of blanks
};

// One past the last blank of p[0, size), or 0 when it holds none.  Eight
// bytes are looked at in a step.
inline size_t LastBlankEnd(const char* p, size_t size) {
  size_t i = size;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  constexpr uint64_t kBlanks = 0x2020202020202020ULL;
  while (i >= 8) {
    uint64_t word;
    std::memcpy(&word, p + i - 8, 8);
    const uint64_t x = word ^ kBlanks;
    // The high bit of every byte that is a blank, and of no other.
    const uint64_t blanks = ~(((x & kLow7) + kLow7) | x | kLow7);
    if (blanks != 0) {
      return i - 8 + static_cast<size_t>((63 - __builtin_clzll(blanks)) >> 3) + 1;
    }
    i -= 8;
  }
#endif
  while (i > 0 && !IsBlank(p[i - 1])) --i;
  return i;
}

// Cuts the next line from a cell text that holds no line break and no
// blank at either end of what is left, when what is left is longer than
// the area (the rest of CutCellLine): at the last blank within the area,
// else at the area's width.  Returns the bytes of the line, which begins at
// cell->Start; cell->Start moves past it and the blanks after it.
inline size_t CutPlainWrappedLine(LiveCell* cell) {
  const char* p = cell->Data + cell->Start;
  const size_t blank = LastBlankEnd(p, cell->Cut);
  size_t last;
  size_t next;
  if (blank > 0) {
    last = blank - 1;
    next = blank;
    while (last > 0 && IsBlank(p[last - 1])) --last;
  } else {
    last = cell->Cut;
    next = last;
  }
  // What is left ends in a byte that is no blank, so this stops before it.
  while (IsBlank(p[next])) ++next;
  cell->Start += next;
  return last;
}

// CutCellLine for a text that holds no line break and no blank at either
// end of what is left: the piece is data[*begin, *end), and cell->Start
// moves past it and the blanks after it.
inline void CutPlainCellLine(LiveCell* cell, size_t* begin, size_t* end) {
  *begin = cell->Start;
  if (cell->End - cell->Start <= cell->Cut) {
    *end = cell->End;
    cell->Start = cell->End;
    return;
  }
  *end = *begin + CutPlainWrappedLine(cell);
}

// Places a piece that does not go out as it was cut (aligned, numeric, a
// rule, or on a background that is not all blanks) into the line text of
// lineBytes bytes.  Returns true when the piece is a rule, which may bring
// a no-break space.
bool PlaceAlignedPiece(const LiveCell& cell, std::string_view taken,
                       int numeric, char* text, size_t lineBytes) {
  TableLayoutRecord& tl = TableLayout();
  const TableLayoutRecord::CellArea& area = *cell.Area;
  bool ruled = false;
  CellPiece piece;
  piece.Text = taken;
  if (!PieceStandsAsCut(taken, cell.Align, numeric)) {
    piece = AlignCellPiece<true>(taken, cell.Start >= cell.End, area.Width,
                                 cell.Align, numeric, &tl.PieceScratch);
    // Only a rule, the program's own text, can bring a no-break space.
    if (piece.Text.data() == tl.PieceScratch.data()) ruled = true;
  }
  if (area.Clean) {
    // Blanks only in the background: the text after its lead blanks.
    const size_t lead = std::min(piece.Lead, area.Room);
    const size_t copied = std::min(piece.Text.size(), area.Room - lead);
    CopyShortRun(text + area.Offset + lead, piece.Text.data(), copied);
  } else if (area.Placed) {
    PlacePieceBytes(piece, area.Offset, static_cast<size_t>(area.Width), text,
                    lineBytes);
  }
  return ruled;
}

// Places a piece that does not go out as it was cut (aligned, numeric or a
// rule) into a text area that holds only blanks in the background; text is
// where the line's background begins.  lastLine tells that the piece is the
// cell's last line.
[[gnu::noinline]] void PlaceCleanPiece(const TableLayoutRecord::CellArea& area,
                                       std::string_view taken, bool lastLine,
                                       int align, int numeric, char* text) {
  const CellPiece piece =
      AlignCellPiece<true>(taken, lastLine, area.Width, align, numeric,
                           &TableLayout().PieceScratch);
  const size_t lead = std::min(piece.Lead, area.Room);
  const size_t copied = std::min(piece.Text.size(), area.Room - lead);
  CopyShortRun(text + area.Offset + lead, piece.Text.data(), copied);
}

// Puts the content lines of the current row together cell by cell, where
// every column is a byte, every text area holds only blanks in the
// background and the lines are added with their line ends (no /DEBUG): all
// the lines of a row have the same length, so the k-th line of a cell goes
// to a place known in advance, and a line is added (a copy of the
// background) when the first cell reaches it.  The areas do not overlap,
// so the lines come out as when they are put together one by one.  No
// no-break space can come up here: under /UTF8 the cell texts, the
// background and the rule text are all plain ASCII on this path.
// textOf(a, &mayBreak) gives the text of area a (in column order) and
// whether it may hold a line break.
template <typename TextOf>
void AddContentLinesByCell(TextOf textOf) {
  TableLayoutRecord& tl = TableLayout();
  std::string& out = tl.PendingLines;
  const std::string& startLine = tl.EndedLines[1];
  const size_t lineSize = startLine.size();
  const size_t rowAt = out.size();
  // The row's lines so far: out[rowAt, rowEnd).
  size_t rowEnd = rowAt;
  const int count = tl.AreaCount;
  const bool numericLeft = tl.NumericAlign == AlignLeft;
  for (int a = 0; a < count; ++a) {
    const TableLayoutRecord::CellArea& area = tl.Areas[a];
    const int c = area.Column;
    bool mayBreak = false;
    const std::string_view text = textOf(a, &mayBreak);
    const char* data = text.data();
    size_t end = text.size();
    // Blanks at the end never reach a line (CutCellLine drops them).
    while (end > 0 && IsBlank(data[end - 1])) --end;
    // An empty cell adds nothing to any line.
    if (end == 0) continue;
    const int align = tl.ColumnAlign[c];
    const size_t room = area.Room;
    // Only the row's first piece takes NumericAlign.
    const int firstNumeric = a == 0 ? tl.NumericAlign : align;
    // Where the cell's next line goes in out.
    size_t at = rowAt + area.LineOffset;
    if (!mayBreak && align == AlignLeft && (a != 0 || numericLeft)) {
      // Left-aligned text without line breaks: each line is cut at the last
      // blank within the area (or at its width) and copied.
      const size_t cut = area.Cut;
      size_t start = 0;
      while (IsBlank(data[start])) ++start;
      const char* p = data + start;
      size_t left = end - start;
      for (;;) {
        size_t taken = left;
        size_t next = left;
        if (left > cut) {
          const size_t blank = LastBlankEnd(p, cut);
          if (blank > 0) {
            // p[0] is no blank, so this stops before it.
            taken = blank - 1;
            while (IsBlank(p[taken - 1])) --taken;
            next = blank;
          } else {
            taken = cut;
            next = cut;
          }
          // What is left ends in a byte that is no blank.
          while (IsBlank(p[next])) ++next;
        }
        if (at >= rowEnd) {
          out.append(startLine);
          rowEnd += lineSize;
        }
        if (taken == 1 && p[0] == CellRuleMark) {
          PlaceCleanPiece(area, std::string_view(p, 1), next == left, align,
                          at - area.LineOffset == rowAt ? firstNumeric : align,
                          out.data() + at - area.Offset);
        } else {
          CopyShortRun(out.data() + at, p, std::min(taken, room));
        }
        at += lineSize;
        if (next == left) break;
        p += next;
        left -= next;
      }
      continue;
    }
    LiveCell cell;
    cell.Data = data;
    cell.Start = 0;
    cell.End = end;
    cell.Area = &area;
    cell.Cut = area.Cut;
    cell.MayBreak = mayBreak;
    if (!cell.MayBreak) {
      while (IsBlank(data[cell.Start])) ++cell.Start;
    }
    int numeric = firstNumeric;
    do {
      size_t pieceBegin = cell.Start;
      size_t pieceEnd;
      if (cell.MayBreak) {
        CutCellLine<true>(std::string_view(data, cell.End), &cell.Start,
                          &cell.End, area.Width, true, &pieceBegin, &pieceEnd);
      } else {
        CutPlainCellLine(&cell, &pieceBegin, &pieceEnd);
      }
      if (at >= rowEnd) {
        out.append(startLine);
        rowEnd += lineSize;
      }
      const std::string_view taken(data + pieceBegin, pieceEnd - pieceBegin);
      if (PieceStandsAsCut(taken, align, numeric)) {
        CopyShortRun(out.data() + at, taken.data(),
                     std::min(taken.size(), room));
      } else {
        PlaceCleanPiece(area, taken, cell.Start >= cell.End, align, numeric,
                        out.data() + at - area.Offset);
      }
      numeric = align;
      at += lineSize;
    } while (cell.Start < cell.End);
  }
  // A row with text only outside the areas still gets one line.
  if (rowEnd == rowAt) out.append(startLine);
}

// Puts the content lines of the current row together where every column is
// a byte, each in its place in TableLayout().PendingLines: the centred
// background, then every cell's next line copied over it.  The cell texts
// are left holding what the lines did not take (nothing).
void AddByteContentLines() {
  TableLayoutRecord& tl = TableLayout();
  std::string& out = tl.PendingLines;
  const size_t lineBytes = tl.BorderLines[1].size();
  // Without /DEBUG a line is added with its line end at once.
  const bool ended = tl.EndedLinesReady && !Settings().DebugOn;
  if (ended && tl.AreasClean) {
    AddContentLinesByCell([&](int a, bool* mayBreak) {
      const int c = tl.Areas[a].Column;
      *mayBreak = tl.CellMayBreak[c];
      // The lines take the whole text.
      const std::string_view text = tl.CellText[c];
      tl.CellText[c] = std::string_view();
      return text;
    });
    return;
  }
  const std::string& startLine = ended ? tl.EndedLines[1] : tl.CentredLines[1];
  const size_t textAt = tl.CentredLines[1].size() - lineBytes;
  const size_t lineEndBytes = tl.EndedLines[1].size() - tl.CentredLines[1].size();
  LiveCell live[MaxTableColumns];
  const int count = tl.AreaCount;
  // Most rows hold only left-aligned text without line breaks on blank
  // areas: every line of theirs is cut and copied.
  bool plain = tl.NumericAlign == AlignLeft;
  for (int a = 0; a < count; ++a) {
    const TableLayoutRecord::CellArea& area = tl.Areas[a];
    const int c = area.Column;
    LiveCell& cell = live[a];
    cell.Data = tl.CellText[c].data();
    cell.Start = 0;
    cell.End = tl.CellText[c].size();
    // Blanks at the end never reach a line (CutCellLine drops them).
    while (cell.End > 0 && IsBlank(cell.Data[cell.End - 1])) --cell.End;
    cell.Area = &area;
    cell.Cut = area.Width < 1 ? 1 : static_cast<size_t>(area.Width);
    cell.Offset = area.Offset;
    cell.Room = area.Room;
    cell.Align = tl.ColumnAlign[c];
    cell.MayBreak = tl.CellMayBreak[c];
    if (!cell.MayBreak) {
      while (cell.Start < cell.End && IsBlank(cell.Data[cell.Start])) {
        ++cell.Start;
      }
    }
    cell.Copied = area.Clean && cell.Align == AlignLeft;
    plain = plain && cell.Copied && !cell.MayBreak;
  }
  // The row's first piece takes NumericAlign.
  const bool firstCopied =
      count > 0 && live[0].Copied && tl.NumericAlign == AlignLeft;
  bool firstLine = true;
  bool rest = true;
  while (rest) {
    const size_t lineAt = out.size();
    out.append(startLine);
    char* text = out.data() + lineAt + textAt;
    bool ruled = false;
    rest = false;
    if (plain) {
      for (int a = 0; a < count; ++a) {
        LiveCell& cell = live[a];
        const size_t from = cell.Start;
        const size_t left = cell.End - from;
        if (left == 0) continue;
        size_t taken = left;
        if (left <= cell.Cut) {
          cell.Start = cell.End;
        } else {
          taken = CutPlainWrappedLine(&cell);
          rest = true;
        }
        const char* piece = cell.Data + from;
        if (taken == 1 && piece[0] == CellRuleMark) {
          const int numeric =
              a == 0 && firstLine ? tl.NumericAlign : cell.Align;
          ruled = PlaceAlignedPiece(cell, std::string_view(piece, 1), numeric,
                                    text, lineBytes) ||
                  ruled;
          continue;
        }
        CopyShortRun(text + cell.Offset, piece, std::min(taken, cell.Room));
      }
    } else {
      for (int a = 0; a < count; ++a) {
        LiveCell& cell = live[a];
        const bool first = a == 0 && firstLine;
        const char* data = cell.Data;
        size_t pieceBegin = cell.Start;
        size_t pieceEnd;
        if (cell.MayBreak) {
          CutCellLine<true>(std::string_view(data, cell.End), &cell.Start,
                            &cell.End, cell.Area->Width, true, &pieceBegin,
                            &pieceEnd);
        } else {
          CutPlainCellLine(&cell, &pieceBegin, &pieceEnd);
        }
        if (cell.Start < cell.End) rest = true;
        const std::string_view taken(data + pieceBegin, pieceEnd - pieceBegin);
        const bool isRule = taken.size() == 1 && taken[0] == CellRuleMark;
        if ((first ? firstCopied : cell.Copied) && !isRule) {
          CopyShortRun(text + cell.Offset, taken.data(),
                    std::min(taken.size(), cell.Room));
          continue;
        }
        const int numeric = first ? tl.NumericAlign : cell.Align;
        ruled = PlaceAlignedPiece(cell, taken, numeric, text, lineBytes) ||
                ruled;
      }
    }
    firstLine = false;
    if (!ended) {
      EndTableLine(lineAt, ruled);
    } else if (ruled) {
      // The line end is in place already: a line that holds a no-break
      // space is put together again.
      const size_t shownBytes = out.size() - lineAt - lineEndBytes;
      if (HoldsNoBreakSpace(std::string_view(out).substr(lineAt, shownBytes))) {
        std::string shown = out.substr(lineAt, shownBytes);
        BlankNoBreakSpaces(&shown);
        shown.append(out, lineAt + shownBytes, lineEndBytes);
        out.replace(lineAt, std::string::npos, shown);
      }
    }
  }
  for (int a = 0; a < count; ++a) {
    const LiveCell& cell = live[a];
    tl.CellText[tl.Areas[a].Column] =
        std::string_view(cell.Data + cell.Start, cell.End - cell.Start);
  }
}

// The same where a column may take several bytes (under /UTF8): each line
// is put together in LineScratch, column by column.
void AddColumnContentLines(bool byteColumns) {
  TableLayoutRecord& tl = TableLayout();
  std::string& line = tl.LineScratch;
  const bool written = tl.BorderTemplate.size() > 1;
  size_t start[MaxTableColumns + 1];
  size_t end[MaxTableColumns + 1];
  for (int a = 0; a < tl.AreaCount; ++a) {
    const int c = tl.Areas[a].Column;
    start[c] = 0;
    end[c] = tl.CellText[c].size();
  }
  bool first = true;
  bool rest = true;
  while (rest) {
    line.assign(tl.BorderLines[1]);
    ColumnMark placed;
    for (int a = 0; a < tl.AreaCount; ++a) {
      const TableLayoutRecord::CellArea& area = tl.Areas[a];
      const int c = area.Column;
      const int numeric = first ? tl.NumericAlign : tl.ColumnAlign[c];
      first = false;
      CellPiece piece =
          byteColumns
              ? TakeCellLine<true>(tl.CellText[c], &start[c], &end[c],
                                   area.Width, tl.ColumnAlign[c], numeric,
                                   tl.CellMayBreak[c], &tl.PieceScratch)
              : TakeCellLine<false>(tl.CellText[c], &start[c], &end[c],
                                    area.Width, tl.ColumnAlign[c], numeric,
                                    tl.CellMayBreak[c], &tl.PieceScratch);
      PlacePiece(piece, area.Pos, area.Width, &line, &placed);
    }
    rest = false;
    if (written) {
      AddTableLine(line);
      for (int a = 0; a < tl.AreaCount; ++a) {
        const int c = tl.Areas[a].Column;
        if (start[c] < end[c]) rest = true;
      }
    }
  }
  for (int a = 0; a < tl.AreaCount; ++a) {
    const int c = tl.Areas[a].Column;
    tl.CellText[c] = tl.CellText[c].substr(start[c], end[c] - start[c]);
  }
}

// Empties the text of column c for a new row.
void ClearRowCell(int c) {
  TableLayoutRecord& tl = TableLayout();
  tl.CellText[c] = std::string_view();
  tl.CellMayBreak[c] = false;
  tl.CellByteColumns[c] = true;
}

// Makes text (tab-expanded) the text of column c in the row being gathered.
// copy tells that text must be copied, as it will not outlive the next
// record read.
void SetRowCell(int c, std::string_view text, bool tabFree, bool copy) {
  TableLayoutRecord& tl = TableLayout();
  if (!tabFree) {
    tl.CellText[c] = ExpandedCellText(text, &tl.CellCopy[c]);
  } else if (copy) {
    tl.CellCopy[c].assign(text);
    tl.CellText[c] = tl.CellCopy[c];
  } else {
    tl.CellText[c] = text;
  }
}

// Starts a row in the output pass when the record of column c (rowStart:
// first stored in its row) begins one: writes the row gathered so far.
void StartOutputRow(int c, bool rowStart, int last) {
  TableLayoutRecord& tl = TableLayout();
  if (c != 1 && !rowStart) return;
  if (tl.RowsStarted > 1) EmitTableRow();
  if (tl.RowsStarted < kRowsStartedCap) ++tl.RowsStarted;
  for (int k = 1; k <= last; ++k) ClearRowCell(k);
}

// Lines gathered in TableLayout().PendingLines before they are written: a
// few rows, little beside the output file's buffer, which then still goes
// out in blocks as full as when every row is written by itself.
constexpr size_t kPendingBytes = 1024;

// Makes the centred lines of the table, with the output file's line end,
// ready to be added in one piece (TableLayout().EndedLines).
void PrepareEndedLines() {
  TableLayoutRecord& tl = TableLayout();
  const std::string_view lineEnd = FileLineEnd(OutputFile());
  tl.EndedLinesReady = true;
  for (int row = 0; row < 5; ++row) {
    tl.EndedLines[row] = tl.CentredLines[row];
    tl.EndedLines[row] += lineEnd;
    // A line whose no-break spaces are to become blanks goes the long way.
    if (HoldsNoBreakSpace(tl.CentredLines[row])) tl.EndedLinesReady = false;
  }
}

// The text of a kept cell.
inline std::string_view KeptText(const KeptTable& kept, const KeptCell& cell) {
  return std::string_view(kept.Text + cell.Offset, cell.Length);
}

// True when a kept cell can be written straight from where it is kept, as
// part of a row whose cells so far end at column previous: its column
// comes after it (no cell of the row replaces another), its text holds no
// tab and no line break, and under /UTF8 it is plain ASCII.
inline bool KeptCellGoesStraight(const KeptCell& cell, int previous) {
  return cell.Column > previous && cell.TabFree && !cell.MayBreak &&
         (cell.ByteColumns || !Settings().Utf8);
}

// Makes the kept cell the text of its column in the row being gathered in
// TableLayout (CellText and friends).
void SetRowCellFromKept(const KeptTable& kept, const KeptCell& cell) {
  TableLayoutRecord& tl = TableLayout();
  const int c = cell.Column;
  SetRowCell(c, KeptText(kept, cell), cell.TabFree, false);
  tl.CellMayBreak[c] = cell.MayBreak;
  tl.CellByteColumns[c] = cell.ByteColumns;
}

// True when text has something left once squeezing (with squeeze) has
// dropped its trailing blanks: the row it is in is written.
inline bool KeptTextCounts(std::string_view text, bool squeeze) {
  if (text.empty()) return false;
  if (!squeeze || !IsBlank(text.back())) return true;
  return text.find_first_not_of(' ') != std::string_view::npos;
}

// EmitTableRow for a row whose cells (kept cells begin..end, each of which
// KeptCellGoesStraight) were not gathered into TableLayout().CellText: their
// alignments and spans are in place, every other column of the row is
// empty.  Writes exactly what EmitTableRow would.
void EmitKeptRow(const KeptTable& kept, size_t begin, size_t end) {
  TableLayoutRecord& tl = TableLayout();
  int last = tl.LastColumn;
  if (last > MaxTableColumns) last = MaxTableColumns;
  if (last < 0) last = 0;
  const bool squeeze = Settings().SqueezeSpaces;
  bool rest = false;
  for (size_t i = begin; i < end && !rest; ++i) {
    const KeptCell& cell = kept.Cells[i];
    if (cell.Column < 1 || cell.Column > last) continue;
    rest = KeptTextCounts(KeptText(kept, cell), squeeze);
  }
  if (!rest && squeeze) return;
  if (tl.FirstRowPending) AddCentredLine(1);
  if (!AreasFit(last)) WorkOutAreas(last);
  if (rest) {
    if (tl.AreasClean) {
      // The areas and the cells both go by column.
      size_t next = begin;
      AddContentLinesByCell([&](int a, bool* mayBreak) {
        const int c = tl.Areas[a].Column;
        *mayBreak = false;
        // Cells of no column 1..50 are passed over.
        while (next < end && (kept.Cells[next].Column < c ||
                              kept.Cells[next].Column > MaxTableColumns)) {
          ++next;
        }
        if (next < end && kept.Cells[next].Column == c) {
          return KeptText(kept, kept.Cells[next]);
        }
        return std::string_view();
      });
    } else {
      // Text areas with bars in them: the row is gathered and written line
      // by line.
      for (int k = 1; k <= last; ++k) ClearRowCell(k);
      for (size_t i = begin; i < end; ++i) {
        const KeptCell& cell = kept.Cells[i];
        if (cell.Column < 1 || cell.Column > last) continue;
        std::string_view text = KeptText(kept, cell);
        if (squeeze) {
          while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
        }
        tl.CellText[cell.Column] = text;
      }
      AddByteContentLines();
    }
  }
  int border = BorderRowAfter();
  if (border != 0) AddCentredLine(border);
  tl.FirstRowPending = false;
  if (tl.PendingLines.size() >= kPendingBytes) WriteTableLines();
}

// The output pass over the cells kept in memory.  Where the table's lines
// are added with their line ends and every column is a byte, a row whose
// cells all KeptCellGoesStraight is written from where they are kept;
// any other row is gathered in TableLayout and written by EmitTableRow.  A
// row is written when the next one starts (after that cell's Esc poll), and
// the last one at the end, as with the table file.
void WriteKeptRows(const KeptTable& kept, int last) {
  TableLayoutRecord& layout = TableLayout();
  SettingsRecord& settings = Settings();
  TableLayoutRecord& tl = layout;
  const bool straight = tl.EndedLinesReady && !settings.DebugOn &&
                        tl.BorderTemplate.size() > 1 &&
                        (!settings.Utf8 || tl.BackgroundAscii);
  // The row being gathered: straight from kept cells rowBegin..(the cell
  // read last), or in layout.
  bool rowStraight = false;
  size_t rowBegin = 0;
  int previous = 0;  // highest column of the straight row so far
  for (size_t i = 0; i < kept.Count; ++i) {
    const KeptCell& cell = kept.Cells[i];
    const int c = cell.Column;
    if (c < 1 || c > MaxTableColumns) continue;
    CheckTableEscape();
    if (c == 1 || cell.RowStart) {
      if (tl.RowsStarted > 1) {
        if (rowStraight) {
          EmitKeptRow(kept, rowBegin, i);
        } else {
          EmitTableRow();
        }
      }
      if (tl.RowsStarted < kRowsStartedCap) ++tl.RowsStarted;
      rowStraight = straight && KeptCellGoesStraight(cell, 0);
      if (rowStraight) {
        rowBegin = i;
        previous = c;
      } else {
        for (int k = 1; k <= last; ++k) ClearRowCell(k);
        SetRowCellFromKept(kept, cell);
      }
    } else if (rowStraight && KeptCellGoesStraight(cell, previous)) {
      previous = c;
    } else {
      if (rowStraight) {
        // The row is gathered after all: its cells so far go first.
        rowStraight = false;
        for (int k = 1; k <= last; ++k) ClearRowCell(k);
        for (size_t j = rowBegin; j < i; ++j) {
          const KeptCell& earlier = kept.Cells[j];
          if (earlier.Column < 1 || earlier.Column > MaxTableColumns) continue;
          SetRowCellFromKept(kept, earlier);
        }
      }
      SetRowCellFromKept(kept, cell);
    }
    tl.ColumnAlign[c] = cell.Align;
    tl.ColumnSpan[c] = cell.ColSpan;
  }
  tl.LastRowPending = true;
  if (rowStraight) {
    EmitKeptRow(kept, rowBegin, kept.Count);
  } else {
    EmitTableRow();
  }
}

}  // namespace

void EmitTableRow() {
  SettingsRecord& settings = Settings();
  TableLayoutRecord& tl = TableLayout();
  int last = tl.LastColumn;
  if (last > MaxTableColumns) last = MaxTableColumns;
  if (last < 0) last = 0;
  // Where every column is a byte (always without /UTF8, and under /UTF8 in
  // a row whose background and cell texts are all plain ASCII), a content
  // line is put together where it is to be written.
  bool byteColumns = true;
  const bool squeeze = settings.SqueezeSpaces;
  bool rest = false;
  if (squeeze) {
    for (int c = 1; c <= last; ++c) {
      std::string_view& text = tl.CellText[c];
      if (text.empty()) continue;
      // A text without line breaks that ends in no blank stays as it is.
      if (tl.CellMayBreak[c] || IsBlank(text.back())) SqueezeRowCell(c);
      if (!text.empty()) rest = true;
    }
  } else {
    for (int c = 1; c <= last; ++c) {
      if (!tl.CellText[c].empty()) rest = true;
    }
  }
  if (settings.Utf8) {
    for (int c = 1; c <= last; ++c) {
      byteColumns = byteColumns && tl.CellByteColumns[c];
    }
    if (!tl.BackgroundAscii) byteColumns = false;
  }
  if (!rest && squeeze) return;
  if (tl.FirstRowPending) AddCentredLine(1);
  if (!AreasFit(last)) WorkOutAreas(last);

  if (rest) {
    if (byteColumns && tl.BorderTemplate.size() > 1) {
      AddByteContentLines();
    } else {
      AddColumnContentLines(byteColumns);
    }
  }

  int border = BorderRowAfter();
  if (border != 0) AddCentredLine(border);
  tl.FirstRowPending = false;
  if (tl.PendingLines.size() >= kPendingBytes) WriteTableLines();
}

void WriteTableRows(const std::string& tableFile) {
  TableLayoutRecord& tl = TableLayout();
  tl.RowsStarted = 1;
  tl.FirstRowPending = true;
  tl.LastRowPending = false;
  BuildBorderLines();
  PrepareEndedLines();
  for (int c = 0; c <= MaxTableColumns; ++c) ClearRowCell(c);
  int last = tl.LastColumn > MaxTableColumns ? MaxTableColumns : tl.LastColumn;
  KeptTable kept;
  if (KeptTableCells(tableFile, &kept)) {
    // The kept cells are read where they stand.
    WriteKeptRows(kept, last);
    WriteTableLines();
    return;
  } else {
    TableReader reader;
    if (!OpenTableReader(tableFile, &reader)) return;
    TableRecord record;
    while (ReadTableRecord(&reader, &record)) {
      CheckTableEscape();
      const int c = record.Column;
      StartOutputRow(c, record.RowStart, last);
      SetRowCell(c, record.Text,
                 std::memchr(record.Text.data(), '\t', record.Text.size()) ==
                     nullptr,
                 true);
      const std::string_view text = tl.CellText[c];
      tl.CellMayBreak[c] =
          std::memchr(text.data(), CellLineBreak, text.size()) != nullptr;
      tl.CellByteColumns[c] = !Settings().Utf8 || IsAsciiText(text);
      tl.ColumnAlign[c] = record.Align;
      tl.ColumnSpan[c] = record.ColSpan;
    }
    CloseTableReader(&reader);
  }
  tl.LastRowPending = true;
  EmitTableRow();
  WriteTableLines();
}

void WriteTableLine(const std::string& line) {
  AddTableLine(line);
  WriteTableLines();
}

void WriteTableLines() {
  std::string& out = TableLayout().PendingLines;
  if (out.empty()) return;
  if (OutputFile() != nullptr) WriteFileBytes(OutputFile(), out.data(), out.size());
  out.clear();
}

void WriteCellTextPlain(std::string_view text) {
  RenderStateRecord& rs = RenderState();
  size_t from = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char ch = text[i];
    if (ch != CellLineBreak && ch != CellRuleMark) continue;
    ClearLineBuffer();
    rs.LineBuffer.append(text.substr(from, i - from));
    rs.LinePrefixed = false;
    if (ch == CellLineBreak) {
      EndLine(EndMode::Break, true);
    } else {
      EndLine(EndMode::Plain, false);
      WriteLine(Settings().RuleString);
    }
    from = i + 1;
  }
  if (text.find_first_not_of(' ', from) == std::string_view::npos) return;
  ClearLineBuffer();
  rs.LineBuffer.append(text.substr(from));
  rs.LinePrefixed = false;
  EndLine(EndMode::Break, true);
}

void DumpTablePlain(const std::string& tableFile) {
  RenderState().InTable = false;
  if (!TableFileReadable()) return;
  TableReader reader;
  if (!OpenTableReader(tableFile, &reader)) {
    NoteTableFileUnreadable();
    return;
  }
  TableRecord record;
  while (ReadTableRecord(&reader, &record)) WriteCellTextPlain(record.Text);
  CloseTableReader(&reader);
}
