// Open files: plain descriptors with a write buffer of their own and a
// read-ahead buffer for reading lines.  Every open file is listed so that
// the exit paths can close (and flush) whatever is still open.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "platform/platform_internal.h"

struct OsFile {
  int Descriptor = -1;       // -1 for the console
  bool ToConsole = false;    // "CON:": written through the console
  bool Writable = false;     // created or opened for appending
  bool WriteFailed = false;  // a write or the close failed
  std::string Pending;       // written bytes not yet handed to the system
  // Bytes read but not yet handed out: kBufferSize bytes, left
  // uninitialised, from the first read through the buffer on.
  std::unique_ptr<char[]> ReadAhead;
  size_t ReadPosition = 0;   // next byte of ReadAhead to hand out
  size_t ReadEnd = 0;        // end of the valid bytes in ReadAhead
  bool AtEnd = false;        // a read met the end of the file or an error
  std::string_view LineEnd = "\r\n";  // what WriteFileLine ends a line with
  // A file in memory: read from the bytes at MemoryData, or written to
  // *MemorySink.  Such a file has no descriptor and is listed by the
  // thread that opened it.
  bool InMemory = false;
  const char* MemoryData = nullptr;  // the bytes read (InMemory, reading)
  size_t MemorySize = 0;             // their number
  size_t MemoryTaken = 0;            // bytes already read
  std::string* MemorySink = nullptr; // where written bytes go (InMemory, writing)
};

namespace {

constexpr size_t kBufferSize = 64 * 1024;

// Files opened by this layer and not yet closed (files in memory apart),
// guarded by g_openFilesMutex: converters in other threads open their init
// and lookup files while they are made.
std::vector<OsFile*> g_openFiles;
std::mutex g_openFilesMutex;

// The files in memory this thread has open.  Kept apart from the list
// above, so that converters in different threads share no list; a handle
// is looked up here before it is ever read, as CloseAllFiles may have
// freed a listed one.
constexpr int kMemoryFileSlots = 8;
constinit thread_local OsFile* g_memoryFiles[kMemoryFileSlots] = {};

// Lists a new file in memory: in this thread's slots, or in the shared
// list when they are all taken.
OsFile* RegisterMemoryFile(OsFile* file) {
  for (OsFile*& slot : g_memoryFiles) {
    if (slot == nullptr) {
      slot = file;
      return file;
    }
  }
  std::lock_guard<std::mutex> lock(g_openFilesMutex);
  g_openFiles.push_back(file);
  return file;
}

// Takes file out of this thread's slots; false when it is not there.
bool UnlistMemoryFile(const OsFile* file) {
  for (OsFile*& slot : g_memoryFiles) {
    if (slot == file) {
      slot = nullptr;
      return true;
    }
  }
  return false;
}

OsFile* Register(OsFile* file) {
  std::lock_guard<std::mutex> lock(g_openFilesMutex);
  g_openFiles.push_back(file);
  return file;
}

// Opens path with flags and keeps it only when it is of an allowed type:
// regular files always, character devices when allowDevices (the null
// device, /dev/full).  Opening without blocking keeps a named pipe or a
// device from stalling the run; blocking mode comes back afterwards.
int OpenChecked(const std::string& path, int flags, bool allowDevices) {
  int fd = open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (fd < 0) return -1;
  struct stat info;
  bool allowed = fstat(fd, &info) == 0 &&
                 (S_ISREG(info.st_mode) ||
                  (allowDevices && S_ISCHR(info.st_mode)));
  if (!allowed) {
    close(fd);
    return -1;
  }
  // Waiting or not makes no difference to a regular file; a device gets its
  // blocking mode back.
  if (S_ISREG(info.st_mode)) return fd;
  int status = fcntl(fd, F_GETFL);
  if (status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) < 0) {
    close(fd);
    return -1;
  }
  return fd;
}

OsFile* NewDescriptorFile(int fd, bool writable) {
  if (fd < 0) return nullptr;
  OsFile* file = new OsFile;
  file->Descriptor = fd;
  file->Writable = writable;
  return Register(file);
}

