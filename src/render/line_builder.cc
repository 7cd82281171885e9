// The output line builder: collects text in RenderState().LineBuffer, puts the
// block indent and the list bullet in front of each line, wraps at the line
// limit, centres, squeezes empty lines and writes finished lines to
// OutputFile().  While a table is collected the same buffer holds the text of
// the open cell instead.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "config/config.h"
#include "diag/diag.h"
#include "driver/driver.h"
#include "files/files.h"
#include "platform/platform.h"
#include "render/render.h"
#include "tables/tables.h"

namespace {

// Characters a line may be broken at, in the order they are tried.
constexpr char kBreakChars[] = {' ', '\\', '/', ',', '.', '-', '_'};

// The byte shown for an empty line in the /DEBUG2 echo.
constexpr char kEmptyLineMark = '\x11';

std::string Blanks(long count) {
  return count > 0 ? std::string(static_cast<size_t>(count), ' ')
                   : std::string();
}

// *text = count blanks (none when count is not above 0), in its own space.
void AssignBlanks(long count, std::string* text) {
  text->assign(count > 0 ? static_cast<size_t>(count) : 0, ' ');
}

bool HoldsNonBlank(const std::string& text) {
  return text.find_first_not_of(' ') != std::string::npos;
}

// Computes IndentPrefix and BulletPrefix for a new line and puts them in
// front of LineBuffer.  An item's first line gets its marker and a blank,
// right-aligned in the ListIndent + 2 columns that the text of the list's
// lines starts after ("  * " or " 1. " in the outermost list); a marker too
// long for them takes the columns it needs and pushes that line's text to
// the right.  When the prefixes would fill the whole line limit (deep
// nesting or a very narrow width) no room would be left for text, so the
// line is written without them instead: wrapping then always makes progress
// and every character of text still reaches the output.
void StartLine() {
  RenderStateRecord& state = RenderState();
  long indentLength = 0;
  if (!Settings().NoIndent && state.IndentLeft != 0) {
    indentLength = state.Centering ? 5 : state.IndentLeft;
  }
  const long textColumn = state.ListIndent + 2L;
  const bool marked = state.InListItem && state.BulletPending;
  const long markerLength = static_cast<long>(state.ItemMarker.size()) + 1;
  long bulletLength = 0;
  if (state.InListItem) {
    bulletLength = marked ? std::max(textColumn, markerLength) : textColumn;
  }
  state.IndentPrefix.clear();
  state.BulletPrefix.clear();
  if (indentLength + bulletLength < state.LineLimit) {
    AssignBlanks(indentLength, &state.IndentPrefix);
    if (marked) {
      AssignBlanks(textColumn - markerLength, &state.BulletPrefix);
      state.BulletPrefix += state.ItemMarker;
      state.BulletPrefix += ' ';
    } else if (state.InListItem) {
      AssignBlanks(textColumn, &state.BulletPrefix);
    }
  }
  const size_t prefixSize = state.IndentPrefix.size() + state.BulletPrefix.size();
  state.LineBuffer.insert(0, state.BulletPrefix);
  state.LineBuffer.insert(0, state.IndentPrefix);
  // The prefixes are blanks and ASCII markers: as many columns as bytes.
  state.LineMark.Bytes += prefixSize;
  state.LineMark.Columns += prefixSize;
  state.LinePrefixed = true;
}

// The prefix that stands in front of the text of a continuation line.
// Preformatted text never gets one.
std::string ContinuationPrefix() {
  RenderStateRecord& renderState = RenderState();
  if (renderState.InPre) return std::string();
  return renderState.IndentPrefix + renderState.BulletPrefix;
}

// The longest line WrapLine lets through: LineLimit, but always at least one
// character of text beyond the prefix, so that a limit below 1 or one that
// the prefix fills still cuts the text into lines instead of looping.
size_t EffectiveLimit(size_t prefixLength) {
  long limit = std::max<long>(RenderState().LineLimit,
                              static_cast<long>(prefixLength) + 1);
  return static_cast<size_t>(limit);
}

// Abandons the table being collected after its cell text has grown too
// large: the depth drops by one, and at the outermost level the cells
// collected so far are written as plain lines.
void LowerTableDepthForLargeCell() {
  RenderStateRecord& state = RenderState();
  state.TableDepth -= 1;
  if (state.TableDepth > 0) return;
  state.TableDepth = 0;
  StoreCell();
  CloseTableFile();
  Warn("  Sigh.  Table cell too big...  Flushing cell contents.");
  DumpTablePlain(TableFile);
  state.InTable = false;
}

}  // namespace

