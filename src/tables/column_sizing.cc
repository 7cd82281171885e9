// Column sizing: measures the collected cells, fits the column widths to the
// line width, reports tables that cannot fit, and builds the border template
// from which every border and background line of the table is drawn.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "config/config.h"
#include "files/short_runs.h"
#include "diag/diag.h"
#include "files/files.h"
#include "render/render.h"
#include "tables/table_file.h"
#include "tables/tables.h"

namespace {
// The program's own table record.
TablesRecord ProgramTables;
}  // namespace

constinit thread_local TablesRecord* ActiveTables = &ProgramTables;

namespace {

// Border codes held by BorderTemplate, one per character position.
constexpr char kCodeLeftEdge = 1;
constexpr char kCodeFill = 2;
constexpr char kCodeFirstBar = 3;
constexpr char kCodeInnerBar = 4;
constexpr char kCodeRightEdge = 5;

// The five border rows (top edge, content background, rule after the first
// row, rule between later rows, bottom edge).  Each holds the five
// characters of the four character sets side by side: text at 1..5, single
// lines at 6..10, double frame at 11..15, blanks at 16..20 (code page 437).
const char* const kBorderRows[5] = {
    "\x2B\x2D\x2B\x2B\x2B\xDA\xC4\xC2\xC2\xBF\xC9\xCD\xCB\xD1\xBB     ",
    "\x7C\x20\x7C\x7C\x7C\xB3\x20\xB3\xB3\xB3\xBA\x20\xBA\xB3\xBA     ",
    "\x2B\x2D\x2B\x2B\x2B\xC3\xC4\xC5\xC5\xB4\xCC\xCD\xCE\xD8\xB9     ",
    "\x2B\x2D\x2B\x2B\x2B\xC3\xC4\xC5\xC5\xB4\xC7\xC4\xD7\xC5\xB6     ",
    "\x2B\x2D\x2B\x2B\x2B\xC0\xC4\xC1\xC1\xD9\xC8\xCD\xCA\xCF\xBC     ",
};

// Where each border style's five characters start in a border row.
struct BorderStyle {
  const char* Code;
  int Offset;
};

const BorderStyle kBorderStyles[] = {
    {"T", 1},  {"TV", 1}, {"S", 6},  {"SV", 6},
    {"D", 11}, {"DV", 11}, {"B", 16}, {"N", 16},
};

int StyleOffsetOf(const std::string& code) {
  for (const BorderStyle& style : kBorderStyles) {
    if (code == style.Code) return style.Offset;
  }
  return 1;
}

// The allowance of column c: its bar and blank margins, plus the left edge
// for the first column with text.
int ColumnAllowance(int c) {
  int allowance = 2 * TableBarPadding() + 1;
  if (c == TableLayout().FirstColumn && !TableBorderIsNone()) ++allowance;
  return allowance;
}

// The narrowest a column may shrink to under /FORCE: room for one character
// of text, the widest that the column holds.
int ColumnFloor(int c) {
  int widest = TableLayout().WidestChar[c];
  return ColumnAllowance(c) + (widest > 1 ? widest : 1);
}

// Measuring pass: per-column maxima of the cell texts.  Returns false when
// the table file cannot be read.
bool MeasureColumns(const std::string& tableFile) {
  TableLayoutRecord& tl = TableLayout();
  for (int c = 0; c <= MaxTableColumns; ++c) {
    tl.NaturalWidth[c] = 0;
    tl.MinimumWidth[c] = 0;
    tl.ColumnWidth[c] = 0;
    tl.WidestChar[c] = 0;
  }
  tl.FirstColumn = 0;
  tl.LastColumn = 0;
  if (!TableFileReadable()) return false;
  KeptTable kept;
  if (KeptTableCells(tableFile, &kept)) {
    // The cells were measured as they were stored; the keyboard is still
    // polled once for each of them, as when they are read.
    const KeptMeasures& m = *kept.Measures;
    for (size_t i = 0; i < kept.Readable; ++i) CheckTableEscape();
    tl.FirstColumn = m.FirstColumn;
    tl.LastColumn = m.LastColumn;
    for (int c = 1; c <= m.LastColumn; ++c) {
      tl.NaturalWidth[c] = m.LongestLine[c];
      tl.MinimumWidth[c] = m.LongestWord[c];
      tl.WidestChar[c] = m.WidestChar[c];
    }
    return true;
  }
  TableReader reader;
  if (!OpenTableReader(tableFile, &reader)) {
    NoteTableFileUnreadable();
    return false;
  }
  TableRecord record;
  std::string expanded;
  while (ReadTableRecord(&reader, &record)) {
    CheckTableEscape();
    if (record.Text.empty()) continue;
    int c = record.Column;
    if (c > tl.LastColumn) tl.LastColumn = c;
    if (tl.FirstColumn == 0 || c < tl.FirstColumn) tl.FirstColumn = c;
    int line = 0;
    int word = 0;
    int widest = 0;
    std::string_view text = record.TabFree
                                ? record.Text
                                : ExpandedCellText(record.Text, &expanded);
    MeasureCellText(text, &line, &word, &widest);
    if (line > tl.NaturalWidth[c]) tl.NaturalWidth[c] = line;
    if (word > tl.MinimumWidth[c]) tl.MinimumWidth[c] = word;
    if (widest > tl.WidestChar[c]) tl.WidestChar[c] = widest;
  }
  CloseTableReader(&reader);
  return true;
}

// Adds the allowances; hidden columns (no text width, blank lines squeezed)
// keep width 0.
void AddAllowances() {
  TableLayoutRecord& tl = TableLayout();
  for (int c = 1; c <= tl.LastColumn; ++c) {
    if (tl.NaturalWidth[c] == 0 && Settings().SqueezeSpaces) continue;
    int allowance = ColumnAllowance(c);
    tl.NaturalWidth[c] += allowance;
    tl.MinimumWidth[c] += allowance;
  }
}

// Reports a table wider than its target and widens the page when needed.
void ReportWidth(int width) {
  SettingsRecord& settings = Settings();
  if (width > settings.PageWidth) {
    Warn("  /WIDTH= setting expanded to " + std::to_string(width) + ".");
    settings.PageWidth = width;
  } else {
    Warn("  Had to expand /WIDTH= specification to /WIDTH=" +
         std::to_string(width));
  }
}

void BuildTemplate() {
  TableLayoutRecord& tl = TableLayout();
  tl.BorderTemplate.assign(static_cast<size_t>(tl.TableWidth), kCodeFill);
  tl.BorderTemplate[0] = kCodeLeftEdge;
  int r = 0;
  for (int c = 1; c <= tl.LastColumn; ++c) {
    if (tl.ColumnWidth[c] <= 0) continue;
    r += tl.ColumnWidth[c];
    char code = kCodeInnerBar;
    if (c == tl.LastColumn) {
      code = kCodeRightEdge;
    } else if (c == tl.FirstColumn) {
      code = kCodeFirstBar;
    }
    if (r >= 1 && r <= tl.TableWidth) tl.BorderTemplate[r - 1] = code;
  }
}

}  // namespace

