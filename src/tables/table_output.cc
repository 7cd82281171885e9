// Table output: reads the table's cells a second time (from memory or from
// the table file), gathers them into rows and writes every row as content
// lines on the table's bar-and-blank background followed by its border line,
// each row's lines in one piece; also writes abandoned tables as plain
// lines.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "config/config.h"
#include "diag/diag.h"
#include "files/files.h"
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
  piece->swap(out);
}

// The rule text repeated to width characters.
std::string RulePiece(int width) {
  std::string rule;
  const std::string& unit = Settings.RuleString;
  const size_t unitColumns = TextColumns(unit);
  // A rule of zero-width characters alone can never fill the cell.
  if (width <= 0 || unitColumns == 0) return rule;
  rule.reserve(static_cast<size_t>(width) + unit.size());
  for (size_t columns = 0; columns < static_cast<size_t>(width);
       columns += unitColumns) {
    rule += unit;
  }
  rule.resize(FitColumns(rule, static_cast<size_t>(width)));
  return rule;
}

// One cell line as TakeCellLine leaves it: Lead blanks, then Text.
struct CellPiece {
  std::string_view Text;  // a view of the cell text, or of the scratch string
  size_t Lead = 0;        // blanks that align Text
};

// Takes the next cell line from text[*start, *end) and aligns it within
// width; *start (and *end, on the first call) move past what was taken, so a
// cell is worked through from the front without copying its remainder.  A
// rule or a justified line is put together in *scratch.  mayBreak false
// tells that text holds no cell line break.
CellPiece TakeCellLine(std::string_view text, size_t* start, size_t* end,
                       int width, int align, int numericAlign, bool mayBreak,
                       std::string* scratch) {
  size_t b = *start;
  size_t e = *end;
  while (b < e && IsBlank(text[b])) ++b;
  while (e > b && IsBlank(text[e - 1])) --e;
  // A width below 1 still takes one character, so every call makes progress.
  size_t cut = width < 1 ? 1 : static_cast<size_t>(width);
  size_t length = e - b;

  // What fits in the cell's width; a line break within it, or right after
  // it, ends the piece there.
  std::string_view remaining = text.substr(b, length);
  const size_t fit = FitColumns(remaining, cut);
  size_t breakAt = std::string_view::npos;  // offset of a line break within reach
  size_t reach = length < fit + 1 ? length : fit + 1;
  const void* found =
      mayBreak ? std::memchr(remaining.data(), CellLineBreak, reach) : nullptr;
  if (found != nullptr) {
    breakAt = static_cast<size_t>(static_cast<const char*>(found) -
                                  remaining.data());
  }

  size_t pieceBegin = b;
  size_t pieceEnd;
  size_t rest;
  bool trimRest = true;
  if (breakAt != std::string_view::npos) {
    pieceEnd = b + breakAt;
    rest = b + breakAt + 1;
  } else if (fit < length) {
    // The head: what fits, but at least one character, so that a
    // character wider than the cell still moves on.
    const size_t head = fit > 0 ? fit : FirstCharLength(remaining);
    size_t blank = head;  // offset of the last blank in the head, plus one
    while (blank > 0 && !IsBlank(text[b + blank - 1])) --blank;
    if (blank > 0) {
      pieceEnd = b + blank - 1;
      rest = b + blank;
    } else {
      pieceEnd = b + head;
      rest = b + head;
      trimRest = false;
    }
  } else {
    pieceEnd = e;
    rest = e;
  }
  if (trimRest) {
    while (rest < e && IsBlank(text[rest])) ++rest;
  }
  *start = rest;
  *end = e;

  while (pieceBegin < pieceEnd && IsBlank(text[pieceBegin])) ++pieceBegin;
  while (pieceEnd > pieceBegin && IsBlank(text[pieceEnd - 1])) --pieceEnd;
  std::string_view taken = text.substr(pieceBegin, pieceEnd - pieceBegin);

  CellPiece piece;
  piece.Text = taken;
  if (taken.size() == 1 && taken[0] == CellRuleMark) {
    if (Settings.RuleString.empty()) return CellPiece();
    *scratch = RulePiece(width);
    piece.Text = *scratch;
  }
  if (rest >= e && align == AlignJustify) align = AlignLeft;
  if (numericAlign != align && LooksNumeric(piece.Text)) align = numericAlign;
  if (align == AlignCenter || align == AlignRight) {
    long spare = width - static_cast<long>(TextColumns(piece.Text));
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

// How piece fills width bytes of a line of size bytes from column on: its
// lead blanks, the bytes of its text that fit, and the blanks after them.
// All zero when column is past the end of the line.
struct PieceFit {
  size_t Lead = 0;
  size_t Copied = 0;
  size_t Trail = 0;
};

PieceFit FitPiece(const CellPiece& piece, size_t column, size_t width,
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
  std::memcpy(at + fit.Lead, piece.Text.data(), fit.Copied);
  std::memset(at + fit.Lead + fit.Copied, ' ', fit.Trail);
}

// PlacePieceBytes for an area of line that holds only blanks: only the
// text is copied, after its lead blanks.
void CopyPieceText(const CellPiece& piece, size_t column, size_t width,
                   char* line, size_t size) {
  const PieceFit fit = FitPiece(piece, column, width, size);
  if (fit.Copied == 0) return;
  std::memcpy(line + column + fit.Lead, piece.Text.data(), fit.Copied);
}

// Writes piece (its lead blanks and text), filled with blanks to width
// columns and cut to them, into line from the 1-based column pos on, never
// past the end of line.
void PlacePiece(const CellPiece& piece, long pos, int width,
                std::string* line) {
  if (pos < 1 || width <= 0) return;
  const size_t column = static_cast<size_t>(pos - 1);
  if (Settings.Utf8) {
    std::string& joined = TableLayout.OverlayScratch;
    joined.assign(piece.Lead, ' ');
    joined.append(piece.Text);
    OverlayColumns(line, column, static_cast<size_t>(width), joined);
    return;
  }
  PlacePieceBytes(piece, column, static_cast<size_t>(width), line->data(),
                  line->size());
}

// Starts a table line in TableLayout.PendingLines with the blanks that
// centre it on the page.  Returns where the line (its blanks) begins.
size_t BeginTableLine() {
  TableLayoutRecord& tl = TableLayout;
  const size_t at = tl.PendingLines.size();
  if (tl.TableWidth < Settings.PageWidth) {
    tl.PendingLines.append(
        static_cast<size_t>(HalfToEven(Settings.PageWidth - tl.TableWidth)),
        ' ');
  }
  return at;
}

// Ends the table line that begins at at in TableLayout.PendingLines: its
// no-break spaces become blanks and the line end follows; with /DEBUG the
// waiting lines are written at once and the line is echoed on the console.
void EndTableLine(size_t at) {
  std::string& out = TableLayout.PendingLines;
  if (HoldsNoBreakSpace(std::string_view(out).substr(at))) {
    std::string shown = out.substr(at);
    BlankNoBreakSpaces(&shown);
    out.replace(at, std::string::npos, shown);
  }
  if (!Settings.DebugOn) {
    out.append(FileLineEnd(OutputFile));
    return;
  }
  std::string shown = out.substr(at);
  out.append(FileLineEnd(OutputFile));
  WriteTableLines();
  PrintInColor(ShowBlanks(shown.substr(0, FitColumns(shown, 80))), 15);
  ConsoleWrite("\n");
}

// Adds one table line, centred on the page, to the lines waiting in
// TableLayout.PendingLines (see EndTableLine).
void AddTableLine(std::string_view line) {
  const size_t at = BeginTableLine();
  TableLayout.PendingLines.append(line);
  EndTableLine(at);
}

// The border line written after a row, or 0 for none.
int BorderRowAfter() {
  const TableLayoutRecord& tl = TableLayout;
  if (TableBorderIsNone()) return 0;
  if (tl.FirstRowPending) return tl.LastRowPending ? 5 : 3;
  if (tl.LastRowPending) return 5;
  const std::string& code = Settings.BorderCode;
  if (!code.empty() && code.back() == 'V') return 0;
  return 4;
}

}  // namespace

std::string FormatCellLine(std::string* text, int width, int align,
                           int numericAlign) {
  size_t start = 0;
  size_t end = text->size();
  std::string scratch;
  CellPiece taken = TakeCellLine(*text, &start, &end, width, align,
                                 numericAlign, true, &scratch);
  std::string piece(taken.Lead, ' ');
  piece.append(taken.Text);
  *text = text->substr(start, end - start);
  return piece;
}

void EmitTableRow() {
  TableLayoutRecord& tl = TableLayout;
  int last = tl.LastColumn;
  if (last > MaxTableColumns) last = MaxTableColumns;
  if (Settings.SqueezeSpaces) {
    for (int c = 1; c <= last; ++c) SqueezeCellText(&tl.CellText[c]);
  }
  bool rest = false;
  for (int c = 1; c <= last; ++c) {
    if (!tl.CellText[c].empty()) rest = true;
  }
  if (!rest && Settings.SqueezeSpaces) return;
  if (tl.FirstRowPending) AddTableLine(tl.BorderLines[0]);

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

  int padding = TableBarPadding();
  bool none = TableBorderIsNone();
  int allowance = none ? 2 * padding : 2 * padding + 1;
  size_t start[MaxTableColumns + 1];
  size_t end[MaxTableColumns + 1];
  for (int c = 1; c <= last; ++c) {
    start[c] = 0;
    end[c] = tl.CellText[c].size();
  }

  // Where every column is a byte (always without /UTF8, and under /UTF8 in
  // a row whose background and cell texts are all plain ASCII), a content
  // line is put together where it is to be written; otherwise in
  // LineScratch, column by column.
  std::string& line = tl.LineScratch;
  std::string& out = tl.PendingLines;
  const std::string& background = tl.BorderLines[1];
  bool bytesAreColumns = !Settings.Utf8;
  if (!bytesAreColumns && IsAsciiText(background)) {
    bytesAreColumns = true;
    for (int c = 1; c <= last && bytesAreColumns; ++c) {
      bytesAreColumns = IsAsciiText(tl.CellText[c]);
    }
  }
  const bool inPlace = bytesAreColumns && tl.BorderTemplate.size() > 1;

  // Where each cell of the row goes: the same for every content line.  An
  // area that is all blanks in the background needs only its text copied.
  struct CellArea {
    int Column;
    long Pos;       // 1-based column of its first character
    int Width;      // its text area
    bool Clean;     // blanks only in the background
    bool MayBreak;  // the cell text holds a cell line break
  };
  CellArea areas[MaxTableColumns];
  int areaCount = 0;
  long pos = padding + 2;
  for (int c = 1; c <= last; ++c) {
    if (spanWidth[c] <= 0) continue;
    int width = spanWidth[c] - allowance;
    if (c == tl.FirstColumn) {
      if (!none) --width;
      if (width < 1) width = 1;
    }
    if (width < 0) width = 0;
    bool clean = false;
    if (inPlace && pos >= 1 && width > 0 &&
        static_cast<size_t>(pos - 1) < background.size()) {
      size_t from = static_cast<size_t>(pos - 1);
      size_t to = std::min(from + static_cast<size_t>(width), background.size());
      clean = background.find_first_not_of(' ', from) >= to;
    }
    const std::string& cell = tl.CellText[c];
    bool mayBreak =
        std::memchr(cell.data(), CellLineBreak, cell.size()) != nullptr;
    areas[areaCount++] = CellArea{c, pos, width, clean, mayBreak};
    pos += width + allowance;
  }

  bool first = true;
  while (rest) {
    size_t lineAt = 0;
    char* text = nullptr;
    if (inPlace) {
      lineAt = BeginTableLine();
      const size_t textAt = out.size();
      out.append(background);
      text = out.data() + textAt;
    } else {
      line.assign(background);
    }
    for (int a = 0; a < areaCount; ++a) {
      const CellArea& area = areas[a];
      const int c = area.Column;
      int numeric = first ? tl.NumericAlign : tl.ColumnAlign[c];
      first = false;
      CellPiece piece = TakeCellLine(tl.CellText[c], &start[c], &end[c],
                                     area.Width, tl.ColumnAlign[c], numeric,
                                     area.MayBreak, &tl.PieceScratch);
      if (!inPlace) {
        PlacePiece(piece, area.Pos, area.Width, &line);
      } else if (area.Clean) {
        CopyPieceText(piece, static_cast<size_t>(area.Pos - 1),
                      static_cast<size_t>(area.Width), text, background.size());
      } else if (area.Pos >= 1 && area.Width > 0) {
        PlacePieceBytes(piece, static_cast<size_t>(area.Pos - 1),
                        static_cast<size_t>(area.Width), text,
                        background.size());
      }
    }
    rest = false;
    if (tl.BorderTemplate.size() > 1) {
      if (inPlace) {
        EndTableLine(lineAt);
      } else {
        AddTableLine(line);
      }
      for (int c = 1; c <= last; ++c) {
        if (spanWidth[c] > 0 && start[c] < end[c]) rest = true;
      }
    }
  }
  for (int c = 1; c <= last; ++c) {
    if (spanWidth[c] > 0) {
      tl.CellText[c].erase(end[c]);
      tl.CellText[c].erase(0, start[c]);
    }
  }

  int border = BorderRowAfter();
  if (border != 0) AddTableLine(tl.BorderLines[border - 1]);
  tl.FirstRowPending = false;
  WriteTableLines();
}

void WriteTableRows(const std::string& tableFile) {
  TableLayoutRecord& tl = TableLayout;
  tl.RowsStarted = 1;
  tl.FirstRowPending = true;
  tl.LastRowPending = false;
  BuildBorderLines();
  for (int c = 0; c <= MaxTableColumns; ++c) tl.CellText[c].clear();
  TableReader reader;
  if (!OpenTableReader(tableFile, &reader)) return;
  TableRecord record;
  std::string expanded;
  int last = tl.LastColumn > MaxTableColumns ? MaxTableColumns : tl.LastColumn;
  while (ReadTableRecord(&reader, &record)) {
    CheckTableEscape();
    int c = record.Column;
    if (c == 1 || record.RowStart) {
      if (tl.RowsStarted > 1) EmitTableRow();
      if (tl.RowsStarted < kRowsStartedCap) ++tl.RowsStarted;
      for (int k = 1; k <= last; ++k) tl.CellText[k].clear();
    }
    tl.CellText[c] = record.TabFree ? record.Text
                                    : ExpandedCellText(record.Text, &expanded);
    tl.ColumnAlign[c] = record.Align;
    tl.ColumnSpan[c] = record.ColSpan;
  }
  CloseTableReader(&reader);
  tl.LastRowPending = true;
  EmitTableRow();
}

void WriteTableLine(const std::string& line) {
  AddTableLine(line);
  WriteTableLines();
}

void WriteTableLines() {
  std::string& out = TableLayout.PendingLines;
  if (out.empty()) return;
  if (OutputFile != nullptr) WriteFileBytes(OutputFile, out.data(), out.size());
  out.clear();
}

void WriteCellTextPlain(std::string_view text) {
  RenderStateRecord& rs = RenderState;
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
      WriteLine(Settings.RuleString);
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
  RenderState.InTable = false;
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
