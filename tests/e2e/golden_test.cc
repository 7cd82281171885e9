// End-to-end golden runner.  Every directory under tests/e2e/cases is one
// case: the program runs in a fresh working directory with the case's input
// files, arguments, environment and standard input, and the exit code, the
// files it leaves behind and (optionally) its console text are compared with
// the case's expectations byte for byte.
//
// A case directory holds:
//   args      command-line arguments, one per line (absent: none)
//   in/       files copied into the working directory before the run
//   expected/ files that must exist afterwards with exactly these bytes
//   exit      expected exit code in decimal (absent: 0)
//   console   expected standard output (optional)
//   stderr    expected standard error (optional), masked like the console
//   env       NAME=VALUE lines added to the minimal environment (optional)
//   stdin     bytes fed to standard input (absent: empty input)
//   absent    names that must not exist afterwards, one per line (optional)
//   fsize     largest file the program may write, in bytes (optional); a
//             write beyond it fails, as on a full disk
//
// Masks applied before comparing the console and expected files whose names
// end in ".LOG": every time "NN:NN:NN" reads "hh:mm:ss", every date "YYYY Mmm
// DD" reads "yyyy Mmm dd", and the DOS form of the working directory
// (C:\TMP\KXxxxxxx, any case) reads "C:\WORK" ("c:\work" where it is written
// in lower case).  In `args`, `env` and `stdin` the texts {WORK} and {TMP}
// stand for the Linux paths of the working directory and of the private
// temporary directory.
//
// The working directory is removed after a passing case unless the
// environment variable KALMOTEX_E2E_KEEP is set.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dir_entries.h"

namespace {

const char kCasesDir[] = KALMOTEX_TEST_DATA "/e2e/cases";
const int kTimeoutSeconds = 60;

// ---------------------------------------------------------------------------
// Small file helpers.

bool IsDirectory(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PathExists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

bool ReadWholeFile(const std::string& path, std::string* contents) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  *contents = buffer.str();
  return true;
}

// Names in a directory (without "." and ".."), sorted bytewise.
std::vector<std::string> ListDirectory(const std::string& path) {
  return DirEntries(path);
}

// Relative names of every regular file below root, sorted.
void ListFilesBelow(const std::string& root, const std::string& prefix,
                    std::vector<std::string>* files) {
  for (const std::string& name : ListDirectory(root + "/" + prefix)) {
    std::string relative = prefix.empty() ? name : prefix + "/" + name;
    if (IsDirectory(root + "/" + relative)) {
      ListFilesBelow(root, relative, files);
    } else {
      files->push_back(relative);
    }
  }
}

// Copies a file keeping its mode bits.
bool CopyFile(const std::string& from, const std::string& to) {
  struct stat st;
  if (stat(from.c_str(), &st) != 0) return false;
  std::string bytes;
  if (!ReadWholeFile(from, &bytes)) return false;
  int fd = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      close(fd);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  close(fd);
  return chmod(to.c_str(), st.st_mode & 07777) == 0;
}

// Copies the tree below from into the existing directory to.  Directory
// modes are applied after their contents are in place, so that read-only
// directories can be copied too.
bool CopyTree(const std::string& from, const std::string& to) {
  for (const std::string& name : ListDirectory(from)) {
    std::string source = from + "/" + name;
    std::string target = to + "/" + name;
    if (IsDirectory(source)) {
      struct stat st;
      if (stat(source.c_str(), &st) != 0) return false;
      if (mkdir(target.c_str(), 0700) != 0) return false;
      if (!CopyTree(source, target)) return false;
      if (chmod(target.c_str(), st.st_mode & 07777) != 0) return false;
    } else if (!CopyFile(source, target)) {
      return false;
    }
  }
  return true;
}

// Removes a tree, making its directories writable first.
void RemoveTree(const std::string& path) {
  if (IsDirectory(path)) {
    chmod(path.c_str(), 0700);
    for (const std::string& name : ListDirectory(path)) {
      RemoveTree(path + "/" + name);
    }
    rmdir(path.c_str());
  } else {
    unlink(path.c_str());
  }
}

// The lines of text; a final line end does not start another line.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string ReplaceAll(std::string text, const std::string& find,
                       const std::string& replacement) {
  size_t at = 0;
  while ((at = text.find(find, at)) != std::string::npos) {
    text.replace(at, find.size(), replacement);
    at += replacement.size();
  }
  return text;
}