int TableBarPadding() {
  SettingsRecord& settings = Settings();
  return settings.BarPadding > 0 ? settings.BarPadding : 0;
}

bool TableBorderIsNone() { return Settings().BorderCode == "N"; }

void PrepareTable() {
  TableLayoutRecord& layout = TableLayout();
  for (int c = 0; c <= MaxTableColumns; ++c) RowSpanLeft()[c] = 0;
  layout.BorderStyleOffset = StyleOffsetOf(Settings().BorderCode);
  layout.NumericAlign = AlignLeft;
}

void FitColumnWidths(int lastColumn, int target, bool force) {
  TableLayoutRecord& tl = TableLayout();
  if (lastColumn > MaxTableColumns) lastColumn = MaxTableColumns;
  long sumNatural = 0;
  long sumMinimum = 0;
  for (int c = 1; c <= lastColumn; ++c) {
    sumNatural += tl.NaturalWidth[c];
    sumMinimum += tl.MinimumWidth[c];
  }
  if (sumNatural <= target) {
    for (int c = 1; c <= lastColumn; ++c) tl.ColumnWidth[c] = tl.NaturalWidth[c];
    return;
  }
  for (int c = 1; c <= lastColumn; ++c) tl.ColumnWidth[c] = tl.MinimumWidth[c];
  if (sumMinimum >= target && !force) return;

  int step = sumMinimum <= target ? 1 : -1;
  long sum = sumMinimum;
  for (;;) {
    bool changed = false;
    for (int c = 1; c <= lastColumn; ++c) {
      if (sum == target) return;
      int& width = tl.ColumnWidth[c];
      if (width <= 0) continue;
      if (step > 0 ? width < tl.NaturalWidth[c] : width > ColumnFloor(c)) {
        width += step;
        sum += step;
        changed = true;
      }
    }
    if (!changed) return;
  }
}

