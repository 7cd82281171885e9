// The process: its command line, environment and program file, the private
// directory that holds the run's temporary files, and every way out of the
// process (normal exit, EndProcess, termination signals), each of which
// removes that directory and gives the terminal back as it was found.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/platform_internal.h"

namespace {

// argv as SetCommandLine received it.
std::vector<std::string> g_arguments;

// The private directory as a native path ("" when there is none), the
// process that chose it (a forked child never removes its parent's) and
// whether it has been made yet.  Plain storage, so that a signal handler can
// use it.  The directory is made when the first file goes into it: most runs
// never need one, and making and removing a directory costs some file
// systems a wait for the disk.
char g_privateDirectory[PATH_MAX];
pid_t g_privateOwner = 0;
volatile sig_atomic_t g_privateMade = 0;

// The DOS-style name of the private directory, ending with "".
std::string g_privateDosName;

// The signals that end the process and get the clean-up first.  SIGPIPE is
// among them: a closed console pipe must not leave the directory behind.
constexpr int kTerminationSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// Removes the files (and empty subdirectories) of the private directory and
// the directory itself.  Uses only calls that are safe in a signal handler.
void RemovePrivateDirectoryNow() {
  if (g_privateDirectory[0] == '\0' || g_privateOwner != getpid()) return;
  if (!g_privateMade) {
    g_privateDirectory[0] = '\0';
    return;
  }
  int fd = open(g_privateDirectory,
                O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    alignas(struct dirent64) char buffer[4096];
    // Removing entries while listing may hide some from the listing, so the
    // listing is repeated until a pass removes nothing.
    for (int pass = 0; pass < 16; ++pass) {
      bool removed = false;
      lseek(fd, 0, SEEK_SET);
      for (;;) {
        ssize_t count = getdents64(fd, buffer, sizeof buffer);
        if (count <= 0) break;
        for (ssize_t offset = 0; offset < count;) {
          const struct dirent64* entry =
              reinterpret_cast<const struct dirent64*>(buffer + offset);
          offset += entry->d_reclen;
          const char* name = entry->d_name;
          if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) {
            continue;
          }
          if (unlinkat(fd, name, 0) == 0 ||
              unlinkat(fd, name, AT_REMOVEDIR) == 0) {
            removed = true;
          }
        }
      }
      if (!removed) break;
    }
    close(fd);
  }
  rmdir(g_privateDirectory);
  g_privateMade = 0;
  g_privateDirectory[0] = '\0';
}

void HandleTerminationSignal(int signalNumber) {
  int savedErrno = errno;
  RestoreKeyboardMode();
  ResetConsoleColorsNow();
  RemovePrivateDirectoryNow();
  errno = savedErrno;
  // The handler was installed with SA_RESETHAND: the signal now takes its
  // default course and the exit status tells which signal ended the run.
  raise(signalNumber);
}

void CleanUpAtExit() {
  CloseAllFiles();
  RemovePrivateDirectoryNow();
  RestoreKeyboardMode();
  ConsoleFlush();
  ResetConsoleColorsNow();
}

// Blocks (or unblocks) the termination signals, so that a handler never sees
// the private directory half recorded.
void BlockTerminationSignals(bool block, sigset_t* previous) {
  if (block) {
    sigset_t set;
    sigemptyset(&set);
    for (int signalNumber : kTerminationSignals) sigaddset(&set, signalNumber);
    sigprocmask(SIG_BLOCK, &set, previous);
  } else {
    sigprocmask(SIG_SETMASK, previous, nullptr);
  }
}

// A name of "KX" and six upper-case letters or digits: a valid 8.3 name that
// upper-casing leaves alone, so that it always resolves exactly.
std::string RandomDirectoryName() {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char noise[6];
  if (getrandom(noise, sizeof noise, 0) != static_cast<ssize_t>(sizeof noise)) {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    unsigned long seed = static_cast<unsigned long>(now.tv_nsec) ^
                         (static_cast<unsigned long>(getpid()) << 16) ^
                         static_cast<unsigned long>(now.tv_sec);
    for (unsigned char& byte : noise) {
      seed = seed * 6364136223846793005UL + 1442695040888963407UL;
      byte = static_cast<unsigned char>(seed >> 33);
    }
  }
  std::string name = "KX";
  for (unsigned char byte : noise) name += kAlphabet[byte % 36];
  return name;
}

}  // namespace

void InstallExitCleanup() {
  static bool registered = false;
  if (!registered) {
    registered = true;
    std::atexit(CleanUpAtExit);
  }
  for (int signalNumber : kTerminationSignals) {
    struct sigaction previous;
    if (sigaction(signalNumber, nullptr, &previous) != 0) continue;
    // A signal that the caller of the program ignores (nohup) stays ignored;
    // a handler already in place stays.
    if (previous.sa_handler != SIG_DFL) continue;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = HandleTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(signalNumber, &action, nullptr);
  }
}

