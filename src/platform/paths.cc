// DOS-style names on a Linux file system: drive C: is the root, "\" and "/"
// separate components, and each component is looked up exactly, then
// ignoring ASCII case, then by its eight-plus-three short alias.
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/platform_internal.h"

namespace {

char UpperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The name and extension parts of a name cut to eight and three characters,
// as the short alias has them.  The extension is whatever follows the first
// "."; HasDot tells whether there was one.
struct AliasParts {
  std::string Name;
  std::string Extension;
  bool HasDot = false;
};

AliasParts SplitForAlias(const std::string& name) {
  AliasParts parts;
  size_t dot = name.find('.');
  if (dot == std::string::npos) {
    parts.Name = name.substr(0, 8);
  } else {
    parts.Name = name.substr(0, dot < 8 ? dot : 8);
    parts.Extension = name.substr(dot + 1, 3);
    parts.HasDot = true;
  }
  return parts;
}

// True when the native path candidate is the working directory or one of
// its ancestors.
bool LiesOnWorkingDirectory(const std::string& candidate,
                            const std::string& workingDirectory) {
  if (workingDirectory.compare(0, candidate.size(), candidate) != 0) {
    return false;
  }
  return workingDirectory.size() == candidate.size() ||
         workingDirectory[candidate.size()] == '/';
}

// A pattern part against a name part, both already cut to width and
// compared as if filled with blanks to width.
bool WildcardPartMatches(const std::string& pattern, const std::string& name,
                         size_t width) {
  for (size_t i = 0; i < width; ++i) {
    char p = i < pattern.size() ? pattern[i] : ' ';
    char n = i < name.size() ? name[i] : ' ';
    if (p == '*') return true;
    if (p == '?') continue;
    if (UpperAscii(p) != UpperAscii(n)) return false;
  }
  return true;
}

// Removes the dot that ends a last component ("README." names README).  A
// component made only of dots is left alone.
std::string StripTrailingDot(const std::string& component) {
  if (component.size() < 2 || component.back() != '.') return component;
  if (component.find_first_not_of('.') == std::string::npos) return component;
  return component.substr(0, component.size() - 1);
}

}  // namespace

std::string ShortAlias(const std::string& name) {
  AliasParts parts = SplitForAlias(name);
  std::string alias;
  alias.reserve(12);
  for (char c : parts.Name) alias += UpperAscii(c);
  if (parts.HasDot) {
    alias += '.';
    for (char c : parts.Extension) alias += UpperAscii(c);
  }
  return alias;
}

bool HasShortAlias(std::string_view name, std::string_view alias) {
  const size_t dot = name.find('.');
  const bool hasDot = dot != std::string_view::npos;
  const size_t stem = std::min(hasDot ? dot : name.size(), size_t{8});
  const size_t extension =
      hasDot ? std::min(name.size() - dot - 1, size_t{3}) : 0;
  if (alias.size() != stem + (hasDot ? 1 + extension : 0)) return false;
  for (size_t i = 0; i < stem; ++i) {
    if (UpperAscii(name[i]) != alias[i]) return false;
  }
  if (!hasDot) return true;
  if (alias[stem] != '.') return false;
  for (size_t i = 0; i < extension; ++i) {
    if (UpperAscii(name[dot + 1 + i]) != alias[stem + 1 + i]) return false;
  }
  return true;
}

bool WildcardMatches(const std::string& pattern, const std::string& name) {
  AliasParts patternParts = SplitForAlias(pattern);
  AliasParts nameParts = SplitForAlias(name);
  return WildcardPartMatches(patternParts.Name, nameParts.Name, 8) &&
         WildcardPartMatches(patternParts.Extension, nameParts.Extension, 3);
}

std::string UpperCased(const std::string& text) {
  std::string upper = text;
  for (char& c : upper) c = UpperAscii(c);
  return upper;
}

bool EqualsIgnoringCase(const std::string& first, const std::string& second) {
  if (first.size() != second.size()) return false;
  for (size_t i = 0; i < first.size(); ++i) {
    if (UpperAscii(first[i]) != UpperAscii(second[i])) return false;
  }
  return true;
}

