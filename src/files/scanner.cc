// The line scanner of HTML inputs: cuts each input line into text runs for
// the line builder and whole tags or comments for the tag dispatcher (see
// scanner_internal.h for the files it is made of).
//
// The rest of the line still to be scanned is the part from an index on, so
// that consuming it from the front costs nothing; a tag that never closes is
// gathered by appending only.
//
// Under /HTML5 the scanner reads a page as a browser does: a line end
// outside preformatted text is one blank, so that the lines joined by it
// are scanned as one line, and a line too long to be held comes in pieces
// whose ends are no breaks at all (the reader cuts them where no look ahead
// of the scan would cross).  What a line starts with and ends with (its
// blanks, its tabs, the break after it) is therefore settled per segment:
// a whole line, the first or a further piece of one, or a line that the
// line end before it joins to the text before.
#include <cstring>
#include <string>
#include <string_view>

#include "config/config.h"
#include "files/files.h"
#include "files/scanner_internal.h"
#include "files/tag_name_reader.h"
#include "render/render.h"

const ScannerHooks* ScannerHooksInUse = nullptr;

const char MismatchedCommentNote[] =
    "  NOTE: Mismatched <!-- comment -->; skipping.";

void SendTextToHooks(std::string_view text) {
  if (ScannerHooksInUse->TextRun != nullptr) {
    ScannerHooksInUse->TextRun(std::string(text));
  } else {
    EmitTextRun(text);
  }
}

void SendTagToHooks(std::string_view tagText, const TagKey& key) {
  if (ScannerHooksInUse->NamedTag != nullptr) {
    ScannerHooksInUse->NamedTag(std::string(tagText), key);
  } else if (ScannerHooksInUse->Tag != nullptr) {
    ScannerHooksInUse->Tag(std::string(tagText));
  } else {
    HandleTag(tagText, key);
  }
}

namespace {

void SendLineEnd(EndMode mode) {
  if (ContentDropped()) return;
  if (ScannerHooksInUse != nullptr && ScannerHooksInUse->LineEnd != nullptr) {
    ScannerHooksInUse->LineEnd(mode);
  } else {
    EndLine(mode, false);
  }
}

bool HoldsNonBlank(std::string_view text, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) {
    if (text[i] != ' ') return true;
  }
  return false;
}

// Text up to the next tag.  A "<" that does not start a known tag is text.
[[gnu::always_inline]] inline void TakeText(std::string_view line, size_t* pos,
                                            size_t firstNonBlank) {
  const RenderStateRecord& state = RenderState();
  if (!state.TextOnLine && !state.InPre) *pos = firstNonBlank;
  size_t end = line.size();
  if (end - *pos == 1 && line[*pos] == '<') {
    SendText("<");
    *pos = end;
    Scanner().RunAtEnd = true;
    return;
  }
  if (*pos >= end) return;
  // The search for the "<" notes on the way whether the text holds an
  // entity to decode.
  size_t open = FindEitherByteFrom(line.data(), end, *pos, '<', '&');
  const bool plain = open == end || line[open] == '<';
  if (!plain) open = FindByteFrom(line.data(), end, open + 1, '<');
  if (open == end) {
    SendTextRun(line.substr(*pos), plain);
    *pos = end;
    Scanner().RunAtEnd = true;
    return;
  }
  TagNameRead name;
  if (!ReadKnownTagName(line.data(), end, open, Settings().Html5, &name)) {
    SendTextRun(line.substr(*pos, open + 1 - *pos), plain);
    *pos = open + 1;
    return;
  }
  if (HoldsNonBlank(line, *pos, open) || state.TextOnLine || state.InPre) {
    SendTextRun(line.substr(*pos, open - *pos), plain);
  }
  *pos = open;
  if (state.InPre) {
    // An end of the block among them.
    TakePreTag(line, name, pos);
    return;
  }
  // Outside preformatted text the tag is taken at once, as the next pass of
  // the line scan would; a tag whose ">" is on this line is handed on as it
  // stands.
  if (line[open + 1] == '!' || !TakeWholeTag(line, open, name, pos)) {
    StartTag(line, pos, open);
  }
}