OsFile* NewConsoleFile() {
  OsFile* file = new OsFile;
  file->ToConsole = true;
  file->Writable = true;
  return Register(file);
}

// Hands count bytes to the system.  Marks the file failed on error.
void WriteThrough(OsFile* file, const char* data, size_t count) {
  size_t left = count;
  while (left > 0 && !file->WriteFailed) {
    ssize_t written = write(file->Descriptor, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      file->WriteFailed = true;
    } else {
      data += written;
      left -= static_cast<size_t>(written);
    }
  }
}

// Hands the pending bytes to the system (or to the sink of a file in
// memory).  Marks the file failed on error.
void FlushPending(OsFile* file) {
  if (file->MemorySink != nullptr) {
    file->MemorySink->append(file->Pending);
  } else {
    WriteThrough(file, file->Pending.data(), file->Pending.size());
  }
  file->Pending.clear();
}

// Reads up to room bytes into target as read() does: the number read, 0 at
// the end, -1 on an error (errno set).
ssize_t ReadSome(OsFile* file, char* target, size_t room) {
  if (!file->InMemory) return read(file->Descriptor, target, room);
  const size_t piece = std::min(room, file->MemorySize - file->MemoryTaken);
  if (piece > 0) std::memcpy(target, file->MemoryData + file->MemoryTaken, piece);
  file->MemoryTaken += piece;
  return static_cast<ssize_t>(piece);
}

// Gives the file its read-ahead buffer, once.
void ProvideReadAhead(OsFile* file) {
  if (!file->ReadAhead) file->ReadAhead.reset(new char[kBufferSize]);
}

// Reads the next block into the read-ahead buffer.  Returns false at the end
// of the file or on a read error.
bool Refill(OsFile* file) {
  if (file->AtEnd || (file->Descriptor < 0 && !file->InMemory) ||
      file->Writable) {
    return false;
  }
  ProvideReadAhead(file);
  file->ReadPosition = 0;
  file->ReadEnd = 0;
  for (;;) {
    ssize_t count = ReadSome(file, file->ReadAhead.get(), kBufferSize);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      file->AtEnd = true;
      return false;
    }
    file->ReadEnd = static_cast<size_t>(count);
    return true;
  }
}

// Closes one file and frees it.  Returns false when a write failed.
bool CloseAndFree(OsFile* file) {
  bool failed = false;
  if (file->Writable && !file->ToConsole) {
    FlushPending(file);
    failed = file->WriteFailed;
  }
  if (file->Descriptor >= 0 && close(file->Descriptor) != 0 &&
      file->Writable) {
    failed = true;
  }
  delete file;
  return !failed;
}

}  // namespace

OsFile* OpenFileRead(const std::string& name) {
  DosName parsed = ParseDosName(name);
  if (parsed.Kind == NameKind::Null) {
    return NewDescriptorFile(OpenChecked("/dev/null", O_RDONLY, true), false);
  }
  std::string path;
  if (!ResolveDosName(name, ResolveMode::Existing, &path)) return nullptr;
  return NewDescriptorFile(OpenChecked(path, O_RDONLY, false), false);
}

// Standard output as a file of its own, for the converted text while the
// console speaks on standard error.  A duplicate descriptor, so that closing
// the file leaves standard output itself alone.
OsFile* OpenStandardOutput() {
  return NewDescriptorFile(fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3), true);
}

OsFile* OpenFileCreate(const std::string& name, bool noFollow) {
  DosName parsed = ParseDosName(name);
  if (parsed.Kind == NameKind::Console) {
    return ConsoleOnErrorStream() ? OpenStandardOutput() : NewConsoleFile();
  }
  if (parsed.Kind == NameKind::Null) {
    return NewDescriptorFile(OpenChecked("/dev/null", O_WRONLY, true), true);
  }
  std::string path;
  if (!ReadyPrivateDirectoryFor(name) ||
      !ResolveDosName(name, ResolveMode::ForWriting, &path)) {
    return nullptr;
  }
  // A DOS name never holds wildcards; creating one would only surprise.
  if (parsed.Parts.empty() ||
      parsed.Parts.back().find_first_of("*?") != std::string::npos) {
    return nullptr;
  }
  int flags = O_WRONLY | O_CREAT | O_TRUNC | (noFollow ? O_NOFOLLOW : 0);
  return NewDescriptorFile(OpenChecked(path, flags, true), true);
}

