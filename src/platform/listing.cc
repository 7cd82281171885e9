// Directory listings for name resolution.  Every upper-cased or shortened
// component of a path needs the whole listing of its directory, and the same
// few directories (the ancestors of the working directory, the directory
// being converted) come up for every file, so listings are kept.
//
// A kept listing is used again while its directory provably did not change:
// same identity and modification time, and that time lay before the listing
// was taken by more than the file system's clock could hide (a change in the
// same tick would otherwise leave the modification time as it was).  A
// directory that is found changed when it is asked for again is from then on
// also followed through the kernel's change notifications, which say what
// happened to it since it was read: a new entry is added to the listing, a
// removed one taken out, and any other news (the directory itself going,
// lost notifications) drops it.  Without notifications, a run that writes its
// outputs into the directory it reads would list it again for every file;
// with a notification on every directory, the end of each run would wait for
// the kernel to take them down.
#include <dirent.h>
#include <sys/inotify.h>
#include <sys/statfs.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/platform_internal.h"

namespace {

// How many directories are kept, and how long a directory must have stood
// still before its listing was taken for the listing to be kept, on a file
// system whose clock is not known to be the kernel's own: its timestamps may
// be cut to whole seconds (or two), or come from another machine.
constexpr size_t kKeptListings = 8;
constexpr time_t kQuietSeconds = 3;

struct KeptListing {
  std::string Path;           // native directory path
  dev_t Device = 0;           // identity of the directory listed
  ino_t Inode = 0;
  struct timespec Modified = {0, 0};  // its modification time then
  bool Trusted = false;       // it had not changed for kQuietSeconds
  int Watch = -1;             // change notification watch, or -1
  bool Followed = false;      // every change since the reading was applied
  int Readings = 0;           // how often this directory was read in the run
  DirectoryListing Listing;
};

std::vector<KeptListing> g_kept;
size_t g_nextToReplace = 0;

// The change notification channel; -1 when there is none (not yet opened,
// or the system refused).
int g_notify = -1;
bool g_notifyTried = false;

constexpr uint32_t kWatchedChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                                     IN_MOVED_TO | IN_DELETE_SELF |
                                     IN_MOVE_SELF | IN_ONLYDIR;

int NotifyChannel() {
  if (!g_notifyTried) {
    g_notifyTried = true;
    g_notify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  }
  return g_notify;
}

// Stops following a kept listing.  The watch itself goes only when no other
// kept listing shares it (two paths to one directory share one watch).
void StopFollowing(KeptListing* kept) {
  kept->Followed = false;
  if (kept->Watch < 0) return;
  int watch = kept->Watch;
  kept->Watch = -1;
  for (const KeptListing& other : g_kept) {
    if (other.Watch == watch) return;
  }
  inotify_rm_watch(g_notify, watch);
}

// Files one entry under its case-blind name and its short alias, keeping
// the first in byte order under each.
void IndexEntry(const DirectoryListing& listing, const std::string& name) {
  std::vector<std::string>& sharing = listing.ByAlias[ShortAlias(name)];
  sharing.insert(std::lower_bound(sharing.begin(), sharing.end(), name), name);
  auto upper = listing.ByUpperName.emplace(UpperCased(name), name);
  if (!upper.second && name < upper.first->second) upper.first->second = name;
}

void BuildIndex(const DirectoryListing& listing) {
  if (listing.Indexed) return;
  listing.Indexed = true;
  listing.ByUpperName.reserve(listing.Names.size());
  listing.ByAlias.reserve(listing.Names.size());
  for (const std::string& name : listing.Names) IndexEntry(listing, name);
}

// Adds one new entry to a followed listing (always indexed).  The names list
// is put in order only when somebody asks for it: a run creating thousands
// of outputs in one directory would otherwise move the whole list for each
// of them.
void AddEntry(DirectoryListing* listing, const std::string& name) {
  BuildIndex(*listing);
  auto sharing = listing->ByAlias.find(ShortAlias(name));
  if (sharing != listing->ByAlias.end() &&
      std::binary_search(sharing->second.begin(), sharing->second.end(),
                         name)) {
    return;  // already listed
  }
  IndexEntry(*listing, name);
  if (!listing->Names.empty() && name < listing->Names.back()) {
    listing->NamesSorted = false;
  }
  listing->Names.push_back(name);
}

// Takes one entry out of a listing.  When it was the first in byte order of
// its case-blind name, the next one (if any) takes its place.
void RemoveEntry(DirectoryListing* listing, const std::string& name) {
  std::vector<std::string>& names = listing->Names;
  auto listed = std::find(names.begin(), names.end(), name);
  if (listed == names.end()) return;
  names.erase(listed);
  if (!listing->Indexed) return;
  auto sharing = listing->ByAlias.find(ShortAlias(name));
  if (sharing != listing->ByAlias.end()) {
    std::vector<std::string>& entries = sharing->second;
    entries.erase(std::remove(entries.begin(), entries.end(), name),
                  entries.end());
    if (entries.empty()) listing->ByAlias.erase(sharing);
  }
  const std::string key = UpperCased(name);
  auto upper = listing->ByUpperName.find(key);
  if (upper == listing->ByUpperName.end() || upper->second != name) return;
  const std::string* next = nullptr;
  for (const std::string& other : names) {
    if (EqualsIgnoringCase(other, key) && (next == nullptr || other < *next)) {
      next = &other;
    }
  }
  if (next == nullptr) {
    listing->ByUpperName.erase(upper);
  } else {
    upper->second = *next;
  }
}

// True when the listing should be looked through rather than indexed.  A
// look through costs a few instructions an entry; an index costs several
// allocations an entry, and pays only when many names are asked for (a
// directory that a run converts and writes into).
constexpr int kLookThroughs = 16;

bool LookThrough(const DirectoryListing& listing) {
  return !listing.Indexed && listing.Lookups++ < kLookThroughs;
}

// Applies one notification to every kept listing it concerns.
void ApplyChange(const struct inotify_event& event) {
  for (KeptListing& kept : g_kept) {
    if (!kept.Followed || kept.Watch != event.wd) continue;
    if ((event.mask & (IN_CREATE | IN_MOVED_TO)) != 0 && event.len > 0) {
      AddEntry(&kept.Listing, std::string(event.name));
    } else if ((event.mask & (IN_DELETE | IN_MOVED_FROM)) != 0 &&
               event.len > 0) {
      RemoveEntry(&kept.Listing, std::string(event.name));
    } else {
      kept.Followed = false;  // read again when next asked for
    }
  }
}

// Takes every waiting notification.  A lost notification (the queue ran
// over) or an unreadable channel drops every followed listing.
void TakeChanges() {
  if (g_notify < 0) return;
  alignas(struct inotify_event) char buffer[16 * 1024];
  for (;;) {
    ssize_t got = read(g_notify, buffer, sizeof(buffer));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
        for (KeptListing& kept : g_kept) kept.Followed = false;
      }
      return;
    }
    size_t at = 0;
    while (at + sizeof(struct inotify_event) <= static_cast<size_t>(got)) {
      const auto* event =
          reinterpret_cast<const struct inotify_event*>(buffer + at);
      if ((event->mask & IN_Q_OVERFLOW) != 0) {
        for (KeptListing& kept : g_kept) kept.Followed = false;
      } else {
        ApplyChange(*event);
      }
      at += sizeof(struct inotify_event) + event->len;
    }
  }
}

