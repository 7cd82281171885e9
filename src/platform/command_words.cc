// Command-line words in the form the option parser expects.  On Linux paths
// are written with "/", while the option text is scanned as a whole for
// words such as "/I", "/DEBUG" or "/-ENV": a "/" left inside a path would be
// read as the start of an option ("web/index.htm" choosing an init file
// "NDEX.HTM").  So the "/" of every path turns into "\" before anything reads
// the words; texts that are not paths (/RULE=, /HTTP=) keep theirs.
#include <string>

#include "platform/platform.h"
#include "platform/platform_internal.h"

namespace {

// The options whose value is a path.
const char* const kPathValueOptions[] = {"/COPY=", "/LOG=", "/T=", "/FILTER="};

bool BeginsWithIgnoringCase(const std::string& text, const char* head) {
  const std::string start(head);
  return text.size() >= start.size() &&
         EqualsIgnoringCase(text.substr(0, start.size()), start);
}

void TurnSlashes(std::string* text, size_t from) {
  for (size_t i = from; i < text->size(); ++i) {
    if ((*text)[i] == '/') (*text)[i] = '\\';
  }
}

// True when word, beginning with "/", is an absolute path: the part before
// its last "/" is not empty and names an existing directory.  The part is
// looked at upper-cased, as the option parser will hand it on, so that the
// decision is the one the later name resolution makes.
bool IsAbsolutePathWord(const std::string& word) {
  const size_t last = word.rfind('/');
  if (last == std::string::npos || last == 0) return false;
  return DirectoryExists(UpperCased(word.substr(0, last)));
}

}  // namespace

std::string DosCommandWord(const std::string& word, bool absolutePaths) {
  // A word of the environment variable may still wear its quotes.
  const size_t start =
      !word.empty() && (word[0] == '"' || word[0] == '\'') ? 1 : 0;
  std::string body = word.substr(start);
  std::string converted = word.substr(0, start);
  if (body.empty() || body[0] != '/') {
    TurnSlashes(&body, 0);
  } else if (absolutePaths && IsAbsolutePathWord(body)) {
    TurnSlashes(&body, 0);
    body.insert(0, "C:");
  } else if (absolutePaths && BeginsWithIgnoringCase(body, "/I/") &&
             IsAbsolutePathWord(body.substr(2))) {
    // An init file named by its absolute path.
    TurnSlashes(&body, 2);
    body.insert(2, "C:");
  } else {
    for (const char* option : kPathValueOptions) {
      if (BeginsWithIgnoringCase(body, option)) {
        TurnSlashes(&body, std::string(option).size());
        break;
      }
    }
  }
  return converted + body;
}

std::string DosOptionWords(const std::string& text, bool absolutePaths) {
  std::string converted;
  size_t pos = 0;
  while (pos < text.size()) {
    if (text[pos] == ' ') {
      converted += ' ';
      ++pos;
      continue;
    }
    // A word runs to the next blank outside double quotes.
    size_t end = pos;
    bool inQuotes = false;
    while (end < text.size() && (inQuotes || text[end] != ' ')) {
      if (text[end] == '"') inQuotes = !inQuotes;
      ++end;
    }
    converted += DosCommandWord(text.substr(pos, end - pos), absolutePaths);
    pos = end;
  }
  return converted;
}
