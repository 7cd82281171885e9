// The command tail, environment values, the program's own path, the clock
// hook, and the private directory with its removal on every way out.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/temp_tree.h"

namespace {

// ---------------------------------------------------------------------------
// Command tail

struct TailCase {
  // Used by the name generator below as the instantiated test's name, so every label must be
  // unique and made only of letters, digits or underscores.
  const char* label;
  std::vector<std::string> arguments;  // after the program name
  // Expected CommandTail() result: the arguments joined by one blank, with the program name left
  // out.
  std::string tail;
};

class PlatformCommandTail : public testing::TestWithParam<TailCase> {};

// The program name comes first, as in main's argv, so the tail is built only from the arguments
// after it.
TEST_P(PlatformCommandTail, JoinsAndRequotes) {
  std::vector<std::string> words = {"kalmotex"};
  words.insert(words.end(), GetParam().arguments.begin(),
               GetParam().arguments.end());
  std::vector<char*> argv;
  // The pointers point into the strings held by words, which stays alive through the CommandTail
  // call below.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  // argc counts the words but not the terminating null; for BlankGetsQuotes it is 3.
  SetCommandLine(static_cast<int>(words.size()), argv.data());
  EXPECT_EQ(GetParam().tail, CommandTail());
}

// EmptyArgument shows that an empty argument is not quoted: "" and "x" joined by one blank give "
// x". An argument with a blank is wrapped in quotes in BlankGetsQuotes, but one that already holds
// quotes is left as it is.
INSTANTIATE_TEST_SUITE_P(
    Platform, PlatformCommandTail,
    testing::Values(
        TailCase{"NoArguments", {}, ""},
        TailCase{"JoinedWithOneBlank", {"a.htm", "/WIDTH=40"},
                 "a.htm /WIDTH=40"},
        TailCase{"CaseUnchanged", {"Page.Html", "/mono"}, "Page.Html /mono"},
        TailCase{"BlankGetsQuotes", {"my file.htm", "/A=SITE"},
                 "\"my file.htm\" /A=SITE"},
        TailCase{"QuoteInsideStaysAsIs", {"/RULE=\"- -\""}, "/RULE=\"- -\""},
        TailCase{"EmptyArgument", {"", "x"}, " x"}),
    [](const testing::TestParamInfo<TailCase>& info) {
      return std::string(info.param.label);
    });

// ---------------------------------------------------------------------------
// Environment

// Sets (or unsets, with nullptr) a variable for one test.
class ScopedVariable {
 public:
  // The old value is copied into old_ before setenv or unsetenv runs, since a pointer from getenv
  // may not survive a later change to the same variable.
  ScopedVariable(const char* name, const char* value) : name_(name) {
    const char* old = getenv(name);
    // had_ tells an unset variable from one set to the empty string, so the destructor can put
    // back either state.
    had_ = old != nullptr;
    if (had_) old_ = old;
    // A null value means the test wants the variable absent.
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  // Restores the state seen at construction; with two guards on one name, reverse destruction
  // order puts back the oldest value last.
  ~ScopedVariable() {
    if (had_) {
      setenv(name_.c_str(), old_.c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }

 private:
  // A copy, so the caller's name string need not outlive the guard.
  std::string name_;
  // Meaningful only when had_ is true.
  std::string old_;
  bool had_ = false;
};

// PATH is rewritten: each colon becomes a semicolon, giving the list in DOS form.
TEST(PlatformEnvironment, PathShowsSemicolons) {
  ScopedVariable path("PATH", "/usr/local/bin:/usr/bin:/bin");
  EXPECT_EQ("/usr/local/bin;/usr/bin;/bin", EnvironmentValue("PATH"));
}

// Outside PATH a colon stays, and a semicolon already there is not touched.
TEST(PlatformEnvironment, OtherValuesUnchanged) {
  ScopedVariable value("KXTEST_VALUE", "a:b;c");
  EXPECT_EQ("a:b;c", EnvironmentValue("KXTEST_VALUE"));
}

// An unset variable, an empty name and a name holding '=' all give the empty string rather than
// failing.
TEST(PlatformEnvironment, UnsetIsEmpty) {
  ScopedVariable gone("KXTEST_UNSET", nullptr);
  EXPECT_EQ("", EnvironmentValue("KXTEST_UNSET"));
  EXPECT_EQ("", EnvironmentValue(""));
  EXPECT_EQ("", EnvironmentValue("A=B"));
}

// When no variable has exactly the asked-for name, one that differs only in case is found.
TEST(PlatformEnvironment, UpperCaseNameFindsLowerCaseVariable) {
  ScopedVariable lower("kxtest_lower", "found");
  EXPECT_EQ("found", EnvironmentValue("KXTEST_LOWER"));
}

// With both spellings set, each lookup returns the variable whose name matches exactly.
TEST(PlatformEnvironment, ExactNameWins) {
  ScopedVariable upper("KXTEST_BOTH", "upper");
  ScopedVariable lower("kxtest_both", "lower");
  EXPECT_EQ("upper", EnvironmentValue("KXTEST_BOTH"));
  EXPECT_EQ("lower", EnvironmentValue("kxtest_both"));
}

// ---------------------------------------------------------------------------
// Own path and clock

TEST(PlatformOwnProgramPath, DosFormOfTheRunningFile) {
  // The running test binary is reported with drive C:, backslashes only, and its own file name at
  // the end.
  std::string path = OwnProgramPath();
  ASSERT_GE(path.size(), 3u);
  EXPECT_EQ("C:\\", path.substr(0, 3));
  EXPECT_EQ(std::string::npos, path.find('/'));
  const std::string name = "\\kalmotex_tests";
  // Checked first so the subtraction below cannot wrap around as an unsigned size.
  ASSERT_GE(path.size(), name.size());
  EXPECT_EQ(name, path.substr(path.size() - name.size()));
  // FileExists takes the DOS form, so the returned path maps back to a real file.
  EXPECT_TRUE(FileExists(path));
}

// The hook is cleared right after the single read, before any check, so later tests see the real
// clock.
TEST(PlatformClock, FixedTestClock) {
  ClockReading fixed;
  fixed.Year = 2002;
  fixed.Month = 8;
  fixed.Day = 10;
  fixed.Hour = 14;
  fixed.Minute = 3;
  fixed.Second = 22;
  fixed.Hundredths = 57;
  SetTestClock(&fixed);
  ClockReading read = ReadClock();
  SetTestClock(nullptr);
  EXPECT_EQ(2002, read.Year);
  EXPECT_EQ(8, read.Month);
  EXPECT_EQ(10, read.Day);
  EXPECT_EQ(14, read.Hour);
  EXPECT_EQ(3, read.Minute);
  EXPECT_EQ(22, read.Second);
  EXPECT_EQ(57, read.Hundredths);
}

// Clears the hook first so the outcome does not depend on which test ran before; only plausible
// ranges are checked, since the real time is unknown.
TEST(PlatformClock, RealClockInRange) {
  SetTestClock(nullptr);
  ClockReading now = ReadClock();
  EXPECT_GE(now.Year, 2024);
  EXPECT_GE(now.Month, 1);
  EXPECT_LE(now.Month, 12);
  EXPECT_GE(now.Day, 1);
  EXPECT_LE(now.Day, 31);
  EXPECT_LE(now.Hour, 23);
  EXPECT_LE(now.Minute, 59);
  EXPECT_LE(now.Second, 59);
  EXPECT_GE(now.Hundredths, 0);
  EXPECT_LE(now.Hundredths, 99);
}

// ---------------------------------------------------------------------------
// Private directory

// Native path of a DOS name "C:\a\b\" made by MakePrivateDirectory.
std::string NativeOf(const std::string& dos) {
  std::string native;
  for (size_t i = 2; i < dos.size(); ++i) {
    native += dos[i] == '\\' ? '/' : dos[i];
  }
  // One trailing slash is removed, but a lone "/" is kept as the root.
  if (native.size() > 1 && native.back() == '/') native.pop_back();
  return native;
}

bool IsDirectory(const std::string& native) {
  struct stat info;
  // lstat does not follow a final symbolic link, so a link to a directory does not count.
  return lstat(native.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

class PlatformPrivateDirectory : public testing::Test {
 protected:
  // An empty root would make Dos() just "C:", so no test runs without a real tree.
  void SetUp() override { ASSERT_TRUE(tree_.Ok()); }
  TempTree tree_;
};

TEST_F(PlatformPrivateDirectory, MadeInsideTheParentAndRemovedWithItsFiles) {
  std::string dir;
  // Only a name is chosen here; the directory itself is made later.
  ASSERT_TRUE(MakePrivateDirectory(tree_.Dos() + "\\", &dir));
  std::string prefix = tree_.Dos() + "\\KX";
  // Seven is the six name characters after "KX" plus the trailing backslash.
  ASSERT_EQ(prefix.size() + 7, dir.size());
  EXPECT_EQ(prefix, dir.substr(0, prefix.size()));
  EXPECT_EQ('\\', dir.back());
  for (size_t i = prefix.size(); i + 1 < dir.size(); ++i) {
    EXPECT_TRUE((dir[i] >= 'A' && dir[i] <= 'Z') ||
                (dir[i] >= '0' && dir[i] <= '9'))
        << dir;
  }
  // Nothing is made before a file goes in.
  std::string native = NativeOf(dir);
  // The directory appears only when the first file is created in it.
  EXPECT_FALSE(IsDirectory(native));
  EXPECT_FALSE(FileExists(dir + "{KALMOTE.TAB"));

  // Creating the first file makes the directory.
  OsFile* table = OpenFileCreate(dir + "{KALMOTE.TAB", true);
  ASSERT_NE(nullptr, table);
  struct stat info;
  ASSERT_EQ(0, stat(native.c_str(), &info));
  // Masking with 0777 drops the file-type bits; the directory is open to its owner only.
  EXPECT_EQ(0700u, info.st_mode & 0777u);
  WriteFileLine(table, "cell");
  CloseFile(table);
  OsFile* notes = OpenFileCreate(dir + "{KALMOTE.FSI", true);
  ASSERT_NE(nullptr, notes);  // left open on purpose
  EXPECT_TRUE(FileExists(dir + "{KALMOTE.TAB"));

  // Removal goes ahead even with notes still open, taking both files with the directory.
  RemovePrivateDirectory();
  EXPECT_FALSE(IsDirectory(native));
  CloseFile(notes);
  // A second call finds nothing and has no effect.
  RemovePrivateDirectory();  // nothing left to do
}

// The private directory holds only the program's own files, under the names
// it gave them, so a name there is looked up as written; elsewhere a name
// that differs only in case still finds its file.
TEST_F(PlatformPrivateDirectory, NamesInsideAreTakenAsWritten) {
  // A directory outside the private one, to compare lookups by case there.
  tree_.MakeDir("outside");
  std::string dir;
  ASSERT_TRUE(MakePrivateDirectory(tree_.Dos() + "\\", &dir));
  OsFile* made = OpenFileCreate(dir + "made", true);
  ASSERT_NE(nullptr, made);
  CloseFile(made);
  tree_.Write("outside/cells.tab", "");
  // Made through the native path with a lower-case name, beside the program's own file.
  FILE* file = std::fopen((NativeOf(dir) + "/cells.tab").c_str(), "w");
  ASSERT_NE(nullptr, file);
  std::fclose(file);
  EXPECT_TRUE(FileExists(dir + "cells.tab"));
  // Inside, a name that differs only in case is not matched.
  EXPECT_FALSE(FileExists(dir + "CELLS.TAB"));
  // Outside, the upper-case DOS name finds outside/cells.tab.
  EXPECT_TRUE(FileExists(tree_.Dos("OUTSIDE\\CELLS.TAB")));
  RemovePrivateDirectory();
}

// Somebody else may take the chosen name before the run needs the
// directory.  What is there is not the run's: it is neither read nor
// written, and it is left alone at the end.
TEST_F(PlatformPrivateDirectory, NameTakenBeforeItIsMadeIsNeverUsed) {
  std::string dir;
  ASSERT_TRUE(MakePrivateDirectory(tree_.Dos() + "\\", &dir));
  std::string native = NativeOf(dir);
  // The test takes the chosen name before the run's first file would make it.
  ASSERT_EQ(0, mkdir(native.c_str(), 0777));
  FILE* planted = std::fopen((native + "/{KALMOTE.TAB").c_str(), "w");
  ASSERT_NE(nullptr, planted);
  std::fputs("planted", planted);
  std::fclose(planted);

  // Every access through the run's name is refused, so the planted file is neither seen nor
  // replaced.
  EXPECT_FALSE(FileExists(dir + "{KALMOTE.TAB"));
  EXPECT_EQ(nullptr, OpenFileRead(dir + "{KALMOTE.TAB"));
  EXPECT_EQ(nullptr, OpenFileCreate(dir + "{KALMOTE.TAB", true));
  EXPECT_EQ(nullptr, OpenFileCreate(dir + "{KALMOTE.FSI", true));
  // Removal leaves alone the directory the run did not make.
  RemovePrivateDirectory();
  // The native path is made relative to the tree: /tmp/kxplat_Ab12Cd/KXAB12C3 less the root and
  // its slash is KXAB12C3.
  EXPECT_EQ("planted", tree_.Read(native.substr(tree_.Path().size() + 1) +
                                  "/{KALMOTE.TAB"));
}

// A missing parent makes the call fail without touching the output string.
TEST_F(PlatformPrivateDirectory, ParentMustExist) {
  std::string dir = "unchanged";
  EXPECT_FALSE(MakePrivateDirectory(tree_.Dos("NOSUCH\\"), &dir));
  EXPECT_EQ("unchanged", dir);
}

// The parent is given without a trailing backslash and as "TEMPORAR", the first eight letters of
// temporary_files in upper case; the returned name uses the directory's real name.
TEST_F(PlatformPrivateDirectory, ParentWithoutTrailingSeparatorOrByAlias) {
  tree_.MakeDir("temporary_files");
  std::string dir;
  ASSERT_TRUE(MakePrivateDirectory(tree_.Dos("TEMPORAR"), &dir));
  std::string prefix = tree_.Dos() + "\\temporary_files\\KX";
  EXPECT_EQ(prefix, dir.substr(0, prefix.size()));
  OsFile* file = OpenFileCreate(dir + "{KALMOTE.FSI", true);
  ASSERT_NE(nullptr, file);
  CloseFile(file);
  // The first file created makes the private directory on disk.
  EXPECT_TRUE(IsDirectory(NativeOf(dir)));
  RemovePrivateDirectory();
  EXPECT_FALSE(IsDirectory(NativeOf(dir)));
}

// How a child process that made a private directory and a file in it ends.
enum class Ending { Signal, EndProcess, NormalExit };

struct EndingCase {
  const char* label;
  Ending ending;
  int status;  // exit code, or the signal number for Ending::Signal
};

// Each case ends a forked child in a different way and checks that the private directory is gone
// afterwards. The tree is made in the parent before the fork, so both processes see the same root.
// Neither _exit, std::exit nor a signal destroys the fixture in the child, so the tree survives
// for the parent's checks and is removed by the parent's fixture.
class PlatformPrivateDirectoryRemoval
    : public PlatformPrivateDirectory,
      public testing::WithParamInterface<EndingCase> {};

TEST_P(PlatformPrivateDirectoryRemoval, OnEveryWayOut) {
  int channel[2];
  // The pipe carries the directory name from child to parent, so the parent knows what to check
  // even when the child dies by a signal.
  ASSERT_EQ(0, pipe(channel));
  // Flushing before fork keeps buffered stdio output from being written twice, once by each
  // process.
  std::fflush(nullptr);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(channel[0]);
    // A run started with the signal ignored keeps ignoring it; this child
    // wants to see what happens when it arrives.
    if (GetParam().ending == Ending::Signal) signal(GetParam().status, SIG_DFL);
    std::string dir;
    // The exit codes 99, 98 and 97 mark paths that should not be taken, and each fails the
    // parent's status checks; _exit skips exit handlers.
    if (!MakePrivateDirectory(tree_.Dos() + "\\", &dir)) _exit(99);
    OsFile* inside = OpenFileCreate(dir + "{KALMOTE.TAB", true);
    // Left in the buffer: whether it reaches the disk is not checked, only that the directory
    // holding it is removed.
    WriteFileText(inside, "unflushed");
    // A file outside shows that EndProcess flushes what was buffered.
    OsFile* outside = OpenFileCreate(tree_.Dos("KEPT.TXT"), false);
    WriteFileText(outside, "flushed");
    // The name is sent before the ending, so it arrives in every case.
    ssize_t ignored = write(channel[1], dir.data(), dir.size());
    (void)ignored;
    close(channel[1]);
    switch (GetParam().ending) {
      case Ending::Signal:
        // If the signal does not end the process, _exit(98) gives a status the parent rejects.
        raise(GetParam().status);
        _exit(98);
      case Ending::EndProcess:
        EndProcess(GetParam().status);
      case Ending::NormalExit:
        std::exit(GetParam().status);
    }
    _exit(97);
  }
  // The parent drops its write end so read returns 0 once the child's copy is closed.
  close(channel[1]);
  std::string dir;
  char buffer[512];
  ssize_t count;
  // A read may return only part of the name, so chunks are appended until end of file.
  while ((count = read(channel[0], buffer, sizeof buffer)) > 0) {
    dir.append(buffer, count);
  }
  close(channel[0]);
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  // A signalled child must still die by that same signal, so removing the directory does not
  // change how the process ends.
  if (GetParam().ending == Ending::Signal) {
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(GetParam().status, WTERMSIG(status));
  } else {
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(GetParam().status, WEXITSTATUS(status));
    // Only exits are expected to flush KEPT.TXT; a signal gives no such promise, so the file is
    // not checked then.
    EXPECT_EQ("flushed", tree_.Read("KEPT.TXT"));
  }
  ASSERT_FALSE(dir.empty());
  // In every ending the directory made by the child is gone.
  EXPECT_FALSE(IsDirectory(NativeOf(dir))) << dir;
}

// The exit code 254 fits in the 8 bits that WEXITSTATUS returns.
INSTANTIATE_TEST_SUITE_P(
    Platform, PlatformPrivateDirectoryRemoval,
    testing::Values(EndingCase{"Interrupt", Ending::Signal, SIGINT},
                    EndingCase{"Terminate", Ending::Signal, SIGTERM},
                    EndingCase{"BrokenPipe", Ending::Signal, SIGPIPE},
                    EndingCase{"EndProcessImmediateExit", Ending::EndProcess,
                               254},
                    EndingCase{"NormalExit", Ending::NormalExit, 0}),
    [](const testing::TestParamInfo<EndingCase>& info) {
      return std::string(info.param.label);
    });

}  // namespace
