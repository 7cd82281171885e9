// The table tags: TABLE, TR, TD, TH and CAPTION switch the line builder to
// cell collection and hand every finished cell to the table model; the end
// of the outermost table lays the table out.  With /-TABLE rows become lines
// and cells are separated by a bar.
#include <cstdint>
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
  SettingsRecord& settings = Settings();
  char letter = settings.BorderCode.empty() ? 'T' : settings.BorderCode[0];
  for (const PlainSeparator& entry : kPlainSeparators) {
    if (entry.BorderLetter == letter) return entry.Text;
  }
  return "|";
}

// A COLSPAN or ROWSPAN value of a tag that gives the attribute: the
// number of the value of name, clamped to 1..250.
int CellSpan(std::string_view tag, const char* name) {
  int span = NumberOfText(
      AttributeValue(std::string(tag), name, "1", ValueMode::Token));
  if (span < 1) return 1;
  if (span > MaxSpan) return MaxSpan;
  return span;
}

char UpperByte(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// True for a TH tag: its name (the text before its first blank, upper-cased,
// with ">" after it) is "<TH>".
bool IsHeaderCellTag(std::string_view tag) {
  if (tag.size() < 4 || tag[0] != '<' || UpperByte(tag[1]) != 'T' ||
      UpperByte(tag[2]) != 'H') {
    return false;
  }
  return tag[3] == ' ' || (tag[3] == '>' && tag.size() == 4);
}

// What a cell tag says: its alignment (defaultAlign unless it names one)
// and its column and row spans (1 unless it gives them, or with /-SPAN).
struct CellTagValues {
  int Align;
  int ColSpan = 1;
  int RowSpan = 1;
};

CellTagValues ReadCellTag(std::string_view tag, int defaultAlign) {
  const CellTagReading reading = ReadCellTagAttributes(tag, defaultAlign);
  CellTagValues values;
  values.Align = reading.Align;
  if (!Settings().NoSpan) {
    if (reading.ColSpanGiven) values.ColSpan = CellSpan(tag, "COLSPAN=");
    if (reading.RowSpanGiven) values.RowSpan = CellSpan(tag, "ROWSPAN=");
  }
  return values;
}

// Stores the open cell, if any, and opens a new one with the given values.
inline void OpenCell(const CellTagValues& values) {
  RenderStateRecord& rs = RenderState();
  StoreCell();
  rs.InTableCell = true;
  rs.CellPending = true;
  rs.InPre = false;
  rs.CellAlign = values.Align;
  rs.CellColSpan = values.ColSpan;
  rs.CellRowSpan = values.RowSpan;
}

}  // namespace

void HandleTableStart(const std::string&) {
  RenderStateRecord& rs = RenderState();
  if (Settings().PlainTables) return;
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
  SettingsRecord& settings = Settings();
  RenderStateRecord& rs = RenderState();
  if (!settings.PlainTables) {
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
  settings.PageWidth = settings.Width;
}

void OpenBareCell(bool header) {
  CellTagValues values;
  values.Align = header ? AlignCenter : AlignLeft;
  OpenCell(values);
}

void OpenCellOfTag(std::string_view tag, bool header) {
  OpenCell(ReadCellTag(tag, header ? AlignCenter : AlignLeft));
}

void TakeBareRowTag() {
  RenderStateRecord& rs = RenderState();
  if (rs.CellPending) {
    StoreCell();
    StartRow();
  }
}

void StoreWholeCellText(std::string_view text) {
  RenderState().TextOnLine = true;
  RenderState().TextRunGoesOn = false;
  StoreCellText(text);
}

void HandleCellStart(const std::string& tag) {
  RenderStateRecord& rs = RenderState();
  if (rs.InTable) {
    OpenCell(ReadCellTag(tag, IsHeaderCellTag(tag) ? AlignCenter : AlignLeft));
  } else if (Settings().PlainTables && !rs.LineBuffer.empty()) {
    std::string separator = " ";
    separator += ProgramText(PlainCellSeparator());
    separator += ' ';
    AddText(separator);
  }
}

void HandleRowTag(const std::string& tag) {
  RenderStateRecord& rs = RenderState();
  if (Settings().PlainTables) {
    EndLine(EndMode::Break, false);
  } else if (!rs.InTable) {
    Warn("  " + TagName(tag) +
         " declaration outside of valid <TABLE> block; skipping.");
  } else {
    TakeBareRowTag();
  }
}

void HandleCaptionStart(const std::string&) {
  EndLine(EndMode::Plain, false);
  RenderState().InCaption = true;
}

void HandleCaptionEnd(const std::string&) {
  RenderStateRecord& rs = RenderState();
  WrapLine();
  std::string caption = rs.LineBuffer;
  PutLine(caption);
  ClearLineBuffer();
  rs.InCaption = false;
}
