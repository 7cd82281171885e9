// The file-set walk: expands a file specification with wildcards, a "("
// list ")" of specifications or an "@" list file into input files, filters
// them by their attribute bits and hands each accepted file to ConvertFile.
#include <string>
#include <unordered_map>
#include <vector>

#include "config/config.h"
#include "diag/diag.h"
#include "files/files.h"
#include "platform/platform.h"

std::string CurrentListFile;

namespace {

bool WalkSpec(std::string* spec, bool listsAllowed, bool completed,
              int include, int exclude);

// Search mask: read-only, hidden, system and archive files; no directories.
constexpr int kFileSearchMask = 39;

// Where accepted files go instead of ConvertFile, for tests; nullptr in the
// program.
bool (*ConvertFileHook)(const std::string&) = nullptr;

// A run that converts side by side: where accepted files go, and what is
// called before the walk prints or looks (SetWalkDelegates); nullptr when
// files are converted as they are found.
bool (*HandFileDelegate)(const std::string&) = nullptr;
bool (*SettleDelegate)(const std::string&) = nullptr;

bool HandFileOn(const std::string& path) {
  if (ConvertFileHook != nullptr) return ConvertFileHook(path);
  if (HandFileDelegate != nullptr) return HandFileDelegate(path);
  return ConvertFile(path);
}

// Lets the files handed on so far be written before the walk looks at name
// (a specification or a list file) or, for "", prints.  False after Esc.
bool Settle(const std::string& name) {
  return SettleDelegate == nullptr || SettleDelegate(name);
}

// Empty lines and lines beginning with ";", "'" or ":" are comments.
bool IsListComment(const std::string& line) {
  return line.empty() || line[0] == ';' || line[0] == '\'' || line[0] == ':';
}

bool IsAccepted(int attributes, int include, int exclude) {
  if ((exclude & attributes) != 0) return false;
  return include == 0 || (include & attributes) != 0;
}

// Walks every entry of an "@" list file, one specification per line.  A
// list file that cannot be found ends the run through the help screens.
bool WalkListFile(const std::string& spec, int include, int exclude,
                  int* foundCount) {
  std::string listName = NormalizeSpec(spec.substr(1));
  if (!Settle(listName)) return false;
  OsFile* list = FileExists(listName) ? OpenFileRead(listName) : nullptr;
  if (list == nullptr) {
    if (!Settle(std::string())) return false;
    ConsoleWrite("Could not find @listfile referenced as " + spec + "\n");
    ReadSettings(1);
    return true;
  }
  // The conversions must not write over the list while it is read.
  CurrentListFile = listName;
  // Entries are walked with lists not allowed, so a line naming this list
  // file (with or without "@") is only an ordinary file name.
  std::string line;
  while (ReadFileLine(list, &line)) {
    if (Settings().DebugOn) {
      if (!Settle(std::string())) {
        CloseFile(list);
        CurrentListFile.clear();
        return false;
      }
      ConsoleWrite("DEBUG: @ line: " + line + "\n");
    }
    if (IsListComment(line)) continue;
    std::string entry = NormalizeSpec(line);
    if (!WalkSpec(&entry, false, true, include, exclude)) {
      CloseFile(list);
      CurrentListFile.clear();
      return false;
    }
    ++*foundCount;
  }
  CloseFile(list);
  CurrentListFile.clear();
  return true;
}

// Walks the blank-separated entries of a "(" list ")"; *spec ends empty.
bool WalkFileList(std::string* spec, int include, int exclude,
                  int* foundCount) {
  std::string entries =
      spec->size() >= 2 ? spec->substr(1, spec->size() - 2) : std::string();
  spec->clear();
  size_t pos = 0;
  while (pos < entries.size()) {
    size_t blank = entries.find(' ', pos);
    size_t entryEnd = blank == std::string::npos ? entries.size() : blank;
    std::string entry = NormalizeSpec(entries.substr(pos, entryEnd - pos));
    pos = blank == std::string::npos ? entries.size() : blank + 1;
    if (!WalkSpec(&entry, false, true, include, exclude)) return false;
    ++*foundCount;
  }
  return true;
}

// Converts every accepted file that matches one completed specification.
bool WalkMatches(const std::string& spec, int include, int exclude,
                 int* foundCount) {
  int lastSlash = 0;
  RINSTR(spec, "\\", &lastSlash);
  const std::string dir = spec.substr(0, static_cast<size_t>(lastSlash));
  if (!Settle(spec)) return false;
  std::vector<DirEntry> entries = SearchDirectory(spec, kFileSearchMask);

  // Files are handed on under their upper-case names, which resolve to the
  // same entry, unless two entries differ only in letter case: those keep
  // their real names so that each names its own file.
  std::unordered_map<std::string, int> upperNameCount;
  for (const DirEntry& entry : entries) ++upperNameCount[UpperCase(entry.Name)];

  for (const DirEntry& entry : entries) {
    if ((entry.Attributes & AttrDirectory) != 0) continue;
    if (!IsAccepted(entry.Attributes, include, exclude)) continue;
    ++*foundCount;
    std::string name = UpperCase(entry.Name);
    if (upperNameCount[name] > 1) name = entry.Name;
    if (!HandFileOn(dir + name)) return false;
  }
  return true;
}

// Walks one specification.  A list entry arrives completed already; it is
// not completed a second time, because completion cuts every directory name
// to eight-plus-three and would turn a long current directory (taken over
// as it is) into a short alias that may name another directory or none.
bool WalkSpec(std::string* spec, bool listsAllowed, bool completed,
              int include, int exclude) {
  int foundCount = 0;
  if (Settings().DebugOn) {
    if (!Settle(std::string())) return false;
    ConsoleWrite("DEBUG:  Scanning " + *spec + " /-S \n");
  }
  bool goOn = true;
  if (listsAllowed && *spec == StandardStreamWord) {
    // Standard input is one file of its own, never searched for; inside a
    // list "-" is only a file name.
    foundCount = 1;
    goOn = HandFileOn(*spec);
  } else if (listsAllowed && !spec->empty() && (*spec)[0] == '@') {
    goOn = WalkListFile(*spec, include, exclude, &foundCount);
  } else if (listsAllowed && !spec->empty() && (*spec)[0] == '(') {
    goOn = WalkFileList(spec, include, exclude, &foundCount);
  } else {
    if (!completed) *spec = NormalizeSpec(*spec);
    goOn = WalkMatches(*spec, include, exclude, &foundCount);
  }
  if (!goOn) return false;
  if (foundCount == 0) {
    if (!Settle(std::string())) return false;
    PrintInColor("NOTE:  Nothing found for " + *spec, 4);
    ConsoleWrite("\n");
  }
  return true;
}

}  // namespace

void SetWalkDelegates(bool (*handFile)(const std::string& path),
                      bool (*settle)(const std::string& name)) {
  HandFileDelegate = handFile;
  SettleDelegate = settle;
}

void SetConvertFileHookForTests(bool (*hook)(const std::string& path)) {
  ConvertFileHook = hook;
}

std::string NormalizeSpec(const std::string& spec) {
  std::string completed;
  int16_t status = 0;
  EXTFSPEC(spec, "", &completed, &status);
  return completed;
}

bool WalkFileSet(std::string* spec, bool listsAllowed, int include,
                 int exclude) {
  return WalkSpec(spec, listsAllowed, false, include, exclude);
}