int FindBreakPoint(const std::string& head, size_t prefixLength,
                   char* breakChar) {
  for (char candidate : kBreakChars) {
    size_t at = head.rfind(candidate);
    if (at != std::string::npos && at + 1 > prefixLength) {
      *breakChar = candidate;
      return static_cast<int>(at + 1);
    }
  }
  *breakChar = 0;
  return 0;
}

namespace {

// Under /HTML5, outside preformatted text, the blanks that open a run of
// document text are dropped where the line (or cell) holds nothing yet or
// ends in a blank already: a line end reads as a blank, and white space
// collapses across tags and at the start of a block, as browsers show it.
[[gnu::always_inline]] inline void DropCollapsedBlanks(std::string_view* text) {
  if ((*text)[0] != ' ' || !Settings().Html5) return;
  const RenderStateRecord& state = RenderState();
  if (state.InPre) return;
  if (!state.LineBuffer.empty() && state.LineBuffer.back() != ' ') return;
  size_t first = 1;
  while (first < text->size() && (*text)[first] == ' ') ++first;
  text->remove_prefix(first);
}

}  // namespace

void EmitTextRun(std::string_view text) {
  if (text.empty()) return;
  RenderState().TextOnLine = true;
  DropCollapsedBlanks(&text);
  if (!text.empty()) AddText(text);
  RenderState().TextRunGoesOn = false;
  if (Settings().Debug3) PrintInColor(ShowBlanks(std::string(text)), 9);
}

namespace {

// AddText for a piece of text with nothing left to decode.
void AddPlainText(std::string_view piece) {
  RenderStateRecord& state = RenderState();
  if (state.InTable) {
    if (state.LineBuffer.empty() ||
        (state.LineBuffer.back() == CellLineBreak && state.SelectColumn < 1)) {
      size_t first = 0;
      while (first < piece.size() && piece[first] == ' ') ++first;
      piece.remove_prefix(first);
    }
    // A cell is given up at the start of a run that finds it too large: a
    // run that a line end or a cut continues is no new run.
    if (state.LineBuffer.size() > static_cast<size_t>(MaxCellText) &&
        !state.TextRunGoesOn) {
      LowerTableDepthForLargeCell();
    }
  }
  state.TextRunGoesOn = false;
  state.LineBuffer.append(piece);
  if (!state.InTable) WrapLine();
}

// AddText for text that holds an "&": its entities are decoded first.
[[gnu::noinline]] void AddDecodedText(std::string_view text) {
  const std::string decoded =
      DecodeEntities(std::string(text), RenderState().TextRunGoesOn);
  AddPlainText(decoded);
}

}  // namespace

void AddText(std::string_view text) {
  if (text.empty()) return;
  // Text without "&" has nothing to decode and joins the line as it is.
  if (std::memchr(text.data(), '&', text.size()) != nullptr) {
    AddDecodedText(text);
  } else {
    AddPlainText(text);
  }
}

void EmitPlainTextRun(std::string_view text) {
  if (text.empty()) return;
  RenderState().TextOnLine = true;
  DropCollapsedBlanks(&text);
  if (!text.empty()) AddPlainText(text);
  RenderState().TextRunGoesOn = false;
  if (Settings().Debug3) PrintInColor(ShowBlanks(std::string(text)), 9);
}

