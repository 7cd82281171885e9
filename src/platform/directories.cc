// Drive C: and its directories: the search with eight-plus-three wildcards
// and attribute bits, and making, changing and testing directories.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/platform_internal.h"

namespace {

// The attribute byte of an entry, or -1 for entries that a DOS directory
// could not hold (named pipes, sockets, devices, dangling links): those are
// never found, so that nothing ever waits on them.  Nor is a name holding
// "\": in a DOS path it would name a file in a subdirectory instead.
int AttributesOf(const std::string& name, const struct stat& info) {
  if (name.find('\\') != std::string::npos) return -1;
  int attributes = 0;
  if (S_ISDIR(info.st_mode)) {
    attributes |= AttrDirectory;
  } else if (S_ISREG(info.st_mode)) {
    attributes |= AttrArchive;
  } else {
    return -1;
  }
  if (!name.empty() && name[0] == '.') attributes |= AttrHidden;
  if ((info.st_mode & S_IWUSR) == 0) attributes |= AttrReadOnly;
  return attributes;
}

// Hidden, system and directory entries are found only when the mask holds
// their bit; read-only and archive never keep an entry out.
bool MaskAdmits(int attributes, int attributeMask) {
  constexpr int kSpecialBits = AttrHidden | AttrSystem | AttrDirectory;
  return (attributes & kSpecialBits & ~attributeMask) == 0;
}

// Adds the entry name of native directory dir to *found when its attributes
// pass the mask.
void AddWhenAdmitted(const std::string& dir, const std::string& name,
                     int attributeMask, std::vector<DirEntry>* found) {
  struct stat info;
  if (stat(JoinNativePath(dir, name).c_str(), &info) != 0) return;
  int attributes = AttributesOf(name, info);
  if (attributes < 0 || !MaskAdmits(attributes, attributeMask)) return;
  DirEntry entry;
  entry.Name = name;
  entry.Attributes = attributes;
  found->push_back(entry);
}

}  // namespace

std::vector<DirEntry> SearchDirectory(const std::string& spec,
                                      int attributeMask) {
  std::vector<DirEntry> found;
  DosName parsed = ParseDosName(spec);
  if (parsed.Kind != NameKind::Path || parsed.Parts.empty() ||
      parsed.EndsWithSeparator) {
    return found;
  }
  std::string pattern = parsed.Parts.back();
  if (pattern == "." || pattern == "..") return found;
  std::string dirName = spec.substr(0, spec.find_last_of("\\/") + 1);
  if (parsed.Parts.size() == 1 && !parsed.Absolute) {
    dirName = spec.size() >= 2 && spec[1] == ':' ? spec.substr(0, 2) : "C:";
  }
  std::string dir;
  if (!ResolveDosName(dirName, ResolveMode::Existing, &dir)) return found;
  if (pattern.find_first_of("*?") == std::string::npos) {
    // Without wildcards the search finds what opening the name would open.
    std::string realName;
    if (pattern.size() >= 2 && pattern.back() == '.' &&
        pattern.find_first_not_of('.') != std::string::npos) {
      pattern.pop_back();
    }
    if (FindDirectoryEntry(dir, pattern, true, &realName)) {
      AddWhenAdmitted(dir, realName, attributeMask, &found);
    }
    return found;
  }
  std::lock_guard<std::mutex> lock(ListingMutex());
  const DirectoryListing* listing = ListDirectory(dir);
  if (listing == nullptr) return found;
  for (const std::string& name : NamesInOrder(*listing)) {
    if (WildcardMatches(pattern, name)) {
      AddWhenAdmitted(dir, name, attributeMask, &found);
    }
  }
  return found;
}

int16_t MakeDirectory(const std::string& path) {
  DosName parsed = ParseDosName(path);
  std::string native;
  if (parsed.Parts.empty() ||
      parsed.Parts.back().find_first_of("*?") != std::string::npos ||
      !ResolveDosName(path, ResolveMode::ForWriting, &native)) {
    return 1;
  }
  return mkdir(native.c_str(), 0777) == 0 ? 0 : 1;
}

int16_t ChangeDirectory(const std::string& path) {
  std::string native;
  if (!ResolveDosName(path, ResolveMode::Existing, &native)) return 1;
  return chdir(native.c_str()) == 0 ? 0 : 1;
}

bool DirectoryExists(const std::string& path) {
  std::string native;
  if (!ResolveDosName(path, ResolveMode::Existing, &native)) return false;
  struct stat info;
  return stat(native.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

char CurrentDrive() { return 'C'; }

bool SelectDrive(char drive) { return drive == 'C' || drive == 'c'; }

std::string CurrentDirectory(char drive) {
  if (!SelectDrive(drive)) return "\\";
  std::string native = NativeWorkingDirectory();
  if (native.empty()) return "\\";
  std::string dos;
  dos.reserve(native.size());
  for (char c : native) dos += (c == '/') ? '\\' : c;
  return dos;
}