// What a segment of a line is (see the head of this file).  Without /HTML5
// every segment is a whole line.
struct Segment {
  bool LineStart;     // the segment starts a line of the input
  bool LogicalStart;  // it starts a line of the scan: no line end joins it
                      // to the text before
  bool LineEnds;      // the line ends with the segment (no piece follows)
};

// The first blanks, the tabs and the last blanks of a segment, and the
// runs of blanks in it, as the scan wants them.  Works on the size bytes
// at *data, which it may change, move (tabs) or shorten.
void PrepareSegment(const Segment& segment, char** data, size_t* size) {
  ScannerState& scanner = Scanner();
  RenderStateRecord& state = RenderState();
  if (segment.LineStart) scanner.SqueezeLine = !state.InPre;
  // Outside preformatted text one look finds a tab or the first two blanks
  // in a row, whichever comes first: most lines hold neither, and need no
  // more work here.  A tab may still follow the first two blanks.
  size_t mark = scanner.SqueezeLine ? FirstBlankPairOrTab(*data, *size) : 0;
  const bool holdsTab =
      mark < *size &&
      ((*data)[mark] == '\t' ||
       std::memchr(*data + mark, '\t', *size - mark) != nullptr);
  if (holdsTab) {
    // Expanded tabs make the line longer: it is worked on in a buffer of
    // the scanner's own.
    scanner.Expanded.assign(*data, *size);
    FixTabsAndBackspaces(&scanner.Expanded, &scanner.FixScratch);
    *data = scanner.Expanded.data();
    *size = scanner.Expanded.size();
    mark = 0;
  }
  const bool mayHoldPairs = mark < *size;
  if (segment.LineEnds) {
    while (*size > 0 && (*data)[*size - 1] == ' ') --*size;
  }
  if (!scanner.SqueezeLine) return;
  if (state.Centering && segment.LogicalStart) {
    while (*size > 0 && **data == ' ') {
      ++*data;
      --*size;
    }
  }
  if (mayHoldPairs) SqueezeBlanks(*data, size);
}

// The flow of text and tags, tags and comments over lines, and
// preformatted text, through the whole of line.
void ScanSegment(std::string_view line) {
  ScannerState& scanner = Scanner();
  const RenderStateRecord& state = RenderState();
  const bool html5 = Settings().Html5;
  size_t pos = 0;
  const size_t end = line.size();
  if (scanner.RestIsText) {
    // An earlier piece of this preformatted line made its rest text.
    SendText(line);
    pos = end;
    scanner.RunAtEnd = true;
  }
  while (pos < end) {
    // Most of a page: a tag or text right here, in the flow of text and
    // tags.
    if (!scanner.InTag && !scanner.InComment && scanner.SeenTagStart &&
        !state.InPre) {
      const char first = line[pos];
      if (first != ' ' && CellsGoDirect()) {
        const size_t from = pos;
        TakeTableRun(line, &pos);
        if (pos != from) continue;
      }
      if (first == '<') {
        if (TakeTagAtPos(line, &pos)) continue;
      } else if (first != ' ') {
        TakeText(line, &pos, pos);
        continue;
      }
    }
    size_t firstNonBlank = line.find_first_not_of(' ', pos);
    if (firstNonBlank == std::string::npos) firstNonBlank = end;
    bool restStartsTag = firstNonBlank < end && line[firstNonBlank] == '<';
    bool lineStartsTag = line[pos] == '<';
    if (!scanner.SeenTagStart && restStartsTag) scanner.SeenTagStart = true;

    if (scanner.InTag) {
      ContinueTag(line, &pos);
    } else if (scanner.InComment) {
      ContinueComment(line, &pos);
    } else if (!scanner.SeenTagStart) {
      // Text before the first "<" of a file is dropped.
      size_t open = line.find('<', pos);
      if (open == std::string::npos) {
        pos = end;
      } else {
        pos = open;
        scanner.SeenTagStart = true;
      }
    } else if (state.InPre && BeginsWithNoCase(line, firstNonBlank, "</PRE")) {
      scanner.InTag = true;
      scanner.TagText.clear();
      pos = firstNonBlank;
    } else if (state.InPre && lineStartsTag) {
      // Inside preformatted text only a known tag is a tag.
      TagNameRead name;
      if (ReadKnownTagName(line.data(), end, pos, html5, &name)) {
        TakePreTag(line, name, &pos);
      } else {
        SendText(line.substr(pos));
        pos = end;
        scanner.RestIsText = true;
        scanner.RunAtEnd = true;
      }
    } else if ((!state.TextOnLine && !restStartsTag) ||
               (state.TextOnLine && !lineStartsTag) || state.InPre) {
      TakeText(line, &pos, firstNonBlank);
    } else {
      StartTag(line, &pos, firstNonBlank);
    }
  }
}

