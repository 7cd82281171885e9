// The program driver's own pieces: banner, colours, the clock-based probe
// name, the choice of the work directory and the exit path.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "config/config.h"
#include "driver/driver.h"
#include "platform/platform.h"

namespace {

TEST(BannerTest, NamesProgramHelpAndRevision) {
  EXPECT_EQ("KALMOTEX (/? for help)   Rev 2026-12-12", BannerLine());
}

// Both outputs start at -1, so the checks show that GETCOLOR wrote each one rather than leaving it
// as it was.
TEST(GetColorTest, DefaultColours) {
  int foreground = -1;
  int background = -1;
  GETCOLOR(&foreground, &background);
  EXPECT_EQ(7, foreground);
  EXPECT_EQ(0, background);
}

// ---------------------------------------------------------------------------
// RANDFILE

struct RandCase {
  const char* Name;
  int Hour, Minute, Second, Hundredths;
  const char* Expected;
};

class RandFileTest : public testing::TestWithParam<RandCase> {};

TEST_P(RandFileTest, NamesFromTheClock) {
  ClockReading fixed;
  fixed.Year = 2026;
  fixed.Hour = GetParam().Hour;
  fixed.Minute = GetParam().Minute;
  fixed.Second = GetParam().Second;
  fixed.Hundredths = GetParam().Hundredths;
  // RANDFILE reads this fixed reading instead of the real clock. The reading is cleared right
  // after the call, before the check, so later tests see the real clock.
  SetTestClock(&fixed);
  std::string name = RANDFILE();
  SetTestClock(nullptr);
  EXPECT_EQ(GetParam().Expected, name);
}

// A worked row, Afternoon: hour 13 gives 'A'+13 = 'N'. 5*256+7 = 1287 = 0x507, and 10 hundredths =
// 0xA, so the name is "$N507A.". The digits are upper-case hex with no leading zeros.
const RandCase kRandCases[] = {
    // "$", hour letter, minute*256+second in hex, hundredths in hex, ".".
    {"Midnight", 0, 0, 0, 0, "$A00."},
    {"OneSecondPastOne", 1, 0, 1, 5, "$B15."},
    {"Afternoon", 13, 5, 7, 10, "$N507A."},
    {"LastHundredthOfTheDay", 23, 59, 59, 99, "$X3B3B63."},
    {"MinuteOnly", 12, 1, 0, 16, "$M10010."},
};

INSTANTIATE_TEST_SUITE_P(
    Times, RandFileTest, testing::ValuesIn(kRandCases),
    [](const testing::TestParamInfo<RandCase>& info) {
      // Each Name becomes part of the test's name, so it must be unique within the table and hold
      // only identifier characters.
      return std::string(info.param.Name);
    });

// ---------------------------------------------------------------------------
// PrepareWorkDir

// A fresh directory under /tmp, removed with everything in it at the end.
class ScratchDir {
 public:
  ScratchDir() {
    char name[] = "/tmp/kdXXXXXX";
    // mkdtemp fills in the XXXXXX in place. On failure path_ stays empty, which the tests assert
    // against and the destructor checks before running rm.
    if (mkdtemp(name) != nullptr) path_ = name;
  }
  ~ScratchDir() {
    std::string command = "rm -rf '" + path_ + "'";
    // A failed removal is only reported, since a destructor cannot fail the test.
    if (!path_.empty() && std::system(command.c_str()) != 0) {
      std::fprintf(stderr, "could not remove %s\n", path_.c_str());
    }
  }
  const std::string& Path() const { return path_; }
  // C:\tmp\kdxxxxxx
  std::string Dos() const {
    std::string dos = "C:" + path_;
    for (char& c : dos) {
      if (c == '/') c = '\\';
    }
    return dos;
  }
  // The count is found by trying the shell test for 0 to 4 entries. With two entries the tries for
  // 0 and 1 fail and 2 succeeds. Five or more entries give -1.
  int EntryCount() const {
    std::string command = "test $(ls -A '" + path_ + "' | wc -l) -eq ";
    for (int n = 0; n < 5; ++n) {
      if (std::system((command + std::to_string(n)).c_str()) == 0) return n;
    }
    return -1;
  }