bool CanCreateUnnamedFileIn(const std::string& dir) {
  std::string path;
  if (ParseDosName(dir).Kind != NameKind::Path ||
      !ResolveDosName(dir, ResolveMode::Existing, &path)) {
    return false;
  }
  int fd = open(path.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  close(fd);
  return true;
}

OsFile* CreateUnnamedFileFor(const std::string& name) {
  DosName parsed = ParseDosName(name);
  std::string path;
  if (parsed.Kind != NameKind::Path || parsed.Parts.empty() ||
      parsed.Parts.back().find_first_of("*?") != std::string::npos ||
      !ResolveDosName(name, ResolveMode::ForWriting, &path)) {
    return nullptr;
  }
  const size_t slash = path.rfind('/');
  const std::string dir = slash == 0 ? "/" : path.substr(0, slash);
  struct stat info;
  // The run's private directory holds only what the run made there by name.
  if (IsPrivateDirectory(dir) || lstat(path.c_str(), &info) == 0 ||
      errno != ENOENT) {
    return nullptr;
  }
  return NewDescriptorFile(
      open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666), true);
}

bool LinkUnnamedFile(OsFile* file, const std::string& name) {
  if (file == nullptr || file->Descriptor < 0 || !file->Writable) return false;
  FlushPending(file);
  DosName parsed = ParseDosName(name);
  std::string path;
  if (file->WriteFailed || parsed.Kind != NameKind::Path ||
      !ReadyPrivateDirectoryFor(name) ||
      !ResolveDosName(name, ResolveMode::ForWriting, &path)) {
    return false;
  }
  const std::string self = "/proc/self/fd/" + std::to_string(file->Descriptor);
  return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(),
                AT_SYMLINK_FOLLOW) == 0;
}

bool CopyFileBytes(OsFile* from, OsFile* to) {
  if (from == nullptr || from->Descriptor < 0 || to == nullptr) return false;
  if (from->Writable) FlushPending(from);
  std::unique_ptr<char[]> block(new char[kBufferSize]);
  off_t offset = 0;
  for (;;) {
    const ssize_t got = pread(from->Descriptor, block.get(), kBufferSize, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 || from->WriteFailed) {
      to->WriteFailed = true;
      return false;
    }
    if (got == 0) return !to->WriteFailed;
    if (!WriteFileBytes(to, block.get(), static_cast<size_t>(got))) return false;
    offset += got;
  }
}

OsFile* OpenFileAppend(const std::string& name) {
  DosName parsed = ParseDosName(name);
  if (parsed.Kind == NameKind::Console) return NewConsoleFile();
  if (parsed.Kind == NameKind::Null) {
    return NewDescriptorFile(OpenChecked("/dev/null", O_WRONLY, true), true);
  }
  std::string path;
  if (!ReadyPrivateDirectoryFor(name) ||
      !ResolveDosName(name, ResolveMode::ForWriting, &path)) {
    return nullptr;
  }
  if (parsed.Parts.empty() ||
      parsed.Parts.back().find_first_of("*?") != std::string::npos) {
    return nullptr;
  }
  return NewDescriptorFile(
      OpenChecked(path, O_WRONLY | O_CREAT | O_APPEND, true), true);
}

OsFile* OpenMemoryInput(std::string_view bytes) {
  OsFile* file = new OsFile;
  file->InMemory = true;
  file->MemoryData = bytes.data();
  file->MemorySize = bytes.size();
  return RegisterMemoryFile(file);
}

OsFile* OpenMemoryOutput(std::string* sink) {
  OsFile* file = new OsFile;
  file->InMemory = true;
  file->Writable = true;
  file->MemorySink = sink;
  return RegisterMemoryFile(file);
}

OsFile* OpenStandardInput() {
  return NewDescriptorFile(fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3), false);
}