bool SameTime(const struct timespec& first, const struct timespec& second) {
  return first.tv_sec == second.tv_sec && first.tv_nsec == second.tv_nsec;
}

// True when the file system holding dir stamps its changes with the
// kernel's own clock at full precision, so that a change after a moment
// always carries a later time than any change before it.
bool StampsWithKernelClock(const std::string& dir) {
  struct statfs info;
  if (statfs(dir.c_str(), &info) != 0) return false;
  switch (static_cast<unsigned long>(info.f_type)) {
    case 0xEF53UL:      // ext2, ext3, ext4
    case 0x58465342UL:  // xfs
    case 0x9123683EUL:  // btrfs
    case 0x01021994UL:  // tmpfs
    case 0xF2F52010UL:  // f2fs
      return true;
    default:
      return false;
  }
}

// True when a directory last changed at modified can be followed by its
// modification time alone, given the clock read just before it was stated
// and listed (before): every later change must carry another time.
bool StoodStill(const std::string& dir, const struct timespec& modified,
                const struct timespec& before) {
  if (StampsWithKernelClock(dir)) {
    // The kernel stamps a change with its coarse clock (or a finer reading,
    // never an earlier one), so a change after before is stamped before or
    // later, and so differs from a time that lies earlier.
    return modified.tv_sec < before.tv_sec ||
           (modified.tv_sec == before.tv_sec &&
            modified.tv_nsec < before.tv_nsec);
  }
  return modified.tv_sec + kQuietSeconds < before.tv_sec;
}

