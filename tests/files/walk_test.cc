// The file-set walk on a real directory: wildcards, attribute masks, "("
// lists ")", "@" list files, the "Nothing found" note and the debug echoes.
// Accepted files are recorded through the walk's test seam.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "config/config.h"
#include "diag/console_capture.h"
#include "diag/diag.h"
#include "files/files.h"

namespace {

// Files handed on by the walk, with "<TOP>" in place of the test directory.
std::vector<std::string> Handed;
// Index of the call (from 1) that answers false as after Esc; 0: never.
int StopAtCall = 0;
// The test directory as the walk spells it: separators turned to "\" and upper-cased. With "C:" in
// front it is the prefix that ReplaceAll turns into "<TOP>".
std::string TopDos;

// Replaces every occurrence of from. The search resumes after the inserted text, so a to that
// contains from cannot loop, and an empty from leaves the text unchanged. Example: "/tmp/a" with
// "/" to "\" gives "\tmp\a".
std::string ReplaceAll(std::string text, const std::string& from,
                       const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos && !from.empty();
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Stands in for the conversion of one file. It returns false only on call number StopAtCall (with
// 2, on the second file handed on), which the walk treats as Esc.
bool RecordFile(const std::string& path) {
  Handed.push_back(ReplaceAll(path, "C:" + TopDos, "<TOP>"));
  return StopAtCall == 0 || static_cast<int>(Handed.size()) != StopAtCall;
}

// Every item is followed by a blank, so the expected strings carry a blank before "| ", and no
// files gives an empty text.
std::string Joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += item + " ";
  return text;
}

// Binary mode keeps "\r\n" exactly as given. The temporary stream closes at the end of the
// statement, so the file is complete before the next step.
void WriteFile(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

// The directory, in byte order of the names:
//   .hidden  A.HTM  B.HTM  EMPTY.LST  LIST.LST  NOTE.TXT  RO.HTM (read-only)
//   SELF.LST  SUB/ (S.HTM)  b2.htm  page.html
// and CASES/ (DUP.HTM, dup.htm).
class WalkTest : public testing::Test {
 protected:
  // Runs once for the whole suite. It remembers the working directory and creates a fresh one with
  // mkdtemp, because every spec is relative to it. The directory is read back with getcwd after
  // chdir, so TopDos holds the path the process sees rather than the pattern.
  static void SetUpTestSuite() {
    char saved[4096];
    ASSERT_NE(nullptr, getcwd(saved, sizeof saved));
    saved_ = saved;
    char pattern[] = "/tmp/kxwalkXXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    top_ = pattern;
    ASSERT_EQ(0, chdir(top_.c_str()));
    char here[4096];
    ASSERT_NE(nullptr, getcwd(here, sizeof here));
    TopDos = UpperCase(ReplaceAll(here, "/", "\\"));

    for (const char* name : {".hidden", "A.HTM", "B.HTM", "NOTE.TXT",
                             "RO.HTM", "b2.htm", "page.html"}) {
      WriteFile(name, "<p>x\r\n");
    }
    // Makes RO.HTM the only read-only file: include mask 1 picks it alone, and exclude mask 7
    // drops it.
    chmod("RO.HTM", 0444);
    WriteFile("LIST.LST",
              "; a comment\r\n\r\nA.HTM\r\n'quoted comment\r\n:label\r\n"
              "B.HTM\r\n A.HTM\r\n");
    WriteFile("EMPTY.LST", "; nothing here\n\n");
    // Names itself both as a file and as a list. Inside a list, "@SELF.LST" is searched as a plain
    // name, so there is no recursion.
    WriteFile("SELF.LST", "SELF.LST\n@SELF.LST\n");
    ASSERT_EQ(0, mkdir("SUB", 0755));
    WriteFile("SUB/S.HTM", "<p>s\r\n");
    // Two names that differ only in case; this needs a case-sensitive file system.
    ASSERT_EQ(0, mkdir("CASES", 0755));
    WriteFile("CASES/DUP.HTM", "<p>1\r\n");
    WriteFile("CASES/dup.htm", "<p>2\r\n");
  }

  // Leaves the directory before removing it. Each failure just returns, and the test results are
  // unaffected.
  static void TearDownTestSuite() {
    if (chdir(saved_.c_str()) != 0) return;
    std::string command = "rm -rf '" + top_ + "'";
    if (system(command.c_str()) != 0) return;
  }

  // Every test starts from default settings with UseColor off, which the expected console strings
  // assume, and with no stop requested.
  void SetUp() override {
    Settings() = SettingsRecord();
    Settings().UseColor = false;
    Handed.clear();
    StopAtCall = 0;
    SetConvertFileHookForTests(RecordFile);
  }
  // Unhooks the recorder and resets the settings, so that DebugOn set by one test does not reach
  // the next.
  void TearDown() override {
    SetConvertFileHookForTests(nullptr);
    Settings() = SettingsRecord();
  }

  // Walks spec and folds the files handed on and the console text.
  std::string Walk(const std::string& spec, bool listsAllowed, int include,
                   int exclude, bool* result = nullptr) {
    // WalkFileSet rewrites its argument (see SpecificationIsRewritten), so the caller's spec is
    // copied first.
    std::string rewritten = spec;
    ConsoleCapture capture;
    bool goOn = WalkFileSet(&rewritten, listsAllowed, include, exclude);
    std::string console = ReplaceAll(capture.Finish(), "C:" + TopDos, "<TOP>");
    if (result != nullptr) *result = goOn;
    // Gives the files handed on, "| " and the console text, in the format of WalkCase::Expected.
    return Joined(Handed) + "| " + console;
  }

  static std::string saved_;
  static std::string top_;
};

std::string WalkTest::saved_;
std::string WalkTest::top_;

struct WalkCase {
  const char* Name;
  const char* Spec;
  int Include;
  int Exclude;
  const char* Expected;  // files handed on, "| ", then the console text
};

// Mask 2 picks hidden files (HiddenOnly), and 6 adds 4 for system, per the comment below. 7 adds 1
// for read-only, and 32 excludes archive, which every plain file here carries. Names come out
// upper-cased in byte order of their real names, which is why B2.HTM and PAGE.HTML come last. Two
// blanks in a list make an empty entry, reported as "Nothing found for ".
const WalkCase kWalkCases[] = {
    // Wildcards and the default masks (hidden and system excluded).
    {"StarDotHtm", "*.HTM", 0, 6,
     "<TOP>\\A.HTM <TOP>\\B.HTM <TOP>\\RO.HTM <TOP>\\B2.HTM "
     "<TOP>\\PAGE.HTML | "},
    {"StarDotStarSkipsHiddenAndDirectories", "*.*", 0, 6,
     "<TOP>\\A.HTM <TOP>\\B.HTM <TOP>\\EMPTY.LST <TOP>\\LIST.LST "
     "<TOP>\\NOTE.TXT <TOP>\\RO.HTM <TOP>\\SELF.LST <TOP>\\B2.HTM "
     "<TOP>\\PAGE.HTML | "},
    {"QuestionMark", "?.HTM", 0, 6, "<TOP>\\A.HTM <TOP>\\B.HTM | "},
    {"LowerCaseSpec", "a.htm", 0, 6, "<TOP>\\A.HTM | "},
    {"DirectoryMeansAllItsFiles", "SUB", 0, 6, "<TOP>\\SUB\\S.HTM | "},

    // Attribute masks.
    {"AllIncludesHidden", "*.*", 0, 0,
     "<TOP>\\.HIDDEN <TOP>\\A.HTM <TOP>\\B.HTM <TOP>\\EMPTY.LST "
     "<TOP>\\LIST.LST <TOP>\\NOTE.TXT <TOP>\\RO.HTM <TOP>\\SELF.LST "
     "<TOP>\\B2.HTM <TOP>\\PAGE.HTML | "},
    {"ReadOnlyOnly", "*.*", 1, 0, "<TOP>\\RO.HTM | "},
    {"HiddenOnly", "*.*", 2, 0, "<TOP>\\.HIDDEN | "},
    {"ReadOnlyExcluded", "*.HTM", 0, 7,
     "<TOP>\\A.HTM <TOP>\\B.HTM <TOP>\\B2.HTM <TOP>\\PAGE.HTML | "},
    {"ArchiveExcludedLeavesNothing", "*.*", 0, 32,
     "| NOTE:  Nothing found for <TOP>\\*.*\n"},

    // Nothing found.
    {"NoMatch", "NOSUCH.HTM", 0, 6,
     "| NOTE:  Nothing found for <TOP>\\NOSUCH.HTM\n"},
    {"InvalidSpecIsStillSearched", "A.B.C", 0, 6,
     "| NOTE:  Nothing found for <TOP>\\A.B.C\n"},

    // File lists.
    {"FileList", "(A.HTM NOTE.TXT)", 0, 6,
     "<TOP>\\A.HTM <TOP>\\NOTE.TXT | "},
    {"FileListEntryWithWildcard", "(*.TXT B.HTM)", 0, 6,
     "<TOP>\\NOTE.TXT <TOP>\\B.HTM | "},
    {"FileListWithTwoBlanks", "(A.HTM  B.HTM)", 0, 6,
     "<TOP>\\A.HTM <TOP>\\B.HTM | NOTE:  Nothing found for \n"},
    {"EmptyFileList", "()", 0, 6, "| NOTE:  Nothing found for \n"},
    {"ListEntryWithAtIsAFileName", "(@LIST.LST)", 0, 6,
     "| NOTE:  Nothing found for <TOP>\\@LIST.LST\n"},

    // List files.
    {"ListFileSkipsComments", "@LIST.LST", 0, 6,
     "<TOP>\\A.HTM <TOP>\\B.HTM | NOTE:  Nothing found for <TOP>\\ A.HTM\n"},
    {"ListFileWithOnlyComments", "@EMPTY.LST", 0, 6,
     "| NOTE:  Nothing found for @EMPTY.LST\n"},
    {"ListFileNamingItself", "@SELF.LST", 0, 6,
     "<TOP>\\SELF.LST | NOTE:  Nothing found for <TOP>\\@SELF.LST\n"},
    {"LowerCaseListName", "@list.lst", 0, 6,
     "<TOP>\\A.HTM <TOP>\\B.HTM | NOTE:  Nothing found for <TOP>\\ A.HTM\n"},
};

class WalkTableTest : public WalkTest,
                      public testing::WithParamInterface<WalkCase> {};

// Even cases that print "Nothing found" end with goOn true; only a hook answering false stops the
// walk.
TEST_P(WalkTableTest, HandsOnTheAcceptedFiles) {
  const WalkCase& c = GetParam();
  bool goOn = false;
  EXPECT_EQ(c.Expected, Walk(c.Spec, true, c.Include, c.Exclude, &goOn));
  EXPECT_TRUE(goOn);
}

INSTANTIATE_TEST_SUITE_P(Table, WalkTableTest, testing::ValuesIn(kWalkCases),
                         [](const testing::TestParamInfo<WalkCase>& info) {
                           return std::string(info.param.Name);
                         });

// Without list support, "@" and "(" stay part of the name searched for.
TEST_F(WalkTest, ListsNotAllowedMeansPlainNames) {
  EXPECT_EQ("| NOTE:  Nothing found for <TOP>\\@LIST.LST\n",
            Walk("@LIST.LST", false, 0, 6));
  EXPECT_EQ("| NOTE:  Nothing found for <TOP>\\(A.HTM\n",
            Walk("(A.HTM", false, 0, 6));
}

// The spec is written back as the full upper-cased path. Finish is still called so the capture
// ends before the check.
TEST_F(WalkTest, SpecificationIsRewritten) {
  std::string spec = "a.htm";
  ConsoleCapture capture;
  WalkFileSet(&spec, true, 0, 6);
  capture.Finish();
  EXPECT_EQ("C:" + TopDos + "\\A.HTM", spec);
}

// Here the handed names keep their real case, unlike the upper-cased names in the table, so both
// files are distinct.
TEST_F(WalkTest, NamesDifferingOnlyInCaseKeepTheirRealNames) {
  EXPECT_EQ("<TOP>\\CASES\\DUP.HTM <TOP>\\CASES\\dup.htm | ",
            Walk("CASES\\*.HTM", true, 0, 6));
}

// Esc during a conversion stops the walk at once, at every level.
TEST_F(WalkTest, EscStopsTheWalk) {
  // B.HTM is the second file, so RO.HTM and the rest are never handed on.
  StopAtCall = 2;
  bool goOn = true;
  EXPECT_EQ("<TOP>\\A.HTM <TOP>\\B.HTM | ", Walk("*.HTM", true, 0, 6, &goOn));
  EXPECT_FALSE(goOn);
}

// A.HTM is the first entry, so B.HTM is never tried and the list stops with goOn false.
TEST_F(WalkTest, EscStopsAFileList) {
  StopAtCall = 1;
  bool goOn = true;
  EXPECT_EQ("<TOP>\\A.HTM | ", Walk("(A.HTM B.HTM)", true, 0, 6, &goOn));
  EXPECT_FALSE(goOn);
}

TEST_F(WalkTest, EscStopsAListFile) {
  StopAtCall = 1;
  bool goOn = true;
  EXPECT_EQ("<TOP>\\A.HTM | ", Walk("@LIST.LST", true, 0, 6, &goOn));
  EXPECT_FALSE(goOn);
}

// The debug echoes: every call's "Scanning" line and every list line.
TEST_F(WalkTest, DebugEchoesScansAndListLines) {
  // Each walk call echoes its spec with " /-S", and each list line is echoed before it is used.
  Settings().DebugOn = true;
  EXPECT_EQ(
      "<TOP>\\SELF.LST | "
      "DEBUG:  Scanning @SELF.LST /-S \n"
      "DEBUG: @ line: SELF.LST\n"
      "DEBUG:  Scanning <TOP>\\SELF.LST /-S \n"
      "DEBUG: @ line: @SELF.LST\n"
      "DEBUG:  Scanning <TOP>\\@SELF.LST /-S \n"
      "NOTE:  Nothing found for <TOP>\\@SELF.LST\n",
      Walk("@SELF.LST", true, 0, 6));
}

// Comment lines and empty lines are echoed as well, although they yield no files.
TEST_F(WalkTest, DebugEchoesCommentLinesToo) {
  Settings().DebugOn = true;
  EXPECT_EQ(
      "| DEBUG:  Scanning @EMPTY.LST /-S \n"
      "DEBUG: @ line: ; nothing here\n"
      "DEBUG: @ line: \n"
      "NOTE:  Nothing found for @EMPTY.LST\n",
      Walk("@EMPTY.LST", true, 0, 6));
}

// A missing list file shows the help screens and ends the run with 255.
TEST_F(WalkTest, MissingListFileEndsTheRun) {
  std::string spec = "@NOSUCH.LST";
  // A death test runs the block in a child process, so the exit ends only the child. The empty
  // pattern accepts any stderr.
  EXPECT_EXIT(
      {
        ConsoleCapture capture;
        WalkFileSet(&spec, true, 0, 6);
      },
      testing::ExitedWithCode(255), "");
}

}  // namespace