// ---------------------------------------------------------------------------
// Masks.

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }

// True when text at i reads "NN:NN:NN".
bool TimeAt(const std::string& text, size_t i) {
  if (i + 8 > text.size()) return false;
  static const char kShape[] = "99:99:99";
  for (size_t k = 0; k < 8; ++k) {
    char c = text[i + k];
    if (kShape[k] == '9' ? !IsDigit(c) : c != ':') return false;
  }
  return true;
}

// True when text at i reads "YYYY Mmm DD".
bool DateAt(const std::string& text, size_t i) {
  if (i + 11 > text.size()) return false;
  for (size_t k = 0; k < 4; ++k) {
    if (!IsDigit(text[i + k])) return false;
  }
  return text[i + 4] == ' ' && IsUpper(text[i + 5]) &&
         IsLower(text[i + 6]) && IsLower(text[i + 7]) && text[i + 8] == ' ' &&
         IsDigit(text[i + 9]) && IsDigit(text[i + 10]);
}

// Writes times and dates in their masked forms.
std::string MaskClock(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (DateAt(text, i)) {
      out += "yyyy Mmm dd";
      i += 11;
    } else if (TimeAt(text, i)) {
      out += "hh:mm:ss";
      i += 8;
    } else {
      out += text[i++];
    }
  }
  return out;
}

char LowerChar(char c) { return IsUpper(c) ? static_cast<char>(c + 32) : c; }

// Replaces the DOS form of the working directory, in any case, by C:\WORK
// (c:\work when the text there is in lower case).
std::string MaskWorkDir(const std::string& text, const std::string& dosForm) {
  std::string lowerForm;
  for (char c : dosForm) lowerForm += LowerChar(c);
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    bool match = i + lowerForm.size() <= text.size();
    bool allLower = true;
    for (size_t k = 0; match && k < lowerForm.size(); ++k) {
      char c = text[i + k];
      if (LowerChar(c) != lowerForm[k]) match = false;
      if (IsUpper(c)) allLower = false;
    }
    if (match) {
      out += allLower ? "c:\\work" : "C:\\WORK";
      i += lowerForm.size();
    } else {
      out += text[i++];
    }
  }
  return out;
}