// Reads the names of dir into *listing.  Returns false when it cannot.
bool ReadListing(const std::string& dir, DirectoryListing* listing) {
  DIR* stream = opendir(dir.c_str());
  if (stream == nullptr) return false;
  listing->Names.clear();
  listing->NamesSorted = false;
  listing->Indexed = false;
  listing->Lookups = 0;
  listing->ByUpperName.clear();
  listing->ByAlias.clear();
  while (struct dirent* entry = readdir(stream)) {
    const char* name = entry->d_name;
    if (name[0] == '.' &&
        (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) {
      continue;
    }
    listing->Names.emplace_back(name);
  }
  closedir(stream);
  return true;
}

}  // namespace

const std::vector<std::string>& NamesInOrder(const DirectoryListing& listing) {
  if (!listing.NamesSorted) {
    std::sort(listing.Names.begin(), listing.Names.end());
    listing.NamesSorted = true;
  }
  return listing.Names;
}

const std::string* CaseBlindEntry(const DirectoryListing& listing,
                                  const std::string& upperName) {
  if (LookThrough(listing)) {
    const std::string* first = nullptr;
    for (const std::string& name : listing.Names) {
      if (name.size() == upperName.size() &&
          EqualsIgnoringCase(name, upperName) &&
          (first == nullptr || name < *first)) {
        first = &name;
      }
    }
    return first;
  }
  BuildIndex(listing);
  auto found = listing.ByUpperName.find(upperName);
  return found == listing.ByUpperName.end() ? nullptr : &found->second;
}

std::vector<std::string> AliasEntries(const DirectoryListing& listing,
                                      const std::string& alias) {
  std::vector<std::string> entries;
  if (!listing.Indexed) {
    for (const std::string& name : listing.Names) {
      if (HasShortAlias(name, alias)) entries.push_back(name);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
  }
  auto found = listing.ByAlias.find(alias);
  if (found != listing.ByAlias.end()) entries = found->second;
  return entries;
}

std::mutex& ListingMutex() {
  static std::mutex mutex;
  return mutex;
}

const DirectoryListing* ListDirectory(const std::string& dir) {
  // The clock is read before the directory is stated and listed: any change
  // after this moment is stamped with this time or a later one.
  struct timespec before;
  clock_gettime(CLOCK_REALTIME_COARSE, &before);
  struct stat info;
  if (stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return nullptr;
  TakeChanges();
  KeptListing* kept = nullptr;
  for (KeptListing& candidate : g_kept) {
    if (candidate.Path == dir) kept = &candidate;
  }
  const bool sameDirectory = kept != nullptr && kept->Device == info.st_dev &&
                             kept->Inode == info.st_ino;
  if (sameDirectory &&
      (kept->Followed ||
       (kept->Trusted && SameTime(kept->Modified, info.st_mtim)))) {
    return &kept->Listing;
  }
  if (kept == nullptr) {
    // Two paths to one directory (/bin and /usr/bin on most systems) share
    // a reading that is still good.
    for (KeptListing& other : g_kept) {
      if (!other.Path.empty() && other.Device == info.st_dev &&
          other.Inode == info.st_ino &&
          (other.Followed ||
           (other.Trusted && SameTime(other.Modified, info.st_mtim)))) {
        return &other.Listing;
      }
    }
    if (g_kept.size() < kKeptListings) {
      g_kept.emplace_back();
      kept = &g_kept.back();
    } else {
      kept = &g_kept[g_nextToReplace];
      g_nextToReplace = (g_nextToReplace + 1) % kKeptListings;
    }
  }
  StopFollowing(kept);
  kept->Readings = sameDirectory ? kept->Readings + 1 : 1;
  const bool trusted = StoodStill(dir, info.st_mtim, before);
  // A directory that has stood still is followed by its modification time
  // alone.  One that changed lately, and keeps changing in this run (it is
  // read for the third time: outputs are going into it), gets a watch, put
  // on before the reading so that no change after the reading can pass
  // unnoticed (one caught by both is added only once).  Watches go only
  // where they are needed: when the process ends, the kernel takes each one
  // down, and the end waits for that.
  if (!trusted && kept->Readings >= 3 && NotifyChannel() >= 0) {
    kept->Watch = inotify_add_watch(g_notify, dir.c_str(), kWatchedChanges);
    kept->Followed = kept->Watch >= 0;
  }
  kept->Path = dir;
  kept->Device = info.st_dev;
  kept->Inode = info.st_ino;
  kept->Modified = info.st_mtim;
  kept->Trusted = trusted;
  if (!ReadListing(dir, &kept->Listing)) {
    StopFollowing(kept);
    kept->Path.clear();
    kept->Trusted = false;
    return nullptr;
  }
  // A followed listing takes news entry by entry, through its indexes.
  if (kept->Followed) BuildIndex(kept->Listing);
  return &kept->Listing;
}
