// The parts of the line scanner that its files share: how text, tags and
// line ends leave the scanner (to the rendering engine, or to the test
// seam), and the routines of each file that the others call.
//
//   scanner.cc            a line or piece from start to end: the blanks and
//                         tabs of the line, text runs, the flow of the scan
//   scanner_tags.cc       tags and comments, also over several lines
//   scanner_table_run.cc  the direct path for the bare table tags of a table
//   blank_runs.cc         finding and squeezing runs of blanks
//
// Every routine that takes a line and a position *pos works on the rest of
// the line from *pos on and moves *pos behind what it took.
#ifndef KALMOTEX_FILES_SCANNER_INTERNAL_H_
#define KALMOTEX_FILES_SCANNER_INTERNAL_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "config/config.h"
#include "files/files.h"
#include "files/tag_name_reader.h"
#include "render/render.h"

// The test seam in use, or nullptr (SetScannerHooks).
extern const ScannerHooks* ScannerHooksInUse;

// A tag keeps at most this much of its text: its name and attributes stand
// at its front, and a "<" that never meets its ">" would otherwise gather
// the whole rest of the file.
constexpr size_t kMaxTagText = 1024 * 1024;

// The content of an element that /HTML5 drops (STYLE, SVG, TEMPLATE): its
// text and line ends reach nobody; its tags still go to the dispatcher, which
// watches for the element's end tag.
inline bool ContentDropped() { return RenderState().DroppedDepth > 0; }

// The test seam's side of SendText and SendTag, kept out of the way of the
// common case.
void SendTextToHooks(std::string_view text);
void SendTagToHooks(std::string_view tagText, const TagKey& key);

// Hands on a run of document text.
inline void SendText(std::string_view text) {
  if (ContentDropped()) {
    RenderState().TextRunGoesOn = false;
    return;
  }
  if (ScannerHooksInUse == nullptr) {
    EmitTextRun(text);
  } else {
    SendTextToHooks(text);
  }
}

// SendText for a run of text that holds an "&" only when plain is false.
inline void SendTextRun(std::string_view text, bool plain) {
  if (ContentDropped()) {
    RenderState().TextRunGoesOn = false;
    return;
  }
  if (ScannerHooksInUse != nullptr) {
    SendTextToHooks(text);
  } else if (plain) {
    EmitPlainTextRun(text);
  } else {
    EmitTextRun(text);
  }
}

// Hands on a tag whose name the dispatcher is to read.
void SendTag(std::string_view tagText);

// Hands on a tag whose name was read already.
inline void SendTag(std::string_view tagText, const TagKey& key) {
  if (ScannerHooksInUse == nullptr) {
    HandleTag(tagText, key);
  } else {
    SendTagToHooks(tagText, key);
  }
}

// True when text at pos begins with prefix, ignoring ASCII case (prefix is
// upper case).
bool BeginsWithNoCase(std::string_view text, size_t pos, const char* prefix);

// A tag whose "<" stands at line[open] and whose name was read: when its
// ">" (the first one behind the name, which holds none) is on this line and
// the tag is not too long, hands the tag on with its name and moves *pos
// behind it.  Returns false, changing nothing, otherwise: the tag is then
// gathered by ContinueTag.
[[gnu::always_inline]] inline bool TakeWholeTag(std::string_view line,
                                                size_t open,
                                                const TagNameRead& name,
                                                size_t* pos) {
  ScannerState& scanner = Scanner();
  const size_t end = line.size();
  // Most tags hold no attributes: their ">" ends the name.
  size_t close = name.End;
  if (close >= end || line[close] != '>') {
    close = FindByteFrom(line.data(), end, name.End, '>');
  }
  if (close == end || close - open >= kMaxTagText) return false;
  scanner.InTag = false;
  scanner.TagText.clear();
  *pos = close + 1;
  SendTag(std::string_view(line.data() + open, close + 1 - open), name.Key);
  return true;
}

// --- scanner_tags.cc

// Inside a tag: gathers up to its ">" and hands the tag on.
void ContinueTag(std::string_view line, size_t* pos);

// A tag whose "<" stands at line[*pos], outside preformatted text, taken
// as StartTag would take it: when it is no comment and it closes on this
// line, hands it on, moves *pos behind it and returns true.  Returns false,
// changing nothing, otherwise.
bool TakeTagAtPos(std::string_view line, size_t* pos);

// A known tag inside preformatted text, at line[*pos]: it is gathered from
// here, as the next pass of the line scan would.
void TakePreTag(std::string_view line, const TagNameRead& name, size_t* pos);

// Inside a comment: takes the text up to its "-->" (or the whole line).
void ContinueComment(std::string_view line, size_t* pos);

// A "<" (at line[firstNonBlank], blanks from *pos on before it) starts a tag
// or comment, or is text when a blank follows it or it ends the line.
void StartTag(std::string_view line, size_t* pos, size_t firstNonBlank);

// --- scanner_table_run.cc

// Whether the direct path may take the table tags and cell texts: a table
// is collected, and the dispatcher and the line builder would do no more
// than their handlers (no test seam, no echo, no dropped content).
inline bool CellsGoDirect() {
  const SettingsRecord& settings = Settings();
  const RenderStateRecord& state = RenderState();
  return state.InTable && ScannerHooksInUse == nullptr &&
         state.DroppedDepth == 0 && !settings.Debug1 && !settings.Debug3;
}

// The direct path in the flow of text and tags from line[*pos] on (not a
// blank), while CellsGoDirect holds: takes bare table tags, and cell texts
// without "&" that end at a bare table tag on the same line, as
// TakeTagAtPos and the text path would take them.  Stops, with *pos at
// what it did not take, at anything else, and when the table is given up
// because a cell grew too large.
void TakeTableRun(std::string_view line, size_t* pos);

// --- blank_runs.cc

// Where the first two blanks in a row end (the index of the second), or
// where a tab stands if one comes first; size when there is neither.
size_t FirstBlankPairOrTab(const char* data, size_t size);

// Every run of two or more blanks of the size bytes at data becomes one
// blank, in one pass; *length is the new length.
void SqueezeBlanks(char* data, size_t* length);

#endif  // KALMOTEX_FILES_SCANNER_INTERNAL_H_
