// Site notes: addresses recorded while a file is converted, one record per
// note in the notes file, and listed under "Site notes:" at the end of the
// output file.  The notes stay in the file, so memory does not grow with
// their number.
#include <string>

#include "config/config.h"
#include "diag/diag.h"
#include "driver/driver.h"
#include "platform/platform.h"
#include "render/note_record.h"
#include "render/render.h"

namespace {

// The notes file while the current input is converted is
// RenderRecord::NotesChannel (nullptr otherwise).  When a write to it fails
// (a full disk), ActiveRender->NotesWriteFailed is set: the list at the end of the file
// lacks notes that the text refers to, which the user is told.

// Longest note number read back from a record.
constexpr size_t MaxNumberDigits = 9;

// Sets text as the pending line and finishes it, so that it is prefixed,
// wrapped and centred like any other line.
void PutBlockLine(const std::string& text, EndMode mode) {
  RenderStateRecord& renderState = RenderState();
  ClearLineBuffer();
  renderState.LineBuffer += text;
  renderState.LinePrefixed = false;
  EndLine(mode, false);
}

// The heading of the block: an empty line (unless one was just written), ten
// hyphens, an empty line and "Site notes:".
void PutBlockHeading() {
  EndLine(EndMode::Break, false);
  PutBlockLine("----------", EndMode::Paragraph);
  PutBlockLine("Site notes:", EndMode::Plain);
}

}  // namespace

std::string FormatNoteRecord(int number, const std::string& text) {
  std::string record = std::to_string(number);
  record += ",\"";
  record.reserve(record.size() + text.size() + 1);
  for (char c : text) record += (c == '\r' || c == '\n') ? ' ' : c;
  record += '"';
  return record;
}

bool ParseNoteRecord(const std::string& line, int* number, std::string* text) {
  const size_t comma = line.find(',');
  if (comma == std::string::npos || comma == 0 || comma > MaxNumberDigits) {
    return false;
  }
  int value = 0;
  for (size_t i = 0; i < comma; ++i) {
    if (line[i] < '0' || line[i] > '9') return false;
    value = value * 10 + (line[i] - '0');
  }
  const size_t open = comma + 1;
  if (open >= line.size() || line[open] != '"') return false;
  const size_t close = line.rfind('"');
  if (close == open) return false;
  *number = value;
  *text = line.substr(open + 1, close - open - 1);
  return true;
}

void RecordNote(const std::string& text) {
  RenderStateRecord& renderState = RenderState();
  renderState.NoteCount += 1;
  if (ActiveRender->NotesChannel != nullptr &&
      !WriteFileLine(ActiveRender->NotesChannel,
                     FormatNoteRecord(renderState.NoteCount, text))) {
    ActiveRender->NotesWriteFailed = true;
  }
}

bool OpenNotesFile() {
  RenderRecord& render = *ActiveRender;
  CloseFile(render.NotesChannel);
  render.NotesWriteFailed = false;
  if (render.WorkInMemory) {
    render.NotesText.clear();
    render.NotesChannel = OpenMemoryOutput(&render.NotesText);
  } else {
    render.NotesChannel = OpenFileCreate(NotesFile, true);
  }
  return render.NotesChannel != nullptr;
}

void FinishSiteNotes() {
  RenderStateRecord& renderState = RenderState();
  if (ActiveRender->NotesChannel != nullptr && !CloseFile(ActiveRender->NotesChannel)) {
    ActiveRender->NotesWriteFailed = true;
  }
  ActiveRender->NotesChannel = nullptr;
  if (ActiveRender->NotesWriteFailed) {
    ActiveRender->NotesWriteFailed = false;
    Warn(std::string(1, '\0') +
         "  Cannot write the site notes file.  Some site notes are missing.");
  }
  if (!AnyNoteMode()) return;
  const bool inMemory = ActiveRender->WorkInMemory;
  OsFile* notes = nullptr;
  if (renderState.NoteCount > 0) {
    notes = inMemory ? OpenMemoryInput(ActiveRender->NotesText)
                     : OpenFileRead(NotesFile);
  }
  if (notes != nullptr) {
    // Any table has been written out by now and a script left open must not
    // swallow the list: the block always reaches the output file.
    renderState.InTable = false;
    renderState.InTableCell = false;
    renderState.InCaption = false;
    renderState.InScript = false;
    PutBlockHeading();
    std::string line;
    std::string text;
    int number = 0;
    while (ReadFileLine(notes, &line)) {
      if (!ParseNoteRecord(line, &number, &text)) continue;
      // The text goes in as recorded: no entity decoding.
      PutBlockLine("  [" + std::to_string(number) + "] " + text,
                   EndMode::Plain);
    }
    CloseFile(notes);
  }
  if (!inMemory) DeleteFileNamed(NotesFile);
}
