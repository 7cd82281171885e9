// The two helpers of the line scanner: recognising a known tag name after a
// "<", and expanding tabs and backspace overstrikes in an input line.
#include <algorithm>
#include <iterator>
#include <string_view>

#include "config/config.h"
#include "files/files.h"
#include "files/name_table.h"
#include "files/tag_name_reader.h"
#include "render/render.h"

namespace {

// Every tag name that the scanner takes for a tag when its "<" stands inside
// text, between "^" marks.
constexpr std::string_view kKnownTagList =
    "^A^ADDRESS^B^BASE^BIG^BLINK^BLOCKQUOTE^BODY^BQ^BR^"
    "CAPTION^CENTER^CITE^CODE^"
    "DD^DFN^DIR^DIV^DL^DT^EM^FIG^FONT^FORM^"
    "H1^H2^H3^H4^H5^H6^HR^HTML^"
    "I^IMG^INPUT^KBD^LANG^LI^MATH^MENU^NITF^NOBR^NOTE^"
    "OL^OPTION^P^PRE^ROOT^"
    "S^SAMP^SCRIPT^SELECT^SMALL^SPAN^SQRT^STRONG^STYLE^SUB^SUP^"
    "TAB^TABLE^TD^TEXTAREA^TH^TITLE^TR^TT^"
    "U^UL^WBR^";

// The same names one by one, for the common case of a name without "^".
constexpr std::string_view kKnownTagNames[] = {
    "A",     "ADDRESS", "B",     "BASE",   "BIG",    "BLINK",  "BLOCKQUOTE",
    "BODY",  "BQ",      "BR",    "CAPTION", "CENTER", "CITE",  "CODE",
    "DD",    "DFN",     "DIR",   "DIV",    "DL",     "DT",     "EM",
    "FIG",   "FONT",    "FORM",  "H1",     "H2",     "H3",     "H4",
    "H5",    "H6",      "HR",    "HTML",   "I",      "IMG",    "INPUT",
    "KBD",   "LANG",    "LI",    "MATH",   "MENU",   "NITF",   "NOBR",
    "NOTE",  "OL",      "OPTION", "P",     "PRE",    "ROOT",   "S",
    "SAMP",  "SCRIPT",  "SELECT", "SMALL", "SPAN",   "SQRT",   "STRONG",
    "STYLE", "SUB",     "SUP",   "TAB",    "TABLE",  "TD",     "TEXTAREA",
    "TH",    "TITLE",   "TR",    "TT",     "U",      "UL",     "WBR"};

// The names above, looked up by their bytes; built before the run starts.
const ShortNameTable kKnownTagTable(kKnownTagNames, std::size(kKnownTagNames));

// Tags that have a handler but are missing from the list: at the start of a
// line they are tags all the same.  Under /HTML5, where a line end is a
// blank and no tag starts a line any more, they are known as well.
constexpr std::string_view kHandledTagNames[] = {"AREA", "MAP"};
const ShortNameTable kHandledTagTable(kHandledTagNames,
                                      std::size(kHandledTagNames));

const int kTabStop = 8;
const char kBackspace = '\b';

char UpperChar(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Tabs become blanks up to the next column 1 + a multiple of 8; the line
// so expanded is stored in *expanded.
void ExpandTabs(const std::string& line, std::string* expanded) {
  std::string& out = *expanded;
  out.clear();
  out.reserve(line.size() + kTabStop);
  size_t column = 0;  // columns of out
  for (size_t i = 0; i < line.size();) {
    const char c = line[i];
    size_t length = 1;
    if (c == '\t') {
      const size_t blanks = kTabStop - column % kTabStop;
      out.append(blanks, ' ');
      column += blanks;
    } else if (static_cast<unsigned char>(c) < 0x80) {
      out += c;
      ++column;
    } else {
      column += CodePointColumns(
          std::string_view(line.data() + i, line.size() - i), &length);
      out.append(line, i, length);
    }
    i += length;
  }
}

// Resolves overstrikes from the left.  A leading backspace is dropped once;
// then each backspace takes back the character before it (a blank, or the
// character itself when a "_" follows: then the "_" goes instead).  A
// backspace that reaches the start of the line ends the work and stays,
// with everything after it.  A character is taken back whole, with the
// combining marks that belong to it.  The line so resolved is stored in
// *resolved.
void ResolveBackspaces(const std::string& line, std::string* resolved) {
  std::string& out = *resolved;
  out.clear();
  out.reserve(line.size());
  size_t i = !line.empty() && line[0] == kBackspace ? 1 : 0;
  for (; i < line.size(); ++i) {
    char c = line[i];
    if (c != kBackspace) {
      out += c;
      continue;
    }
    if (out.empty()) {
      out.append(line, i, std::string::npos);
      break;
    }
    if (out.back() == ' ') {
      out.pop_back();
    } else if (i + 1 < line.size() && line[i + 1] == '_') {
      ++i;
    } else {
      out.resize(PreviousCharStart(out, out.size()));
    }
  }
}

}  // namespace

// Only a run of the list ("H1^H2") or a comment opener is known here.
bool IsLongTagNameKnown(const char* s, size_t size, size_t start,
                        size_t* nameEnd) {
  // A name longer than the whole list can never be found in it, so the
  // search for its end need not go further than that.
  const size_t limit = std::min(size, start + kKnownTagList.size() + 3);
  size_t end = start + 1;
  while (end < limit && s[end] != ' ' && s[end] != '>') ++end;
  *nameEnd = end;
  const bool tooLong = end == limit && limit < size;
  size_t first = start + 1;
  if (first < end && s[first] == '/') ++first;
  if (first >= end) return false;
  if (end - first >= 3 && s[first] == '!' && s[first + 1] == '-' &&
      s[first + 2] == '-') {
    return true;
  }
  if (tooLong) return false;
  // Under /HTML5 the self-closing mark of "<br/>" is no part of the name.
  if (Settings().Html5 && end < size && s[end] == '>' && end - first > 1 &&
      s[end - 1] == '/') {
    --end;
  }
  std::string probe = "^";
  for (size_t i = first; i < end; ++i) probe += UpperChar(s[i]);
  probe += '^';
  return kKnownTagList.find(probe) != std::string_view::npos;
}

bool IsKnownTagName(const TagKey& key) {
  if (kKnownTagTable.Find(key.Name) >= 0) return true;
  return Settings().Html5 &&
         (Html5ElementGroup(key.Name) != ElementGroup::Unknown ||
          kHandledTagTable.Find(key.Name) >= 0);
}

bool IsKnownTagAt(const std::string& text, size_t start) {
  const size_t size = text.size();
  if (start >= size) return false;
  const char* const s = text.data();
  if (s[start] == ' ' || s[start] == '>') return false;
  TagNameRead name;
  return ReadKnownTagName(s, size, start, Settings().Html5, &name);
}

bool IsKnownTag(const std::string& text) { return IsKnownTagAt(text, 0); }

void FixTabsAndBackspaces(std::string* line, std::string* scratch) {
  if (line->find('\t') != std::string::npos) {
    ExpandTabs(*line, scratch);
    line->swap(*scratch);
  }
  if (line->find(kBackspace) != std::string::npos) {
    ResolveBackspaces(*line, scratch);
    line->swap(*scratch);
  }
}