void LayoutTable(const std::string& tableFile) {
  TableLayoutRecord& tl = TableLayout();
  if (!MeasureColumns(tableFile)) return;
  if (tl.FirstColumn == 0) return;

  AddAllowances();
  tl.TableWidth = RenderState().LineLimit;
  int target = tl.TableWidth;
  FitColumnWidths(tl.LastColumn, target, Settings().Force);

  int sum = 0;
  for (int c = 1; c <= tl.LastColumn; ++c) sum += tl.ColumnWidth[c];
  if (sum <= 0) return;
  if (sum > target) ReportWidth(sum);
  tl.TableWidth = sum;

  BuildTemplate();
  WriteTableRows(tableFile);
}

std::string_view ExpandedCellText(std::string_view text, std::string* scratch) {
  if (text.find('\t') == std::string_view::npos) return text;
  std::string& out = *scratch;
  out.clear();
  out.reserve(text.size() + 64);
  size_t column = 0;  // columns of the current line in out
  for (size_t i = 0; i < text.size();) {
    char ch = text[i];
    if (ch == '\t') {
      out.append(8 - column % 8, ' ');
      column += 8 - column % 8;
      ++i;
    } else if (ch == CellLineBreak) {
      out.push_back(ch);
      column = 0;
      ++i;
    } else if (static_cast<unsigned char>(ch) < 0x80) {
      out.push_back(ch);
      ++column;
      ++i;
    } else {
      size_t length = 1;
      column += CodePointColumns(text.substr(i), &length);
      out.append(text.data() + i, length);
      i += length;
    }
  }
  // The line break that ended the text is not kept.
  if (!text.empty() && text.back() == CellLineBreak) out.pop_back();
  return out;
}

std::string ExpandCellTabs(std::string_view text) {
  std::string scratch;
  return std::string(ExpandedCellText(text, &scratch));
}