// The end of a line: in preformatted text it ends an output line; else the
// line break counts as a blank between words.  Under /HTML5 the blank is
// the first byte of the next line instead (JoinPending); the last line of
// the input is followed by nothing.
void EndScannedLine(int lineEnd) {
  ScannerState& scanner = Scanner();
  const RenderStateRecord& state = RenderState();
  if (Settings().Html5 && !state.InPre) {
    scanner.JoinPending = lineEnd != LineEndNone;
    return;
  }
  if (state.TextOnLine &&
      HoldsNonBlank(state.LineBuffer, 0, state.LineBuffer.size())) {
    if (state.InPre) {
      // Every input line of preformatted text ends an output line.
      SendLineEnd(EndMode::Plain);
    } else if (state.LineBuffer.back() != ' ') {
      SendText(" ");
    }
  }
}

}  // namespace

void ResetScanner() {
  Scanner() = ScannerState();
  // Under /HTML5 text before the first tag is text like any other.
  Scanner().SeenTagStart = Settings().Html5;
}

void SetScannerHooks(const ScannerHooks* hooks) { ScannerHooksInUse = hooks; }

void ScanHtmlLine(std::string line) {
  // A byte before the line, for the blank that a line end before it may
  // read as.
  line.insert(0, 1, ' ');
  ScanHtmlSegment(line.data() + 1, line.size() - 1, LineEndCrLf);
}

void ScanHtmlSegment(char* data, size_t size, int lineEnd) {
  ScannerState& scanner = Scanner();
  RenderStateRecord& state = RenderState();
  Segment segment;
  segment.LineStart = !scanner.LineGoesOn;
  segment.LogicalStart = segment.LineStart && !scanner.JoinPending;
  segment.LineEnds = lineEnd != LineGoesOn;
  if (scanner.JoinPending) {
    // The line end before this line reads as a blank in front of it.
    --data;
    ++size;
    *data = ' ';
    scanner.JoinPending = false;
  }
  if (segment.LineStart) scanner.RestIsText = false;
  if (segment.LogicalStart) state.TextOnLine = false;
  PrepareSegment(segment, &data, &size);
  const std::string_view line(data, size);
  // A run of text that reached the end of the last segment goes on in this
  // one when this one starts with text: for the line builder it is one run.
  state.TextRunGoesOn = Settings().Html5 && scanner.RunAtEnd &&
                        !segment.LogicalStart && !line.empty() &&
                        line[0] != '<';
  scanner.RunAtEnd = false;
  if (segment.LineStart && segment.LineEnds && state.InPre && line.empty()) {
    SendText(" ");
    SendLineEnd(EndMode::Paragraph);
  }
  // The line break inside a tag counts as one blank.
  if (segment.LogicalStart && scanner.InTag && !scanner.TagText.empty()) {
    while (!scanner.TagText.empty() && scanner.TagText.back() == ' ') {
      scanner.TagText.pop_back();
    }
    scanner.TagText += ' ';
  }
  ScanSegment(line);
  state.TextRunGoesOn = false;
  scanner.LineGoesOn = !segment.LineEnds;
  if (segment.LineEnds) EndScannedLine(lineEnd);
}