DosName ParseDosName(const std::string& name) {
  DosName parsed;
  if (name.empty() || name.find('\0') != std::string::npos) return parsed;
  std::string rest = name;
  if (rest.size() >= 2 && rest[1] == ':') {
    char drive = UpperAscii(rest[0]);
    if (drive != 'C') return parsed;
    rest.erase(0, 2);
  }
  size_t colon = rest.find(':');
  if (colon != std::string::npos) {
    // A whole name such as "CON:" is a device; a ":" anywhere else is not
    // part of a DOS name.
    if (colon + 1 == rest.size() && rest.size() == name.size() &&
        name.find_first_of("\\/") == std::string::npos) {
      if (EqualsIgnoringCase(rest, "CON:")) parsed.Kind = NameKind::Console;
      if (EqualsIgnoringCase(rest, "NUL:")) parsed.Kind = NameKind::Null;
    }
    return parsed;
  }
  parsed.Kind = NameKind::Path;
  parsed.Absolute = !rest.empty() && IsSeparator(rest[0]);
  parsed.EndsWithSeparator = !rest.empty() && IsSeparator(rest.back());
  size_t start = 0;
  while (start <= rest.size()) {
    size_t end = start;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    if (end > start) parsed.Parts.push_back(rest.substr(start, end - start));
    start = end + 1;
  }
  return parsed;
}

std::string JoinNativePath(const std::string& dir, const std::string& entry) {
  if (!dir.empty() && dir.back() == '/') return dir + entry;
  return dir + "/" + entry;
}

std::string NativeToDos(const std::string& nativePath) {
  std::string dos = "C:";
  if (nativePath.empty() || nativePath[0] != '/') dos += '\\';
  for (char c : nativePath) dos += (c == '/') ? '\\' : c;
  return dos;
}

std::string NativeWorkingDirectory() {
  std::vector<char> buffer(PATH_MAX + 1);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE || buffer.size() > (1u << 20)) return "";
    buffer.resize(buffer.size() * 2);
  }
  return std::string(buffer.data());
}

bool FindDirectoryEntry(const std::string& dir, const std::string& component,
                        bool allowAlias, std::string* realName) {
  const std::string path = JoinNativePath(dir, component);
  // The run's private directory is not looked into before the run has made
  // it: whatever carries its name until then is not the run's.
  if (IsUnmadePrivateDirectory(path)) return false;
  struct stat info;
  if (lstat(path.c_str(), &info) == 0) {
    *realName = component;
    return true;
  }
  // The run's private directory holds only the files this program made, under
  // the names it gave them: a name that is not there as written is not there.
  if (IsPrivateDirectory(dir)) return false;
  std::lock_guard<std::mutex> lock(ListingMutex());
  const DirectoryListing* listing = ListDirectory(dir);
  if (listing == nullptr) return false;
  std::string key = UpperCased(component);
  if (const std::string* caseMatch = CaseBlindEntry(*listing, key)) {
    *realName = *caseMatch;
    return true;
  }
  if (!allowAlias) return false;
  const std::vector<std::string> candidates = AliasEntries(*listing, key);
  if (candidates.empty()) return false;
  if (candidates.size() == 1) {
    *realName = candidates[0];
    return true;
  }
  // Several entries share the alias.  The one on the way to the working
  // directory is the one the user stands in (its alias came from the working
  // directory itself); any other choice would be a guess.
  std::string workingDirectory = NativeWorkingDirectory();
  const std::string* chosen = nullptr;
  for (const std::string& candidate : candidates) {
    if (LiesOnWorkingDirectory(JoinNativePath(dir, candidate),
                               workingDirectory)) {
      if (chosen != nullptr) return false;
      chosen = &candidate;
    }
  }
  if (chosen == nullptr) return false;
  *realName = *chosen;
  return true;
}

bool ResolveDosName(const std::string& name, ResolveMode mode,
                    std::string* nativePath) {
  DosName parsed = ParseDosName(name);
  if (parsed.Kind != NameKind::Path) return false;
  std::string path = "/";
  if (!parsed.Absolute) {
    path = NativeWorkingDirectory();
    if (path.empty()) return false;
  }
  for (size_t i = 0; i < parsed.Parts.size(); ++i) {
    const std::string& part = parsed.Parts[i];
    if (part == ".") continue;
    if (part == "..") {
      path = JoinNativePath(path, part);
      continue;
    }
    bool last = i + 1 == parsed.Parts.size();
    std::string component = last ? StripTrailingDot(part) : part;
    std::string realName;
    if (last && mode == ResolveMode::ForWriting) {
      if (!FindDirectoryEntry(path, component, false, &realName)) {
        realName = component;
      }
    } else if (!FindDirectoryEntry(path, component, true, &realName)) {
      return false;
    }
    path = JoinNativePath(path, realName);
  }
  *nativePath = path;
  return true;
}