namespace {

// Bytes that MeasureCellColumns looks at one by one: the blank, the cell
// markers and, under /UTF8, every byte beyond plain ASCII.  Any other byte
// is one column of a word.
struct MeasureStops {
  bool Stop[256] = {};
  explicit constexpr MeasureStops(bool columns) {
    Stop[static_cast<unsigned char>(' ')] = true;
    Stop[static_cast<unsigned char>(CellLineBreak)] = true;
    Stop[static_cast<unsigned char>(CellRuleMark)] = true;
    if (columns) {
      for (int b = 0x80; b < 256; ++b) Stop[b] = true;
    }
  }
};

// The first byte of data[from, to) that stops is true for (a blank or a
// cell marker, under /UTF8 also a byte beyond ASCII), or to.  Without /UTF8
// eight bytes are looked at in one step.
template <bool kColumns>
size_t NextMeasureStop(const char* data, size_t from, size_t to,
                       const MeasureStops& stops) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  if (!kColumns) {
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    constexpr uint64_t kHighBits = 0x8080808080808080ULL;
    while (to - from >= 8) {
      uint64_t word;
      std::memcpy(&word, data + from, 8);
      // The lowest flag of each test marks its first byte exactly: blanks,
      // and bytes below 3 (the markers, and 0, which is no stop).
      const uint64_t blanks = word ^ (kOnes * ' ');
      const uint64_t hits = ((blanks - kOnes) & ~blanks & kHighBits) |
                            ((word - kOnes * 3) & ~word & kHighBits);
      if (hits == 0) {
        from += 8;
        continue;
      }
      const size_t at = from + static_cast<size_t>(__builtin_ctzll(hits) >> 3);
      if (stops.Stop[static_cast<unsigned char>(data[at])]) return at;
      from = at + 1;
    }
  }
#endif
  while (from < to && !stops.Stop[static_cast<unsigned char>(data[from])]) {
    ++from;
  }
  return from;
}

// The walk of MeasureCellText.  With kColumns (/UTF8) a character beyond
// plain ASCII takes its display width; without it every byte is a column
// and the walk is the plain byte loop.
template <bool kColumns>
void MeasureCellColumns(std::string_view text, int* longestLine,
                        int* longestWord, int* widestChar) {
  static constexpr MeasureStops kStops(kColumns);
  size_t begin = text.find_first_not_of(' ');
  size_t end = text.find_last_not_of(' ');
  int line = 0;
  int word = 0;
  bool seen = false;
  int bestLine = 0;
  int bestWord = 0;
  int widest = 0;  // of the characters beyond plain ASCII
  if (begin != std::string_view::npos) {
    const char* data = text.data();
    for (size_t i = begin; i <= end; ++i) {
      // A run of ordinary bytes: one column each.
      size_t run = NextMeasureStop<kColumns>(data, i, end + 1, kStops);
      if (run > i) {
        int columns = static_cast<int>(run - i);
        line += columns;
        word += columns;
        seen = true;
        i = run;
        if (i > end) break;
      }
      char ch = data[i];
      if (ch == ' ') {
        ++line;
        if (seen) {
          if (word > bestWord) bestWord = word;
          word = 0;
        } else {
          ++word;
        }
      } else if (ch == CellLineBreak) {
        if (line > bestLine) bestLine = line;
        if (word > bestWord) bestWord = word;
        line = 0;
        word = 0;
        seen = false;
      } else if (ch == CellRuleMark) {
        continue;
      } else {
        size_t length = 1;
        int columns = static_cast<int>(Utf8CodePointColumns(
            text.substr(i, end + 1 - i), &length));
        line += columns;
        word += columns;
        if (columns > widest) widest = columns;
        seen = true;
        i += length - 1;
      }
    }
  }
  if (line > bestLine) bestLine = line;
  if (word > bestWord) bestWord = word;
  // Any line that takes room holds a character of at least one column.
  if (bestLine > 0 && widest < 1) widest = 1;
  *longestLine = bestLine;
  *longestWord = bestWord;
  *widestChar = widest;
}

}  // namespace

void MeasureCellText(std::string_view text, int* longestLine,
                     int* longestWord, int* widestChar) {
  if (Settings().Utf8) {
    MeasureCellColumns<true>(text, longestLine, longestWord, widestChar);
  } else {
    MeasureCellColumns<false>(text, longestLine, longestWord, widestChar);
  }
}

