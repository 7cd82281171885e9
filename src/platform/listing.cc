// Directory listings for name resolution.  Every upper-cased or shortened
// component of a path needs the whole listing of its directory, and the same
// few directories (the ancestors of the working directory) come up for every
// file, so listings are kept as long as their directory provably did not
// change.
#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/platform_internal.h"

namespace {

// How many directories are kept, and how long a directory must have stood
// still before its listing was taken for the listing to be kept: a change
// in the same tick of a coarse file system clock would otherwise leave the
// modification time as it was.
constexpr size_t kKeptListings = 8;
constexpr time_t kQuietSeconds = 3;

struct KeptListing {
  std::string Path;           // native directory path
  dev_t Device = 0;           // identity of the directory listed
  ino_t Inode = 0;
  struct timespec Modified = {0, 0};  // its modification time then
  bool Trusted = false;       // it had not changed for kQuietSeconds
  DirectoryListing Listing;
};

std::vector<KeptListing> g_kept;
size_t g_nextToReplace = 0;

bool SameTime(const struct timespec& first, const struct timespec& second) {
  return first.tv_sec == second.tv_sec && first.tv_nsec == second.tv_nsec;
}

// Reads the names of dir into *listing.  Returns false when it cannot.
bool ReadListing(const std::string& dir, DirectoryListing* listing) {
  DIR* stream = opendir(dir.c_str());
  if (stream == nullptr) return false;
  listing->Names.clear();
  listing->ByUpperName.clear();
  listing->ByAlias.clear();
  while (struct dirent* entry = readdir(stream)) {
    if (std::strcmp(entry->d_name, ".") == 0 ||
        std::strcmp(entry->d_name, "..") == 0) {
      continue;
    }
    listing->Names.emplace_back(entry->d_name);
  }
  closedir(stream);
  std::sort(listing->Names.begin(), listing->Names.end());
  for (const std::string& name : listing->Names) {
    // Names come in byte order: the first one stored under a key is the
    // first in byte order.
    listing->ByUpperName.emplace(UpperCased(name), name);
    listing->ByAlias[ShortAlias(name)].push_back(name);
  }
  return true;
}

}  // namespace

const DirectoryListing* ListDirectory(const std::string& dir) {
  struct stat info;
  if (stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return nullptr;
  KeptListing* kept = nullptr;
  for (KeptListing& candidate : g_kept) {
    if (candidate.Path == dir) kept = &candidate;
  }
  if (kept != nullptr && kept->Trusted && kept->Device == info.st_dev &&
      kept->Inode == info.st_ino && SameTime(kept->Modified, info.st_mtim)) {
    return &kept->Listing;
  }
  if (kept == nullptr) {
    if (g_kept.size() < kKeptListings) {
      g_kept.emplace_back();
      kept = &g_kept.back();
    } else {
      kept = &g_kept[g_nextToReplace];
      g_nextToReplace = (g_nextToReplace + 1) % kKeptListings;
    }
  }
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  kept->Path = dir;
  kept->Device = info.st_dev;
  kept->Inode = info.st_ino;
  kept->Modified = info.st_mtim;
  kept->Trusted = info.st_mtim.tv_sec + kQuietSeconds < now.tv_sec;
  if (!ReadListing(dir, &kept->Listing)) {
    kept->Path.clear();
    kept->Trusted = false;
    return nullptr;
  }
  return &kept->Listing;
}
