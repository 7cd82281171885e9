// The conversion of one input, shared by the command's per-file driver and
// the converters of the library: from the state every input starts from,
// line by line through the scanner or straight to the output, to the end of
// the input, where open blocks, a table left open and the site notes are
// finished.
#include <string>

#include "config/config.h"
#include "diag/diag.h"
#include "driver/driver.h"
#include "files/files.h"
#include "render/render.h"
#include "tables/tables.h"

namespace {

const char kUnresolvedIndent[] =
    "  NOTE: Unresolved <BLOCKQUOTE> or <DT> reference.  Skipping ref.";
const char kUnresolvedPre[] =
    "  NOTE: Unresolved <PRE> reference.  Skipping ref.";
const char kUnresolvedTable[] =
    "  NOTE: Unresolved <TABLE> reference.  Skipping ref.";

// The end of the input: the last line, the open blocks, a table left open
// and the site notes.
void FinishDocument() {
  const RenderStateRecord& state = RenderState();
  // Under /HTML5 a comment is passed over without being kept: one that
  // never ends is told of here, at the end of the input it swallowed.
  if (Settings().Html5 && Scanner().InComment) Warn(MismatchedCommentNote);
  if (!state.LineBuffer.empty()) EndLine(EndMode::Plain, false);
  if (state.IndentLeft > 0) Warn(kUnresolvedIndent);
  if (state.InPre) {
    Warn(kUnresolvedPre);
    EndLine(EndMode::Plain, false);
  }
  if (state.InTable) {
    Warn(kUnresolvedTable);
    if (Settings().PlainTables) {
      CloseTableFile();
    } else {
      StoreCell();
      CloseTableFile();
      LayoutTable(TableFile);
    }
  }
  if (AnyNoteMode()) FinishSiteNotes();
}

}  // namespace

DocumentEnd ConvertDocument(OsFile* input) {
  ResetRenderState();
  ResetScanner();
  ResetTableState();
  StartRow();
  OpenReader(input, Settings().FilterOn);

  // Lines are read where they stand in the reader's buffer; a plain-text
  // line is copied for WriteLine into storage kept from line to line.
  std::string plainLine;
  char* line = nullptr;
  size_t lineSize = 0;
  int result = ReadLineInPlace(&line, &lineSize);
  while (result > 0) {
    const int kind = FileKind();
    if (kind == 3) return DocumentEnd::Skipped;
    if (kind == 1) {
      plainLine.assign(line, lineSize);
      WriteLine(plainLine);
    } else {
      ScanHtmlSegment(line, lineSize, result);
    }
    result = ReadLineInPlace(&line, &lineSize);
  }
  if (result == ReadEscape) return DocumentEnd::Escaped;
  FinishDocument();
  return DocumentEnd::Finished;
}