namespace {

// Byte classes of ScanCellText.
enum ScanClass : unsigned char {
  kScanPlain = 0,  // one column of a word
  kScanBlank,
  kScanBreak,      // CellLineBreak
  kScanRule,       // CellRuleMark
  kScanStop,       // a tab, a CR or (under /UTF8) a byte beyond ASCII
};

struct ScanClasses {
  unsigned char Class[256] = {};
  explicit constexpr ScanClasses(bool columns) {
    Class[static_cast<unsigned char>(' ')] = kScanBlank;
    Class[static_cast<unsigned char>(CellLineBreak)] = kScanBreak;
    Class[static_cast<unsigned char>(CellRuleMark)] = kScanRule;
    Class[static_cast<unsigned char>('\t')] = kScanStop;
    Class[static_cast<unsigned char>('\r')] = kScanStop;
    if (columns) {
      for (int b = 0x80; b < 256; ++b) Class[b] = kScanStop;
    }
  }
};

// The counters of a measure walk (MeasureCellColumns) where every byte is
// a column.
struct ByteWalk {
  int Line = 0;
  int Word = 0;
  bool Seen = false;
  int BestLine = 0;
  int BestWord = 0;
  bool MayBreak = false;
};

// Counts the ordinary bytes from *pos up to at, then the byte of class
// cls at at, and moves *pos past it.  Returns false for a byte the walk
// cannot count.
inline bool WalkTo(size_t at, unsigned char cls, size_t* pos, ByteWalk* w) {
  const int columns = static_cast<int>(at - *pos);
  if (columns > 0) {
    w->Line += columns;
    w->Word += columns;
    w->Seen = true;
  }
  *pos = at + 1;
  switch (cls) {
    case kScanBlank:
      ++w->Line;
      if (w->Seen) {
        if (w->Word > w->BestWord) w->BestWord = w->Word;
        w->Word = 0;
      } else {
        ++w->Word;
      }
      return true;
    case kScanBreak:
      if (w->Line > w->BestLine) w->BestLine = w->Line;
      if (w->Word > w->BestWord) w->BestWord = w->Word;
      w->Line = 0;
      w->Word = 0;
      w->Seen = false;
      w->MayBreak = true;
      return true;
    case kScanRule:
      return true;
    default:
      return false;
  }
}

// The measures of data[begin, end) (no blank at either end) when it holds
// nothing but ordinary bytes and blanks, the common case: its line is the
// whole text and its words lie between the blanks.  Returns false, with
// nothing stored, for any other text.  kColumns under /UTF8, where bytes
// beyond ASCII are not ordinary.  Eight bytes (sixteen with SSE2) are
// looked at in a step; the last step takes the text's last eight (sixteen)
// bytes, its bytes already looked at left out.
template <bool kColumns>
bool ScanPlainWords(const char* data, size_t begin, size_t end,
                    CellScan* scan) {
#if defined(__SSE2__)
  // Sixteen bytes are looked at in a step.  A text of up to sixteen bytes
  // is first gathered into a block of zeros (with two overlapping moves
  // where it can be), so that nothing beyond it is read.
  const size_t length = end - begin;
  size_t word = begin;  // where the current word begins
  size_t longest = 0;
  const __m128i blank = _mm_set1_epi8(' ');
  const __m128i lowest = _mm_set1_epi8(0x20);
  // The bytes of v flagged in keep that are below 0x21 (under /UTF8 also
  // those beyond ASCII) must be the blanks; each blank at at + k ends a
  // word.
  auto look = [&](__m128i v, size_t at, unsigned keep) {
    unsigned low = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, lowest), v)));
    if (kColumns) low |= static_cast<unsigned>(_mm_movemask_epi8(v));
    unsigned blanks = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(v, blank)));
    low &= keep;
    blanks &= keep;
    if (low != blanks) return false;
    while (blanks != 0) {
      const size_t i = at + static_cast<size_t>(__builtin_ctz(blanks));
      if (i - word > longest) longest = i - word;
      word = i + 1;
      blanks &= blanks - 1;
    }
    return true;
  };
  if (length <= 16) {
    alignas(16) char block[16] = {};
    const char* from = data + begin;
    CopyShortRun(block, from, length);
    const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(block));
    if (!look(v, begin, (1u << length) - 1)) return false;
  } else {
    for (size_t from = begin; from < end; from += 16) {
      size_t at = from;
      unsigned keep = 0xFFFF;
      if (end - from < 16) {
        // The text's last sixteen bytes, those already looked at left out.
        at = end - 16;
        keep = (0xFFFFu << (from - at)) & 0xFFFFu;
      }
      const __m128i v =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
      if (!look(v, at, keep)) return false;
    }
  }