void EmitCellTextRun(std::string_view text) {
  RenderStateRecord& state = RenderState();
  state.TextOnLine = true;
  // A cell that has grown too large is AddPlainText's to deal with.
  if (state.LineBuffer.size() > static_cast<size_t>(MaxCellText) &&
      !state.TextRunGoesOn) {
    AddPlainText(text);
    return;
  }
  state.TextRunGoesOn = false;
  state.LineBuffer.append(text.data(), text.size());
}

void WrapLine() {
  RenderStateRecord& state = RenderState();
  if (state.InPre && !Settings().Force) return;
  if (!state.InPre && !state.LinePrefixed) StartLine();

  // The current line is LineBuffer itself at first; after a cut it is the
  // continuation prefix followed by LineBuffer from textStart on.  The
  // buffer is rebuilt once at the end, so that a single long run of text is
  // wrapped in linear time.
  std::string& buffer = state.LineBuffer;
  // Most calls find a line still short enough: that is decided before the
  // prefix is built.  A line never takes more columns than it has bytes,
  // and only what was appended since the last call is measured.
  const size_t prefixSize =
      state.InPre ? 0 : state.IndentPrefix.size() + state.BulletPrefix.size();
  if (buffer.size() <= EffectiveLimit(prefixSize)) return;
  if (GrowingTextColumns(buffer, &state.LineMark) <= EffectiveLimit(prefixSize)) {
    return;
  }
  std::string prefix = ContinuationPrefix();
  size_t textStart = 0;
  size_t restColumns = 0;  // columns of the text left after the last cut
  bool continued = false;
  while (true) {
    size_t prefixInLine = continued ? prefix.size() : 0;
    size_t limit = EffectiveLimit(prefix.size());
    std::string_view rest(buffer.data() + textStart, buffer.size() - textStart);
    size_t fit = FitColumns(rest, limit - prefixInLine, &restColumns);
    if (fit == rest.size()) break;
    // A character wider than the whole room still goes, alone.
    if (fit == 0) fit = FirstCharLength(rest);

    std::string head = continued ? prefix : std::string();
    head.append(rest.data(), fit);
    char breakChar = 0;
    int breakAt = FindBreakPoint(head, prefix.size(), &breakChar);
    size_t used;  // characters of head that are gone after this cut
    if (breakAt == 0) {
      used = head.size();
    } else {
      used = static_cast<size_t>(breakAt);
      // The line ends before a blank break and with any other break
      // character, without trailing blanks.
      size_t kept = breakChar == ' ' ? used - 1 : used;
      while (kept > 0 && head[kept - 1] == ' ') --kept;
      head.resize(kept);
    }
    PutLine(head);
    textStart += used - prefixInLine;
    if (breakAt != 0 && state.Centering) {
      while (textStart < buffer.size() && buffer[textStart] == ' ') {
        ++textStart;
      }
    }
    if (state.InListItem && !state.BulletPrefix.empty()) {
      state.BulletPrefix = Blanks(state.ListIndent + 2L);
    }
    prefix = ContinuationPrefix();
    continued = true;
    state.LinePrefixed = true;
  }
  if (continued) {
    buffer.replace(0, textStart, prefix);
    SetColumnMark(buffer, prefix.size() + restColumns, &state.LineMark);
  }
}

