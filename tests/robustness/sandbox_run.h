// Runs the real kalmotex binary for the robustness tests: in a working
// directory of its own, with a minimal environment, and optionally inside a
// private mount namespace where some directories are read-only or small
// tmpfs file systems.  Mounts made there vanish with the namespace, so
// nothing is ever left mounted; a test whose mounts are not permitted (an
// unprivileged CI runner) is told so and skips.
#ifndef KALMOTEX_TESTS_ROBUSTNESS_SANDBOX_RUN_H_
#define KALMOTEX_TESTS_ROBUSTNESS_SANDBOX_RUN_H_

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dir_entries.h"

namespace sandbox {

// How a directory is changed inside the private namespace.
enum class MountKind {
  ReadOnly,  // the directory itself, bound read-only (also "/")
  Tmpfs,     // an empty tmpfs of SizeKiB kibibytes over it
};

struct MountRequest {
  MountKind Kind = MountKind::ReadOnly;
  std::string Path;   // absolute native path of an existing directory
  long SizeKiB = 0;   // Tmpfs only
};

struct RunRequest {
  std::vector<std::string> Args;         // arguments after the program name
  std::vector<std::string> Environment;  // NAME=VALUE, the whole environment
  std::string WorkDir;                   // the run's working directory
  std::string StdinText;                 // bytes on standard input
  bool StdinPipe = false;  // standard input is a pipe the test writes to
  long FileSizeLimit = -1;               // RLIMIT_FSIZE in bytes, -1 none
  std::vector<MountRequest> Mounts;      // empty: no private namespace
  // Inside the namespace, after the run: regular files directly in
  // SnapshotFrom are copied into SnapshotTo (both native paths), and the
  // names of all its entries are written to SnapshotTo/.listing (as Joined
  // gives them), so that the test can look at what the run left on a tmpfs
  // that dies with it.
  std::string SnapshotFrom;
  std::string SnapshotTo;
  int TimeoutSeconds = 120;
};

struct RunResult {
  int ExitCode = -1;          // exit code; -1 when it did not exit normally
  int Signal = 0;             // the signal that ended it, 0 when none
  bool TimedOut = false;      // killed after TimeoutSeconds
  bool MountRefused = false;  // the namespace or a mount was not permitted
  std::string Stdout;
  std::string Stderr;
};

// The exit code the sandbox uses when a mount is refused; the program
// itself never ends with it.
constexpr int kMountRefused = 125;
// The exit code the sandbox uses when the program ended by a signal: the
// signal number is added to it.
constexpr int kSignalBase = 160;

inline bool ReadFile(const std::string& path, std::string* contents) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  *contents = buffer.str();
  return true;
}

inline std::string ReadOr(const std::string& path, const char* missing) {
  std::string contents;
  return ReadFile(path, &contents) ? contents : std::string(missing);
}

inline bool WriteFile(const std::string& path, const std::string& contents) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << contents;
  return static_cast<bool>(out);
}

// Names in a directory without "." and "..", sorted bytewise.
inline std::vector<std::string> List(const std::string& path) {
  return DirEntries(path);
}

inline std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : " ") + name;
  return text;
}

// A fresh directory below the system's temporary directory.
inline std::string MakeTempDir(const char* stem) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / (std::string(stem) + "XXXXXX"))
          .string();
  return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