#else
  size_t word = begin;  // where the current word begins
  size_t longest = 0;
  if (end - begin < 8) {
    for (size_t i = begin; i < end; ++i) {
      const unsigned char b = static_cast<unsigned char>(data[i]);
      if (b == ' ') {
        if (i - word > longest) longest = i - word;
        word = i + 1;
      } else if (b < 0x21 || (kColumns && b >= 0x80)) {
        return false;
      }
    }
  } else {
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    constexpr uint64_t kHighBits = 0x8080808080808080ULL;
    for (size_t from = begin; from < end; from += 8) {
      size_t at = from;
      uint64_t keep = kHighBits;
      if (end - from < 8) {
        at = end - 8;
        keep <<= 8 * (from - at);
      }
      uint64_t w;
      std::memcpy(&w, data + at, 8);
      // High bit of each byte below 0x21 (under /UTF8 also of each byte
      // beyond ASCII), and of each blank; neither test carries into the
      // next byte.
      uint64_t low = ~((((w & kLow7) + kOnes * 0x5F) | w)) & kHighBits;
      if (kColumns) low |= w & kHighBits;
      const uint64_t x = w ^ (kOnes * ' ');
      uint64_t blanks = ~(((x & kLow7) + kLow7) | x) & kHighBits;
      low &= keep;
      blanks &= keep;
      if (low != blanks) return false;
      while (blanks != 0) {
        const size_t i = at + static_cast<size_t>(__builtin_ctzll(blanks) >> 3);
        if (i - word > longest) longest = i - word;
        word = i + 1;
        blanks &= blanks - 1;
      }
    }
  }
#endif
  if (end - word > longest) longest = end - word;
  const int line = static_cast<int>(end - begin);
  scan->LongestLine = line;
  scan->LongestWord = static_cast<int>(longest);
  scan->WidestChar = line > 0 ? 1 : 0;
  scan->Measured = true;
  scan->MayBreak = false;
  scan->ByteColumns = true;
  return true;
}

// ScanCellText, kColumns under /UTF8.  Texts of eight bytes or more are
// looked at eight bytes in a step: every byte below 0x21 (and under /UTF8
// every byte beyond ASCII) is flagged, which flags every byte that is not
// ordinary, and the flagged bytes are then told apart by their class.  The
// last step takes the text's last eight bytes, its bytes already looked at
// left out.
template <bool kColumns>
void ScanCellBytes(std::string_view text, CellScan* scan) {
  static constexpr ScanClasses kClasses(kColumns);
  const char* data = text.data();
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && data[begin] == ' ') ++begin;
  while (end > begin && data[end - 1] == ' ') --end;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  if (ScanPlainWords<kColumns>(data, begin, end, scan)) return;
#endif
  ByteWalk walk;
  size_t pos = begin;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  constexpr bool kWords = true;
#else
  constexpr bool kWords = false;
