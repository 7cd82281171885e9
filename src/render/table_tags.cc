// The table tags: TABLE, TR, TD, TH and CAPTION switch the line builder to
// cell collection and hand every finished cell to the table model; the end
// of the outermost table lays the table out.  With /-TABLE rows become lines
// and cells are separated by a bar.
#include <string>
#include <string_view>

#include "config/config.h"
#include "diag/diag.h"
#include "driver/driver.h"
#include "files/files.h"
#include "render/handlers.h"
#include "render/render.h"
#include "tables/tables.h"

namespace {

// The cell separator of /-TABLE by the first letter of the border code.
struct PlainSeparator {
  char BorderLetter;
  const char* Text;
};

const PlainSeparator kPlainSeparators[] = {
    {'T', "|"}, {'S', "\xB3"}, {'D', "\xBA"}, {'B', " "}, {'N', " "},
};

std::string PlainCellSeparator() {
  char letter = Settings.BorderCode.empty() ? 'T' : Settings.BorderCode[0];
  for (const PlainSeparator& entry : kPlainSeparators) {
    if (entry.BorderLetter == letter) return entry.Text;
  }
  return "|";
}

// A COLSPAN or ROWSPAN value: 1 when the tag does not mention the attribute
// (or /-SPAN is given), otherwise its number clamped to 1..250.
int CellSpan(const std::string& tag, const char* word, const char* name) {
  if (Settings.NoSpan || !HoldsUpperCased(tag, word)) return 1;
  int span = NumberOfText(AttributeValue(tag, name, "1", ValueMode::Token));
  if (span < 1) return 1;
  if (span > MaxSpan) return MaxSpan;
  return span;
}

// True when the tag's name (the text before its first blank, upper-cased,
// with ">" after it) is name, which ends with ">".
bool TagNamed(const std::string& tag, std::string_view name) {
  size_t blank = tag.find(' ');
  std::string_view head = tag;
  if (blank != std::string::npos) {
    head = std::string_view(tag).substr(0, blank);
    name.remove_suffix(1);
  }
  return head.size() == name.size() && HoldsUpperCased(head, name);
}

}  // namespace

void HandleTableStart(const std::string&) {
  RenderStateRecord& rs = RenderState;
  if (Settings.PlainTables) return;
  if (rs.TableDepth <= 0) {
    EndLine(EndMode::Plain, true);
    rs.InTable = true;
    rs.ColumnBase = 0;
    PrepareTable();
    BeginTableCells();
    StartRow();
    rs.TableDepth = 0;
  } else if (rs.TableDepth == 1) {
    rs.ColumnBase = rs.CurrentColumn;
  }
  ++rs.TableDepth;
}

void HandleTableEnd(const std::string&) {
  RenderStateRecord& rs = RenderState;
  if (!Settings.PlainTables) {
    if (!rs.InTable) {
      Warn("  </TABLE> without <TABLE>; skipping.");
    } else {
      --rs.TableDepth;
      StoreCell();
      if (rs.TableDepth > 0) {
        if (rs.TableDepth == 1) rs.ColumnBase = 0;
        rs.InTableCell = true;
        rs.CellPending = true;
      } else {
        rs.TableDepth = 0;
        CloseTableFile();
        LayoutTable(TableFile);
        ClearLineBuffer();
        rs.InTable = false;
        StartRow();
      }
    }
  }
  Settings.PageWidth = Settings.Width;
}

void HandleCellStart(const std::string& tag) {
  RenderStateRecord& rs = RenderState;
  if (rs.InTable) {
    StoreCell();
    rs.InTableCell = true;
    rs.CellPending = true;
    rs.InPre = false;
    bool header = TagNamed(tag, "<TH>");
    rs.CellAlign = CellAlignment(tag, header ? AlignCenter : AlignLeft);
    rs.CellColSpan = CellSpan(tag, "COLSPAN", "COLSPAN=");
    rs.CellRowSpan = CellSpan(tag, "ROWSPAN", "ROWSPAN=");
  } else if (Settings.PlainTables && !rs.LineBuffer.empty()) {
    std::string separator = " ";
    separator += ProgramText(PlainCellSeparator());
    separator += ' ';
    AddText(separator);
  }
}

void HandleRowTag(const std::string& tag) {
  RenderStateRecord& rs = RenderState;
  if (Settings.PlainTables) {
    EndLine(EndMode::Break, false);
  } else if (!rs.InTable) {
    Warn("  " + TagName(tag) +
         " declaration outside of valid <TABLE> block; skipping.");
  } else if (rs.CellPending) {
    StoreCell();
    StartRow();
  }
}

void HandleCaptionStart(const std::string&) {
  EndLine(EndMode::Plain, false);
  RenderState.InCaption = true;
}

void HandleCaptionEnd(const std::string&) {
  RenderStateRecord& rs = RenderState;
  WrapLine();
  std::string caption = rs.LineBuffer;
  PutLine(caption);
  ClearLineBuffer();
  rs.InCaption = false;
}