bool SameAsStandardInput(const std::string& name) {
  std::string path;
  struct stat input;
  struct stat named;
  return ResolveDosName(name, ResolveMode::Existing, &path) &&
         fstat(STDIN_FILENO, &input) == 0 && stat(path.c_str(), &named) == 0 &&
         input.st_dev == named.st_dev && input.st_ino == named.st_ino;
}

int64_t FileLength(OsFile* file) {
  if (file == nullptr || file->ToConsole) return 0;
  if (file->InMemory) {
    return file->MemorySink != nullptr
               ? static_cast<int64_t>(file->MemorySink->size() +
                                      file->Pending.size())
               : static_cast<int64_t>(file->MemorySize);
  }
  struct stat info;
  if (fstat(file->Descriptor, &info) != 0) return 0;
  return static_cast<int64_t>(info.st_size) +
         static_cast<int64_t>(file->Pending.size());
}

long ReadFileBytes(OsFile* file, char* buffer, long count) {
  if (file == nullptr || buffer == nullptr || file->Writable) return -1;
  if (count <= 0) return 0;
  // A file in memory is its own read-ahead.
  if (file->InMemory) return static_cast<long>(ReadSome(file, buffer, count));
  const size_t wanted = static_cast<size_t>(count);
  size_t done = 0;
  while (done < wanted) {
    const size_t held = file->ReadEnd - file->ReadPosition;
    if (held > 0) {
      const size_t piece = std::min(wanted - done, held);
      std::memcpy(buffer + done, file->ReadAhead.get() + file->ReadPosition,
                  piece);
      file->ReadPosition += piece;
      done += piece;
      continue;
    }
    if (file->AtEnd) break;
    // Small requests are served from one large read ahead, so that reading
    // a file in small blocks costs one system call per 64 KiB; a large
    // request goes straight into the caller's buffer.
    const bool direct = wanted - done >= kBufferSize;
    if (!direct) ProvideReadAhead(file);
    char* target = direct ? buffer + done : file->ReadAhead.get();
    const size_t room = direct ? wanted - done : kBufferSize;
    ssize_t got = ReadSome(file, target, room);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      file->AtEnd = true;
      if (done == 0) return -1;
    } else if (got == 0) {
      file->AtEnd = true;
    } else if (direct) {
      done += static_cast<size_t>(got);
    } else {
      file->ReadPosition = 0;
      file->ReadEnd = static_cast<size_t>(got);
    }
  }
  return static_cast<long>(done);
}

bool ReadFileLine(OsFile* file, std::string* line) {
  line->clear();
  if (file == nullptr || file->Writable) return false;
  bool readAnything = false;
  for (;;) {
    if (file->ReadPosition == file->ReadEnd && !Refill(file)) {
      return readAnything;
    }
    readAnything = true;
    const char* start = file->ReadAhead.get() + file->ReadPosition;
    const char* stop = file->ReadAhead.get() + file->ReadEnd;
    const char* end = std::find_if(start, stop, [](char c) {
      return c == '\n' || c == '\r';
    });
    line->append(start, end);
    file->ReadPosition += static_cast<size_t>(end - start);
    if (end == stop) continue;
    ++file->ReadPosition;
    if (*end == '\r') {
      // CR LF is one line end; a lone CR is one too.
      if (file->ReadPosition == file->ReadEnd) Refill(file);
      if (file->ReadPosition < file->ReadEnd &&
          file->ReadAhead[file->ReadPosition] == '\n') {
        ++file->ReadPosition;
      }
    }
    return true;
  }
}

bool WriteFileBytes(OsFile* file, const char* bytes, size_t count) {
  if (file == nullptr || !file->Writable) return false;
  if (file->ToConsole) {
    ConsoleWrite(std::string(bytes, count));
    return true;
  }
  if (file->MemorySink != nullptr) {
    file->MemorySink->append(bytes, count);
    return true;
  }
  if (file->WriteFailed) return false;
  if (file->Pending.size() + count > kBufferSize) FlushPending(file);
  if (count >= kBufferSize) {
    // A large block goes out at once instead of through the buffer.
    WriteThrough(file, bytes, count);
  } else {
    file->Pending.append(bytes, count);
  }
  return !file->WriteFailed;
}