#endif
  if (kWords && end - begin >= 8) {
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    constexpr uint64_t kHighBits = 0x8080808080808080ULL;
    for (size_t from = begin; from < end; from += 8) {
      size_t at = from;
      uint64_t keep = ~0ULL;
      if (end - from < 8) {
        at = end - 8;
        keep <<= 8 * (from - at);
      }
      uint64_t word;
      std::memcpy(&word, data + at, 8);
      uint64_t hits = (word - kOnes * 0x21) & (kColumns ? ~0ULL : ~word);
      if (kColumns) hits |= word;
      hits &= kHighBits & keep;
      while (hits != 0) {
        const size_t i = at + static_cast<size_t>(__builtin_ctzll(hits) >> 3);
        const unsigned char cls =
            kClasses.Class[static_cast<unsigned char>(data[i])];
        if (cls != kScanPlain && !WalkTo(i, cls, &pos, &walk)) return;
        hits &= hits - 1;
      }
    }
  } else {
    for (size_t i = begin; i < end; ++i) {
      const unsigned char cls =
          kClasses.Class[static_cast<unsigned char>(data[i])];
      if (cls != kScanPlain && !WalkTo(i, cls, &pos, &walk)) return;
    }
  }
  WalkTo(end, kScanRule, &pos, &walk);  // the ordinary bytes at the end
  if (walk.Line > walk.BestLine) walk.BestLine = walk.Line;
  if (walk.Word > walk.BestWord) walk.BestWord = walk.Word;
  scan->LongestLine = walk.BestLine;
  scan->LongestWord = walk.BestWord;
  scan->WidestChar = walk.BestLine > 0 ? 1 : 0;
  scan->Measured = true;
  scan->MayBreak = walk.MayBreak;
  scan->ByteColumns = true;
}

}  // namespace

void ScanCellText(std::string_view text, CellScan* scan) {
  if (Settings().Utf8) {
    ScanCellBytes<true>(text, scan);
  } else {
    ScanCellBytes<false>(text, scan);
  }
}

namespace {

// Draws border row row (1..5) of the current table into *line, from
// BorderTemplate and the style's five characters for that row.
void DrawBorderLine(int row, std::string* line) {
  SettingsRecord& settings = Settings();
  const TableLayoutRecord& tl = TableLayout();
  if (row < 1) row = 1;
  if (row > 5) row = 5;
  int offset = tl.BorderStyleOffset;
  if (offset < 1 || offset > 16) offset = 1;
  const char* chars = kBorderRows[row - 1] + offset - 1;
  line->clear();
  // Under /UTF8 each character is written in UTF-8; a style whose
  // characters are all plain ASCII is still one byte per position.
  std::string glyphs[5];
  bool oneByteEach = true;
  if (settings.Utf8) {
    for (int code = 1; code <= 5; ++code) {
      glyphs[code - 1] = ProgramText(std::string_view(chars + code - 1, 1));
      if (glyphs[code - 1].size() != 1) oneByteEach = false;
    }
  }
  if (oneByteEach) {
    // The characters are written one byte per position: the fill
    // everywhere, then the other codes where the template has them (codes
    // outside 1..5 are fill).
    const char* glyph[5];
    for (int code = 1; code <= 5; ++code) {
      glyph[code - 1] = settings.Utf8 ? glyphs[code - 1].data() : chars + code - 1;
    }
    const char byCode[6] = {*glyph[kCodeFill - 1], *glyph[0], *glyph[1],
                            *glyph[2], *glyph[3], *glyph[4]};
    const char* codes = tl.BorderTemplate.data();
    const size_t size = tl.BorderTemplate.size();
    line->assign(size, byCode[0]);
    char* out = line->data();
    for (size_t i = 0; i < size; ++i) {
      unsigned char code = static_cast<unsigned char>(codes[i]);
      if (code != kCodeFill) out[i] = byCode[code <= 5 ? code : 0];
    }
    return;
  }
  line->reserve(tl.BorderTemplate.size() * glyphs[0].size());
  for (char byte : tl.BorderTemplate) {
    int code = byte;
    if (code < 1 || code > 5) code = kCodeFill;
    *line += glyphs[code - 1];
  }
}

// True when the text areas worked out for the rows of the table before
// (TableLayout().Areas) hold for the table about to be written, its border
// lines being the same: the same column widths, first column, padding and
// border style.
bool AreasStillHold() {
  const TableLayoutRecord& tl = TableLayout();
  const int last = tl.AreaLast;
  if (last < 0 || last > MaxTableColumns) return false;
  if (tl.AreaFirstColumn != tl.FirstColumn ||
      tl.AreaPadding != TableBarPadding() ||
      tl.AreaNone != TableBorderIsNone()) {
    return false;
  }
  for (int c = 1; c <= last; ++c) {
    if (tl.AreaWidths[c] != tl.ColumnWidth[c]) return false;
  }
  return true;
}

}  // namespace