 private:
  std::string path_;
};

// Sets or clears an environment variable for one test.
class EnvironmentGuard {
 public:
  // The old value is saved before any change, so the destructor can restore it or unset the
  // variable again. name_ keeps the pointer, so the name must outlive the guard, as the string
  // literals used here do.
  EnvironmentGuard(const char* name, const std::string* value) : name_(name) {
    const char* old = getenv(name);
    hadValue_ = old != nullptr;
    if (hadValue_) old_ = old;
    if (value == nullptr) {
      unsetenv(name);
    } else {
      setenv(name, value->c_str(), 1);
    }
  }
  ~EnvironmentGuard() {
    if (hadValue_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  bool hadValue_ = false;
  std::string old_;
};

bool StartsWith(const std::string& text, const std::string& prefix) {
  // When text is shorter than prefix, the whole of text is compared with prefix, which cannot be
  // equal, so the result is false.
  return text.compare(0, prefix.size(), prefix) == 0;
}

// Runs PrepareWorkDir with the given /T= value and gives its console text.
std::string PrepareWithTempDir(const std::string& wished) {
  // Defaults are restored first so that settings left by an earlier test cannot steer the choice.
  // The flush comes before the capture ends, so buffered console text is included.
  SetDefaultSettings();
  Settings().TempDir = wished;
  testing::internal::CaptureStdout();
  PrepareWorkDir();
  ConsoleFlush();
  return testing::internal::GetCapturedStdout();
}

TEST(PrepareWorkDirTest, WishedDirectoryHoldsThePrivateDirectory) {
  ScratchDir wished;
  ASSERT_FALSE(wished.Path().empty());
  // Empty output means the wished directory was accepted without any message.
  EXPECT_EQ("", PrepareWithTempDir(wished.Dos()));
  const std::string& chosen = Settings().TempDir;
  EXPECT_TRUE(StartsWith(chosen, wished.Dos() + "\\")) << chosen;
  EXPECT_GT(chosen.size(), wished.Dos().size() + 1);
  EXPECT_EQ('\\', chosen.back());
  // The probe file is gone, and the private directory is made only when the
  // first temporary file goes into it.
  EXPECT_EQ(0, wished.EntryCount());
  // The first file opened in the chosen directory creates the private directory, which brings the
  // scratch directory to one entry. RemovePrivateDirectory takes it away again.
  OsFile* spool = OpenFileCreate(chosen + "{KALMOTE.TAB", true);
  ASSERT_NE(nullptr, spool);
  CloseFile(spool);
  EXPECT_TRUE(DirectoryExists(chosen));
  EXPECT_EQ(1, wished.EntryCount());
  RemovePrivateDirectory();
  EXPECT_EQ(0, wished.EntryCount());
  SetDefaultSettings();
}

TEST(PrepareWorkDirTest, MissingWishedDirectoryFallsBackToTemp) {
  ScratchDir temp;
  EnvironmentGuard tempVar("TEMP", &temp.Path());
  EXPECT_EQ("Could not write to C:\\KXNOSUCH\\DIR\\, resetting...\n",
            PrepareWithTempDir("C:\\KXNOSUCH\\DIR"));
  // Either form is accepted, because the fallback may keep TEMP's value as a Unix path or turn it
  // into the C: form.
  EXPECT_TRUE(StartsWith(Settings().TempDir, temp.Path() + "\\") ||
              StartsWith(Settings().TempDir, temp.Dos() + "\\"))
      << Settings().TempDir;
  EXPECT_EQ(0, temp.EntryCount());
  RemovePrivateDirectory();
  SetDefaultSettings();
}

TEST(PrepareWorkDirTest, TrailingBackslashNotDoubled) {
  ScratchDir temp;
  EnvironmentGuard tempVar("TEMP", &temp.Path());
  // The wished value already ends in a backslash, and the message shows it with no second one.
  EXPECT_EQ("Could not write to C:\\KXNOSUCH\\, resetting...\n",
            PrepareWithTempDir("C:\\KXNOSUCH\\"));
  RemovePrivateDirectory();
  SetDefaultSettings();
}

TEST(PrepareWorkDirTest, SystemTempDirectoryWhenNothingElseIsSet) {
  ScratchDir system;
  // TEMP and TMP are unset, so only TMPDIR names a directory.
  EnvironmentGuard tempVar("TEMP", nullptr);
  EnvironmentGuard tmpVar("TMP", nullptr);
  EnvironmentGuard tmpdirVar("TMPDIR", &system.Path());
  EXPECT_EQ("", PrepareWithTempDir(""));
  EXPECT_TRUE(StartsWith(Settings().TempDir, system.Dos() + "\\"))
      << Settings().TempDir;
  EXPECT_EQ(0, system.EntryCount());
  RemovePrivateDirectory();
  EXPECT_EQ(0, system.EntryCount());
  SetDefaultSettings();
}

TEST(PrepareWorkDirTest, LaterCandidatesFailSilently) {
  ScratchDir tmp;
  std::string missing = "/kxnosuch/temp";
  EnvironmentGuard tempVar("TEMP", &missing);
  EnvironmentGuard tmpVar("TMP", &tmp.Path());
  // The missing TEMP directory produces no message, because only a failing /T= value is reported.
  EXPECT_EQ("", PrepareWithTempDir(""));
  EXPECT_TRUE(StartsWith(Settings().TempDir, tmp.Dos() + "\\")) << Settings().TempDir;
  EXPECT_EQ(0, tmp.EntryCount());
  RemovePrivateDirectory();
  SetDefaultSettings();
}

// ---------------------------------------------------------------------------
// ExitProgram

struct ExitCase {
  const char* Name;
  int Code;
  int ProcessCode;
};

class ExitProgramDeathTest : public testing::TestWithParam<ExitCase> {};

TEST_P(ExitProgramDeathTest, MapsTheCode) {
  SetDefaultSettings();
  // The call runs in a child process. The empty pattern matches any standard-error text, so only
  // the exit code is checked.
  EXPECT_EXIT(ExitProgram(GetParam().Code),
              testing::ExitedWithCode(GetParam().ProcessCode), "");
}

// Per these rows, 1 becomes 0, values of 0 or below become 0, and 251, 253 and 255 pass through
// unchanged.
const ExitCase kExitCases[] = {
    {"OneIsNormal", 1, 0},
    {"ZeroStaysZero", 0, 0},
    {"NegativeBecomesZero", -3, 0},
    {"NothingConverted", 251, 251},
    {"Escape", 253, 253},
    {"Help", 255, 255},
};

TEST(ExitProgramDebugDeathTest, EchoesTheCodeWithDebug) {
  // The echo goes to standard output; here it is sent to standard error,
  // where the death test can see it.
  EXPECT_EXIT(
      {
        SetDefaultSettings();
        Settings().DebugOn = true;
        dup2(2, 1);
        ExitProgram(1);
      },
      testing::ExitedWithCode(0), "DEBUG: Return code:  0 \n");
  // The pattern is searched for anywhere in standard error, so it matches without the line end
  // that the first case spells out.
  EXPECT_EXIT(
      {
        SetDefaultSettings();
        Settings().DebugOn = true;
        dup2(2, 1);
        ExitProgram(251);
      },
      testing::ExitedWithCode(251), "DEBUG: Return code:  251 ");
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ExitProgramDeathTest, testing::ValuesIn(kExitCases),
    [](const testing::TestParamInfo<ExitCase>& info) {
      return std::string(info.param.Name);
    });

}  // namespace