void SetCommandLine(int argc, char** argv) {
  // A standard stream that the caller closed gets the null device, so that
  // no file this run opens can take its number and be mistaken for it.
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
      int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
      if (opened >= 0 && opened != fd) close(opened);
    }
  }
  g_arguments.clear();
  for (int i = 0; i < argc; ++i) {
    g_arguments.emplace_back(argv[i] != nullptr ? argv[i] : "");
  }
  InstallExitCleanup();
}

std::string CommandTail() {
  std::string tail;
  for (size_t i = 1; i < g_arguments.size(); ++i) {
    const std::string argument = DosCommandWord(g_arguments[i], true);
    if (i > 1) tail += ' ';
    // The shell took the quotes off a word with blanks; they go back on so
    // that the word stays one word for the option parser.
    if (argument.find(' ') != std::string::npos &&
        argument.find('"') == std::string::npos) {
      tail += '"' + argument + '"';
    } else {
      tail += argument;
    }
  }
  return tail;
}

std::string EnvironmentValue(const std::string& name) {
  if (name.empty() || name.find('=') != std::string::npos ||
      name.find('\0') != std::string::npos) {
    return "";
  }
  const char* found = getenv(name.c_str());
  if (found == nullptr) {
    // Names are upper-cased on their way here (%name% references), while
    // Linux names keep their case: an exact name wins, else the first one
    // equal ignoring case.
    for (char** entry = environ; entry != nullptr && *entry != nullptr;
         ++entry) {
      const char* equals = std::strchr(*entry, '=');
      if (equals == nullptr) continue;
      std::string entryName(*entry, static_cast<size_t>(equals - *entry));
      if (EqualsIgnoringCase(entryName, name)) {
        found = equals + 1;
        break;
      }
    }
  }
  if (found == nullptr) return "";
  std::string value(found);
  if (EqualsIgnoringCase(name, "PATH")) {
    for (char& c : value) {
      if (c == ':') c = ';';
    }
  }
  return value;
}

std::string OwnProgramPath() {
  std::vector<char> buffer(PATH_MAX);
  for (;;) {
    ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return "";
    if (static_cast<size_t>(length) < buffer.size()) {
      return NativeToDos(std::string(buffer.data(), length));
    }
    if (buffer.size() > (1u << 20)) return "";
    buffer.resize(buffer.size() * 2);
  }
}

void EndProcess(int code) {
  ConsoleFlush();
  CloseAllFiles();
  RemovePrivateDirectoryNow();
  RestoreKeyboardMode();
  ResetConsoleColorsNow();
  _exit(code & 0xFF);
}

bool IsPrivateDirectory(const std::string& dir) {
  // The names first: asking for the process number is a system call.
  return g_privateDirectory[0] != '\0' && dir == g_privateDirectory &&
         g_privateOwner == getpid();
}

bool IsUnmadePrivateDirectory(const std::string& path) {
  return !g_privateMade && IsPrivateDirectory(path);
}

bool MakePrivateDirectory(const std::string& parent, std::string* privateDir) {
  std::string parentPath;
  struct stat info;
  if (!ResolveDosName(parent, ResolveMode::Existing, &parentPath) ||
      stat(parentPath.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    return false;
  }
  InstallExitCleanup();
  RemovePrivateDirectoryNow();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string path = JoinNativePath(parentPath, RandomDirectoryName());
    if (path.size() >= sizeof g_privateDirectory) return false;
    // A name taken already is passed over now; one taken between now and
    // the making is refused then (the directory must be this run's own).
    if (lstat(path.c_str(), &info) == 0 || errno != ENOENT) continue;
    sigset_t previous;
    BlockTerminationSignals(true, &previous);
    std::memcpy(g_privateDirectory, path.c_str(), path.size() + 1);
    g_privateOwner = getpid();
    g_privateMade = 0;
    BlockTerminationSignals(false, &previous);
    g_privateDosName = NativeToDos(path) + "\\";
    *privateDir = g_privateDosName;
    return true;
  }
  return false;
}

bool ReadyPrivateDirectoryFor(const std::string& name) {
  if (g_privateMade || g_privateDirectory[0] == '\0' ||
      name.compare(0, g_privateDosName.size(), g_privateDosName) != 0 ||
      g_privateOwner != getpid()) {
    return true;
  }
  sigset_t previous;
  BlockTerminationSignals(true, &previous);
  bool made = mkdir(g_privateDirectory, 0700) == 0;
  if (made) {
    // The mode must not depend on the caller's umask.
    chmod(g_privateDirectory, 0700);
    g_privateMade = 1;
  }
  BlockTerminationSignals(false, &previous);
  return made;
}

void RemovePrivateDirectory() { RemovePrivateDirectoryNow(); }