void PutLine(const std::string& line) {
  SettingsRecord& settings = Settings();
  RenderStateRecord& state = RenderState();
  if (line.empty() && state.LastLineBlank && settings.SqueezeSpaces) return;
  state.LastLineBlank = line.empty();
  const bool placed =
      !state.InPre && !state.InTable &&
      ((state.Centering && !settings.NoCenter) ||
       (state.OptionAlign == 2 && state.SelectColumn > 0));
  if (!placed) {
    WriteLine(line);
    return;
  }
  std::string out = line;
  if (!state.InPre && !state.InTable) {
    if (state.Centering && !settings.NoCenter) {
      out = TrimLeft(out);
      long width = state.IndentLeft == 0 ? state.LineLimit : settings.PageWidth;
      long gap = width - static_cast<long>(TextColumns(out));
      // A line wider than the page gets no blanks (and moves no option
      // column) instead of a negative offset.
      int offset = std::max(0, HalfToEven(static_cast<int>(
                                   std::clamp<long>(gap, -32768, 32767))));
      if (state.OptionAlign == 0) {
        out.insert(0, Blanks(offset));
      } else if (state.OptionAlign == 1) {
        out.insert(0, Blanks(offset));
        state.SelectColumn += offset;
        state.OptionAlign = 2;
      } else {
        out.insert(0, Blanks(state.SelectColumn));
      }
    } else if (state.OptionAlign == 2 && state.SelectColumn > 0) {
      out.insert(0, Blanks(state.SelectColumn));
    }
  }
  WriteLine(out);
}

void WriteLine(const std::string& line) {
  SettingsRecord& settings = Settings();
  RenderStateRecord& state = RenderState();
  if (state.InScript) return;
  // The line without its trailing blanks, written straight from line unless
  // cell marks have to be replaced.
  const size_t last = line.find_last_not_of(' ');
  const size_t length = last == std::string::npos ? 0 : last + 1;
  const char* shown = line.data();
  size_t shownLength = length;
  const std::string_view lineEnd = FileLineEnd(OutputFile());
  std::string replaced;
  if (std::memchr(line.data(), CellLineBreak, length) != nullptr) {
    bool drop = !state.InCaption && settings.SqueezeSpaces;
    replaced.reserve(length);
    for (size_t i = 0; i < length; ++i) {
      char c = line[i];
      if (c == CellLineBreak || c == CellRuleMark) {
        if (!drop) replaced += lineEnd;
      } else {
        replaced += c;
      }
    }
    shown = replaced.data();
    shownLength = replaced.size();
  }
  if (HoldsNoBreakSpace(std::string_view(shown, shownLength))) {
    if (shown != replaced.data()) replaced.assign(shown, shownLength);
    BlankNoBreakSpaces(&replaced);
    shown = replaced.data();
    shownLength = replaced.size();
  }
  WriteFileLine(OutputFile(), std::string_view(shown, shownLength));
  state.BulletPending = false;
  state.LinePrefixed = false;
  if (settings.Debug2) {
    const std::string out(shown, shownLength);
    PrintInColor(out.empty() ? std::string(1, kEmptyLineMark) : ShowBlanks(out),
                 15);
    ConsoleWrite("\n");
  }
}

void EndLine(EndMode mode, bool endItem) {
  SettingsRecord& settings = Settings();
  RenderStateRecord& state = RenderState();
  if (state.InTableCell) {
    std::string& cell = state.LineBuffer;
    if (mode == EndMode::Break) {
      if (cell.empty()) return;
      cell += CellLineBreak;
      if (cell[cell.size() - 2] != CellLineBreak) cell += CellLineBreak;
    } else if (!cell.empty()) {
      cell += CellLineBreak;
    }
    return;
  }
  if (HoldsNonBlank(state.LineBuffer)) {
    if (!state.InPre || settings.Force) WrapLine();
    PutLine(state.LineBuffer);
  } else if (mode == EndMode::Break && !state.LastLineBlank) {
    WriteLine("");
    state.LastLineBlank = true;
  }
  ClearLineBuffer();
  if (mode == EndMode::Paragraph &&
      (!state.LastLineBlank || !settings.SqueezeSpaces)) {
    WriteLine("");
    state.LastLineBlank = true;
  }
  if (endItem) {
    if (!state.LastLineBlank) WriteLine("");
    state.InListItem = false;
    state.LastLineBlank = true;
  }
  state.LinePrefixed = false;
}

void ClearLineBuffer() {
  RenderStateRecord& renderState = RenderState();
  renderState.LineBuffer.clear();
  renderState.LineMark = ColumnMark();
}