inline void RemoveTree(const std::string& path) {
  if (path.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

// The DOS form of a native absolute path: C:\tmp\kx12ab.
inline std::string Dos(const std::string& native) {
  std::string dos = "C:";
  for (char c : native) dos += (c == '/') ? '\\' : c;
  return dos;
}

// The environment of a run: PATH, HOME and TMPDIR only.
inline std::vector<std::string> MinimalEnvironment(const std::string& tmpDir) {
  return {"PATH=/usr/bin:/bin", "HOME=" + tmpDir, "TMPDIR=" + tmpDir};
}

namespace internal {

inline bool ApplyMounts(const std::vector<MountRequest>& mounts) {
  if (unshare(CLONE_NEWNS) != 0) return false;
  // Nothing done below may reach the namespace of the caller.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return false;
  }
  for (const MountRequest& request : mounts) {
    const char* path = request.Path.c_str();
    if (request.Kind == MountKind::Tmpfs) {
      std::string options = "size=" + std::to_string(request.SizeKiB) + "k";
      if (mount("tmpfs", path, "tmpfs", MS_NOSUID | MS_NODEV,
                options.c_str()) != 0) {
        return false;
      }
      continue;
    }
    // "/" is a mount point already; binding it onto itself would leave the
    // process root on the writable mount below.
    if (request.Path != "/" &&
        mount(path, path, nullptr, MS_BIND, nullptr) != 0) {
      return false;
    }
    if (mount(nullptr, path, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
              nullptr) != 0) {
      return false;
    }
  }
  return true;
}

inline void CopyRegularFiles(const std::string& from, const std::string& to) {
  WriteFile(to + "/.listing", Joined(List(from)));
  for (const std::string& name : List(from)) {
    struct stat info;
    std::string source = from + "/" + name;
    if (lstat(source.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    std::string contents;
    if (ReadFile(source, &contents)) WriteFile(to + "/" + name, contents);
  }
}

// In the child: stdin from a file, stdout and stderr to the pipes, the
// working directory, the size limit, then the program.
[[noreturn]] inline void ExecProgram(const RunRequest& request,
                                     const std::string& stdinPath, int outFd,
                                     int errFd) {
  int input = request.StdinPipe ? dup(0) : open(stdinPath.c_str(), O_RDONLY);
  if (input < 0 || dup2(input, 0) < 0 || dup2(outFd, 1) < 0 ||
      dup2(errFd, 2) < 0 || chdir(request.WorkDir.c_str()) != 0) {
    _exit(127);
  }
  close(input);
  if (request.FileSizeLimit >= 0) {
    rlimit limit;
    limit.rlim_cur = limit.rlim_max =
        static_cast<rlim_t>(request.FileSizeLimit);
    signal(SIGXFSZ, SIG_IGN);
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
  }
  std::vector<std::string> argCopies;
  argCopies.push_back(KALMOTEX_BINARY);
  for (const std::string& arg : request.Args) argCopies.push_back(arg);
  std::vector<char*> argv;
  for (std::string& arg : argCopies) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> envCopies = request.Environment;
  std::vector<char*> envp;
  for (std::string& entry : envCopies) envp.push_back(entry.data());
  envp.push_back(nullptr);
  execve(KALMOTEX_BINARY, argv.data(), envp.data());
  _exit(127);
}

// The child of the test: sets up the namespace, runs the program as its own
// child, takes the snapshot and hands the program's end on as its exit code.
[[noreturn]] inline void Supervise(const RunRequest& request,
                                   const std::string& stdinPath, int outFd,
                                   int errFd) {
  setpgid(0, 0);
  if (request.Mounts.empty()) ExecProgram(request, stdinPath, outFd, errFd);
  if (!ApplyMounts(request.Mounts)) _exit(kMountRefused);
  pid_t program = fork();
  if (program < 0) _exit(127);
  if (program == 0) ExecProgram(request, stdinPath, outFd, errFd);
  int status = 0;
  while (waitpid(program, &status, 0) < 0 && errno == EINTR) {
  }
  if (!request.SnapshotFrom.empty()) {
    CopyRegularFiles(request.SnapshotFrom, request.SnapshotTo);
  }
  if (WIFSIGNALED(status)) _exit(kSignalBase + WTERMSIG(status));
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 127);
}

inline void Drain(int outFd, int errFd, int timeoutSeconds,
                  RunResult* result) {
  time_t deadline = time(nullptr) + timeoutSeconds;
  bool open[2] = {true, true};
  int fds[2] = {outFd, errFd};
  std::string* sinks[2] = {&result->Stdout, &result->Stderr};
  while (open[0] || open[1]) {
    time_t now = time(nullptr);
    if (now >= deadline) {
      result->TimedOut = true;
      return;
    }
    pollfd polled[2];
    int which[2];
    int count = 0;
    for (int k = 0; k < 2; ++k) {
      if (!open[k]) continue;
      polled[count] = {fds[k], POLLIN, 0};
      which[count++] = k;
    }
    int ready = poll(polled, count, static_cast<int>(deadline - now) * 1000);
    if (ready <= 0) continue;
    for (int i = 0; i < count; ++i) {
      if (polled[i].revents == 0) continue;
      char buffer[65536];
      ssize_t n = read(polled[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[which[i]]->append(buffer, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        open[which[i]] = false;
      }
    }
  }
}

}  // namespace internal

// Starts a run and returns its process id (in a process group of its own);
// Finish collects it.  Two runs can be under way at once this way.
struct Started {
  pid_t Child = -1;
  int InFd = -1;  // the writing end of standard input, with StdinPipe
  int OutFd = -1;
  int ErrFd = -1;
  std::string StdinPath;
};

inline Started Start(const RunRequest& request) {
  static int runNumber = 0;
  Started started;
  started.StdinPath =
      request.WorkDir + ".stdin" + std::to_string(++runNumber);
  WriteFile(started.StdinPath, request.StdinText);
  int inPipe[2] = {-1, -1};
  if (request.StdinPipe && pipe(inPipe) != 0) return started;
  int outPipe[2];
  int errPipe[2];
  if (pipe(outPipe) != 0) return started;
  if (pipe(errPipe) != 0) {
    close(outPipe[0]);
    close(outPipe[1]);
    return started;
  }
  pid_t child = fork();
  if (child == 0) {
    close(outPipe[0]);
    close(errPipe[0]);
    if (request.StdinPipe) {
      close(inPipe[1]);
      dup2(inPipe[0], 0);
      close(inPipe[0]);
    }
    internal::Supervise(request, started.StdinPath, outPipe[1], errPipe[1]);
  }
  close(outPipe[1]);
  close(errPipe[1]);
  if (request.StdinPipe) {
    close(inPipe[0]);
    started.InFd = inPipe[1];
  }
  if (child < 0) {
    close(outPipe[0]);
    close(errPipe[0]);
    return started;
  }
  setpgid(child, child);
  started.Child = child;
  started.OutFd = outPipe[0];
  started.ErrFd = errPipe[0];
  return started;
}

inline RunResult Finish(const Started& started, int timeoutSeconds) {
  RunResult result;
  if (started.Child < 0) return result;
  internal::Drain(started.OutFd, started.ErrFd, timeoutSeconds, &result);
  close(started.OutFd);
  close(started.ErrFd);
  if (started.InFd >= 0) close(started.InFd);
  if (result.TimedOut) kill(-started.Child, SIGKILL);
  int status = 0;
  while (waitpid(started.Child, &status, 0) < 0 && errno == EINTR) {
  }
  unlink(started.StdinPath.c_str());
  if (WIFSIGNALED(status)) {
    result.Signal = WTERMSIG(status);
  } else if (!result.TimedOut && WIFEXITED(status)) {
    int code = WEXITSTATUS(status);
    if (code == kMountRefused) {
      result.MountRefused = true;
    } else if (code > kSignalBase && code < kSignalBase + 65) {
      result.Signal = code - kSignalBase;
    } else {
      result.ExitCode = code;
    }
  }
  return result;
}

inline RunResult Run(const RunRequest& request) {
  return Finish(Start(request), request.TimeoutSeconds);
}

// The console with every time of day "NN:NN:NN" written as "hh:mm:ss".
inline std::string MaskTimes(const std::string& text) {
  std::string out = text;
  for (size_t i = 0; i + 8 <= out.size(); ++i) {
    bool time = true;
    for (size_t k = 0; k < 8 && time; ++k) {
      char c = out[i + k];
      time = (k == 2 || k == 5) ? c == ':' : (c >= '0' && c <= '9');
    }
    if (time) out.replace(i, 8, "hh:mm:ss");
  }
  return out;
}

}  // namespace sandbox

#endif  // KALMOTEX_TESTS_ROBUSTNESS_SANDBOX_RUN_H_