bool FlushFile(OsFile* file) {
  if (file == nullptr || !file->Writable) return false;
  if (!file->ToConsole) FlushPending(file);
  return !file->WriteFailed;
}

bool WriteFileText(OsFile* file, const std::string& text) {
  return WriteFileBytes(file, text.data(), text.size());
}

bool WriteFileLine(OsFile* file, std::string_view text) {
  const std::string_view lineEnd = FileLineEnd(file);
  if (file != nullptr && file->MemorySink != nullptr && file->Writable) {
    file->MemorySink->append(text);
    file->MemorySink->append(lineEnd);
    return true;
  }
  // A line that fits the buffer goes in with its line end in one step.
  if (file != nullptr && file->Writable && !file->ToConsole &&
      !file->WriteFailed && text.size() + lineEnd.size() < kBufferSize) {
    if (file->Pending.size() + text.size() + lineEnd.size() > kBufferSize) {
      FlushPending(file);
      if (file->WriteFailed) return false;
    }
    file->Pending.append(text);
    file->Pending.append(lineEnd);
    return true;
  }
  bool written = WriteFileBytes(file, text.data(), text.size());
  return WriteFileBytes(file, lineEnd.data(), lineEnd.size()) && written;
}

void SetFileLineEnd(OsFile* file, bool lineFeedOnly) {
  if (file != nullptr) file->LineEnd = lineFeedOnly ? "\n" : "\r\n";
}

std::string_view FileLineEnd(const OsFile* file) {
  return file == nullptr ? std::string_view("\r\n") : file->LineEnd;
}

bool CloseFile(OsFile* file) {
  if (file == nullptr) return true;
  if (UnlistMemoryFile(file)) return CloseAndFree(file);
  {
    // A handle that CloseAllFiles already closed is not closed twice.
    std::lock_guard<std::mutex> lock(g_openFilesMutex);
    auto listed = std::find(g_openFiles.begin(), g_openFiles.end(), file);
    if (listed == g_openFiles.end()) return true;
    g_openFiles.erase(listed);
  }
  return CloseAndFree(file);
}

void CloseAllFiles() {
  std::vector<OsFile*> files;
  {
    std::lock_guard<std::mutex> lock(g_openFilesMutex);
    files.swap(g_openFiles);
  }
  for (OsFile* file : files) CloseAndFree(file);
}

bool FileExists(const std::string& name) {
  std::string path;
  if (!ResolveDosName(name, ResolveMode::Existing, &path)) return false;
  int fd = OpenChecked(path, O_RDONLY, false);
  if (fd < 0) return false;
  close(fd);
  return true;
}

int16_t DeleteFileNamed(const std::string& name) {
  std::string path;
  if (!ResolveDosName(name, ResolveMode::ForWriting, &path)) return 1;
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return 1;
  // Only files (or a link in a file's place, never what it points to) are
  // deleted; a directory, a device or a pipe stays whatever it is called.
  if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) return 1;
  return unlink(path.c_str()) == 0 ? 0 : 1;
}

bool MayHaveOtherNames(const std::string& name) {
  std::string path;
  struct stat info;
  if (!ResolveDosName(name, ResolveMode::Existing, &path) ||
      lstat(path.c_str(), &info) != 0) {
    return false;
  }
  return S_ISLNK(info.st_mode) || info.st_nlink > 1;
}

bool SameFile(const std::string& first, const std::string& second) {
  std::string firstPath;
  std::string secondPath;
  // The second name first: callers give there the name that is more often
  // missing (an output not written yet), which ends the test at once.
  if (!ResolveDosName(second, ResolveMode::Existing, &secondPath) ||
      !ResolveDosName(first, ResolveMode::Existing, &firstPath)) {
    return false;
  }
  struct stat firstInfo;
  struct stat secondInfo;
  return stat(firstPath.c_str(), &firstInfo) == 0 &&
         stat(secondPath.c_str(), &secondInfo) == 0 &&
         firstInfo.st_dev == secondInfo.st_dev &&
         firstInfo.st_ino == secondInfo.st_ino;
}
