// The entries of a directory, for tests that look at what a run left behind.
#ifndef KALMOTEX_TESTS_DIR_ENTRIES_H_
#define KALMOTEX_TESTS_DIR_ENTRIES_H_

#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

// Names in a directory without "." and "..", sorted bytewise; none when it
// cannot be read.
inline std::vector<std::string> DirEntries(const std::string& path) {
  std::vector<std::string> names;
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) return names;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

#endif  // KALMOTEX_TESTS_DIR_ENTRIES_H_