std::string BorderLine(int row) {
  std::string line;
  DrawBorderLine(row, &line);
  return line;
}

void BuildBorderLines() {
  SettingsRecord& settings = Settings();
  TableLayoutRecord& tl = TableLayout();
  tl.EdgeBorders = !TableBorderIsNone();
  const std::string& code = settings.BorderCode;
  tl.BodyBorderRow = tl.EdgeBorders && (code.empty() || code.back() != 'V')
                         ? 4
                         : 0;
  const std::string& codes = tl.BorderTemplate;
  int offset = tl.BorderStyleOffset;
  if (offset < 1 || offset > 16) offset = 1;
  size_t pad = 0;
  if (tl.TableWidth < settings.PageWidth) {
    pad = static_cast<size_t>(HalfToEven(settings.PageWidth - tl.TableWidth));
  }
  // Tables of a page are often alike: the lines of the table before serve
  // again when nothing they are made of has changed.
  BorderLinesKey& built = tl.BuiltFor;
  if (built.Valid && built.Offset == offset && built.Pad == pad &&
      built.Utf8 == settings.Utf8 && built.Template == codes) {
    // The text areas of the rows stay too where what they were worked out
    // from is the same.
    if (!AreasStillHold()) tl.AreaLast = -1;
    return;
  }
  tl.AreaLast = -1;
  // The positions that are not fill, found once for the five rows.
  std::vector<uint32_t> marks;
  for (size_t i = 0; i < codes.size(); ++i) {
    if (codes[i] != kCodeFill) marks.push_back(static_cast<uint32_t>(i));
  }
  for (int row = 1; row <= 5; ++row) {
    const char* chars = kBorderRows[row - 1] + offset - 1;
    // The character of each code, index 0 for fill (and codes outside
    // 1..5); under /UTF8 in UTF-8.
    std::string glyphs[6];
    bool oneByteEach = true;
    for (int code = 0; code <= 5; ++code) {
      int from = (code == 0 ? kCodeFill : code) - 1;
      glyphs[code] = settings.Utf8 ? ProgramText(std::string_view(chars + from, 1))
                                   : std::string(1, chars[from]);
      if (glyphs[code].size() != 1) oneByteEach = false;
    }
    std::string& line = tl.BorderLines[row - 1];
    if (oneByteEach) {
      line.assign(codes.size(), glyphs[0][0]);
      for (uint32_t at : marks) {
        unsigned char code = static_cast<unsigned char>(codes[at]);
        line[at] = glyphs[code <= 5 ? code : 0][0];
      }
    } else {
      line.clear();
      line.reserve(codes.size() * glyphs[0].size());
      size_t next = 0;
      for (uint32_t at : marks) {
        for (; next < at; ++next) line += glyphs[0];
        unsigned char code = static_cast<unsigned char>(codes[at]);
        line += glyphs[code <= 5 ? code : 0];
        next = at + 1;
      }
      for (; next < codes.size(); ++next) line += glyphs[0];
    }
    tl.CentredLines[row - 1].assign(pad, ' ');
    tl.CentredLines[row - 1] += line;
  }
  // A cell rule is drawn from the rule text, so a rule text beyond ASCII
  // rules the byte-per-column path out as a background beyond ASCII does.
  tl.BackgroundAscii =
      IsAsciiText(tl.BorderLines[1]) && IsAsciiText(settings.RuleString);
  built.Valid = true;
  built.Offset = offset;
  built.Pad = pad;
  built.Utf8 = settings.Utf8;
  built.Template = codes;
}