// Shows bytes readably: control bytes and bytes above 126 as escapes.
std::string Escape(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c == '\n') {
      out += "\\n\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c < 32 || c > 126) {
      char buffer[8];
      snprintf(buffer, sizeof buffer, "\\x%02X", c);
      out += buffer;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// A readable account of where two texts part.
std::string DescribeDifference(const std::string& expected,
                               const std::string& actual) {
  std::vector<std::string> want = SplitLines(expected);
  std::vector<std::string> got = SplitLines(actual);
  size_t line = 0;
  while (line < want.size() && line < got.size() && want[line] == got[line]) {
    ++line;
  }
  std::ostringstream out;
  out << "first difference in line " << line + 1 << "\n";
  out << "  expected: "
      << (line < want.size() ? Escape(want[line]) : std::string("<end>"))
      << "\n";
  out << "  actual:   "
      << (line < got.size() ? Escape(got[line]) : std::string("<end>"))
      << "\n";
  out << "--- expected (" << expected.size() << " bytes)\n"
      << Escape(expected) << "\n--- actual (" << actual.size() << " bytes)\n"
      << Escape(actual) << "\n";
  return out.str();
}

// ---------------------------------------------------------------------------
// Running the program.

struct RunResult {
  int ExitCode = -1;       // process exit code, -1 when it did not exit
  bool TimedOut = false;   // killed after kTimeoutSeconds
  std::string Stdout;
  std::string Stderr;
};

// Reads both pipes until they close or the deadline passes.
void DrainPipes(int outFd, int errFd, RunResult* result) {
  time_t deadline = time(nullptr) + kTimeoutSeconds;
  bool outOpen = true;
  bool errOpen = true;
  while (outOpen || errOpen) {
    time_t now = time(nullptr);
    if (now >= deadline) {
      result->TimedOut = true;
      return;
    }
    pollfd fds[2];
    int count = 0;
    if (outOpen) fds[count++] = {outFd, POLLIN, 0};
    if (errOpen) fds[count++] = {errFd, POLLIN, 0};
    int ready = poll(fds, count, static_cast<int>(deadline - now) * 1000);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    for (int k = 0; k < count; ++k) {
      if (fds[k].revents == 0) continue;
      char buffer[4096];
      ssize_t n = read(fds[k].fd, buffer, sizeof buffer);
      bool isOut = fds[k].fd == outFd;
      if (n > 0) {
        (isOut ? result->Stdout : result->Stderr).append(buffer, n);
      } else if (n == 0 || errno != EINTR) {
        (isOut ? outOpen : errOpen) = false;
      }
    }
  }
}

RunResult RunKalmotex(const std::vector<std::string>& args,
                     const std::vector<std::string>& environment,
                     const std::string& workDir, const std::string& stdinFile,
                     long fileSizeLimit) {
  RunResult result;
  int outPipe[2];
  int errPipe[2];
  if (pipe(outPipe) != 0) return result;
  if (pipe(errPipe) != 0) {
    close(outPipe[0]);
    close(outPipe[1]);
    return result;
  }
  std::vector<char*> argv;
  std::string program = KALMOTEX_BINARY;
  argv.push_back(program.data());
  std::vector<std::string> argCopies = args;
  for (std::string& arg : argCopies) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> envCopies = environment;
  std::vector<char*> envp;
  for (std::string& entry : envCopies) envp.push_back(entry.data());
  envp.push_back(nullptr);

  pid_t child = fork();
  if (child == 0) {
    int input = open(stdinFile.c_str(), O_RDONLY);
    if (input < 0 || dup2(input, 0) < 0 || dup2(outPipe[1], 1) < 0 ||
        dup2(errPipe[1], 2) < 0 || chdir(workDir.c_str()) != 0) {
      _exit(127);
    }
    close(input);
    if (fileSizeLimit >= 0) {
      rlimit limit;
      limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(fileSizeLimit);
      signal(SIGXFSZ, SIG_IGN);
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
    }
    close(outPipe[0]);
    close(outPipe[1]);
    close(errPipe[0]);
    close(errPipe[1]);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  close(outPipe[1]);
  close(errPipe[1]);
  if (child < 0) {
    close(outPipe[0]);
    close(errPipe[0]);
    return result;
  }
  DrainPipes(outPipe[0], errPipe[0], &result);
  close(outPipe[0]);
  close(errPipe[0]);
  if (result.TimedOut) kill(child, SIGKILL);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!result.TimedOut && WIFEXITED(status)) {
    result.ExitCode = WEXITSTATUS(status);
  }
  return result;
}

// ---------------------------------------------------------------------------
// The cases.

std::vector<std::string> FindCases() {
  std::vector<std::string> cases;
  for (const std::string& name : ListDirectory(kCasesDir)) {
    if (IsDirectory(std::string(kCasesDir) + "/" + name)) {
      cases.push_back(name);
    }
  }
  return cases;
}

std::string CaseTestName(const testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

// The DOS form of a Linux directory under the root: C:\tmp\kx1234ab.
std::string DosForm(const std::string& linuxPath) {
  return "C:" + ReplaceAll(linuxPath, "/", "\\");
}

bool EndsWithLog(const std::string& name) {
  if (name.size() < 4) return false;
  std::string tail = name.substr(name.size() - 4);
  for (char& c : tail) c = static_cast<char>(std::toupper(c));
  return tail == ".LOG";
}

class Golden : public testing::TestWithParam<std::string> {};

TEST_P(Golden, Run) {
  const std::string caseDir = std::string(kCasesDir) + "/" + GetParam();

  char workTemplate[] = "/tmp/kxXXXXXX";
  char tmpTemplate[] = "/tmp/ktXXXXXX";
  ASSERT_NE(nullptr, mkdtemp(workTemplate));
  ASSERT_NE(nullptr, mkdtemp(tmpTemplate));
  const std::string workDir = workTemplate;
  const std::string tmpDir = tmpTemplate;
  const std::string dosWork = DosForm(workDir);
  auto expand = [&](const std::string& text) {
    return ReplaceAll(ReplaceAll(text, "{WORK}", workDir), "{TMP}", tmpDir);
  };

  if (IsDirectory(caseDir + "/in")) {
    ASSERT_TRUE(CopyTree(caseDir + "/in", workDir)) << "copying in/ failed";
  }

  std::vector<std::string> args;
  std::string text;
  if (ReadWholeFile(caseDir + "/args", &text)) {
    for (const std::string& line : SplitLines(expand(text))) {
      args.push_back(line);
    }
  }

  std::vector<std::string> environment = {"PATH=/usr/bin:/bin",
                                          "HOME=" + tmpDir,
                                          "TMPDIR=" + tmpDir};
  if (ReadWholeFile(caseDir + "/env", &text)) {
    for (const std::string& line : SplitLines(expand(text))) {
      if (line.empty()) continue;
      std::string name = line.substr(0, line.find('='));
      environment.erase(
          std::remove_if(environment.begin(), environment.end(),
                         [&](const std::string& entry) {
                           return entry.compare(0, name.size() + 1,
                                                name + "=") == 0;
                         }),
          environment.end());
      environment.push_back(line);
    }
  }

  std::string stdinFile = "/dev/null";
  if (ReadWholeFile(caseDir + "/stdin", &text)) {
    stdinFile = tmpDir + "-stdin";
    std::ofstream(stdinFile, std::ios::binary) << expand(text);
  }

  long fileSizeLimit = -1;
  if (ReadWholeFile(caseDir + "/fsize", &text)) {
    fileSizeLimit = atol(text.c_str());
  }

  RunResult run =
      RunKalmotex(args, environment, workDir, stdinFile, fileSizeLimit);
  if (stdinFile != "/dev/null") unlink(stdinFile.c_str());
  ASSERT_FALSE(run.TimedOut) << "no end after " << kTimeoutSeconds << " s";

  int expectedExit = 0;
  if (ReadWholeFile(caseDir + "/exit", &text)) expectedExit = atoi(text.c_str());
  EXPECT_EQ(expectedExit, run.ExitCode)
      << "console:\n" << Escape(run.Stdout) << "\nstderr:\n" << run.Stderr;

  std::vector<std::string> expectedFiles;
  ListFilesBelow(caseDir + "/expected", "", &expectedFiles);
  for (const std::string& name : expectedFiles) {
    std::string want;
    std::string got;
    ASSERT_TRUE(ReadWholeFile(caseDir + "/expected/" + name, &want));
    if (!ReadWholeFile(workDir + "/" + name, &got)) {
      ADD_FAILURE() << name << " was not written";
      continue;
    }
    if (EndsWithLog(name)) got = MaskWorkDir(MaskClock(got), dosWork);
    EXPECT_TRUE(want == got) << name << ": " << DescribeDifference(want, got);
  }

  if (ReadWholeFile(caseDir + "/absent", &text)) {
    for (const std::string& name : SplitLines(text)) {
      if (!name.empty()) {
        EXPECT_FALSE(PathExists(workDir + "/" + name)) << name << " exists";
      }
    }
  }

  std::string wantConsole;
  if (ReadWholeFile(caseDir + "/console", &wantConsole)) {
    std::string gotConsole = MaskWorkDir(MaskClock(run.Stdout), dosWork);
    EXPECT_TRUE(wantConsole == gotConsole)
        << "console: " << DescribeDifference(wantConsole, gotConsole);
  }

  std::string wantStderr;
  if (ReadWholeFile(caseDir + "/stderr", &wantStderr)) {
    std::string gotStderr = MaskWorkDir(MaskClock(run.Stderr), dosWork);
    EXPECT_TRUE(wantStderr == gotStderr)
        << "stderr: " << DescribeDifference(wantStderr, gotStderr);
  }

  std::vector<std::string> leftOver = ListDirectory(tmpDir);
  EXPECT_TRUE(leftOver.empty())
      << "left in the temporary directory: " << leftOver.front();

  bool keep = getenv("KALMOTEX_E2E_KEEP") != nullptr;
  if (keep) {
    std::printf("kept %s and %s\n", workDir.c_str(), tmpDir.c_str());
  } else if (!HasFailure()) {
    RemoveTree(workDir);
    RemoveTree(tmpDir);
  } else {
    std::printf("failed case left in %s (temporary files in %s)\n",
                workDir.c_str(), tmpDir.c_str());
  }
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Golden);
INSTANTIATE_TEST_SUITE_P(Cases, Golden, testing::ValuesIn(FindCases()),
                         CaseTestName);

}  // namespace
