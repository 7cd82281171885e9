// Tags and comments of the line scanner: a tag is handed on whole, from its
// "<" to its ">", and a tag or comment that runs over several lines (or
// pieces of one long line) is gathered until it ends.
#include <algorithm>
#include <string>
#include <string_view>

#include "config/config.h"
#include "diag/diag.h"
#include "files/scanner_internal.h"
#include "render/render.h"

namespace {

// A comment that grows beyond this is taken for a mismatched one.
const size_t kMaxCommentText = 4096;

// Appends count bytes of line from pos to the tag being gathered, as far as
// the tag's limit allows.
void AppendToTag(std::string_view line, size_t pos, size_t count) {
  ScannerState& scanner = Scanner();
  size_t room = scanner.TagText.size() < kMaxTagText
                    ? kMaxTagText - scanner.TagText.size()
                    : 0;
  scanner.TagText.append(line, pos, std::min(count, room));
}

void TrimLeadingBlanks(std::string* text) {
  if (text->empty() || text->front() != ' ') return;
  size_t first = text->find_first_not_of(' ');
  text->erase(0, first == std::string::npos ? text->size() : first);
}

}  // namespace

bool BeginsWithNoCase(std::string_view text, size_t pos,
                      const char* prefix) {
  for (size_t k = 0; prefix[k] != '\0'; ++k) {
    if (pos + k >= text.size()) return false;
    char c = text[pos + k];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != prefix[k]) return false;
  }
  return true;
}

void SendTag(std::string_view tagText) {
  if (ScannerHooksInUse != nullptr && ScannerHooksInUse->Tag != nullptr) {
    ScannerHooksInUse->Tag(std::string(tagText));
  } else {
    HandleTag(tagText);
  }
}

void ContinueTag(std::string_view line, size_t* pos) {
  ScannerState& scanner = Scanner();
  size_t close = FindByteFrom(line.data(), line.size(), *pos, '>');
  if (close == line.size()) close = std::string::npos;
  // The common tag: it opens and closes on this line.
  if (close != std::string::npos && scanner.TagText.empty() &&
      close - *pos < kMaxTagText) {
    size_t first = *pos;
    while (line[first] == ' ') ++first;
    *pos = close + 1;
    scanner.InTag = false;
    SendTag(line.substr(first, close + 1 - first));
    return;
  }
  if (close == std::string::npos) {
    // Each line that holds no ">" comes with a blank before it.  Under
    // /HTML5 the blank of a line end stands in the text already, and the
    // end of a piece of a long line is no break at all.
    if (!Settings().Html5 && scanner.TagText.size() < kMaxTagText) {
      scanner.TagText += ' ';
    }
    AppendToTag(line, *pos, line.size() - *pos);
    *pos = line.size();
    return;
  }
  AppendToTag(line, *pos, close - *pos);
  scanner.TagText += '>';
  TrimLeadingBlanks(&scanner.TagText);
  *pos = close + 1;
  scanner.InTag = false;
  SendTag(scanner.TagText);
}

bool TakeTagAtPos(std::string_view line, size_t* pos) {
  const size_t open = *pos;
  if (open + 1 >= line.size()) return false;
  const char next = line[open + 1];
  if (next == '!' || next == ' ') return false;
  TagNameRead name;
  return ReadShortTagName(line.data(), line.size(), open, Settings().Html5,
                          &name) &&
         TakeWholeTag(line, open, name, pos);
}

void TakePreTag(std::string_view line, const TagNameRead& name,
                size_t* pos) {
  ScannerState& scanner = Scanner();
  if (TakeWholeTag(line, *pos, name, pos)) return;
  scanner.InTag = true;
  scanner.TagText.clear();
  ContinueTag(line, pos);
}

void ContinueComment(std::string_view line, size_t* pos) {
  ScannerState& scanner = Scanner();
  size_t close = line.find("-->", *pos);
  if (Settings().Html5) {
    // A comment has no effect: under /HTML5 it is passed over wherever it
    // ends, as one that ends on its own line is, and nothing of it is kept.
    *pos = close == std::string::npos ? line.size() : close + 3;
    scanner.InComment = close == std::string::npos;
    return;
  }
  if (close == std::string::npos) {
    if (scanner.TagText.size() > kMaxCommentText) {
      Warn(MismatchedCommentNote);
      scanner.TagText.clear();
    }
    scanner.TagText += ' ';
    scanner.TagText.append(line, *pos, std::string::npos);
    *pos = line.size();
    return;
  }
  scanner.TagText.append(line, *pos, close + 3 - *pos);
  *pos = close + 3;
  scanner.InComment = false;
  SendTag(scanner.TagText);
}

void StartTag(std::string_view line, size_t* pos, size_t firstNonBlank) {
  ScannerState& scanner = Scanner();
  size_t end = line.size();
  if (*pos + 1 < end && line[*pos + 1] == '!' &&
      BeginsWithNoCase(line, *pos, "<!--")) {
    scanner.InComment = true;
    scanner.TagText.clear();
    *pos = firstNonBlank;
    // A comment that ends on its own line is dropped.
    size_t close = line.find("-->", *pos);
    if (close != std::string::npos) {
      *pos = close + 3;
      scanner.InComment = false;
    }
  } else if (*pos + 1 < end && line[*pos] == '<' && line[*pos + 1] == ' ') {
    SendText("< ");
    *pos += 2;
  } else if (end - *pos == 1 && line[*pos] == '<') {
    SendText("<");
    *pos = end;
  } else {
    // Gathered at once, as the next pass of the line scan would; its name
    // is read here, once, for the dispatcher.
    TagNameRead name;
    if (ReadShortTagName(line.data(), end, firstNonBlank, Settings().Html5,
                         &name) &&
        TakeWholeTag(line, firstNonBlank, name, pos)) {
      return;
    }
    scanner.InTag = true;
    scanner.TagText.clear();
    *pos = firstNonBlank;
    ContinueTag(line, pos);
  }
}

