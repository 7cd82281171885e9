// Faults of the places the program writes to, with the real program:
// read-only and full file systems, a file where a directory is expected, a
// log that cannot be opened or cannot grow, and no writable work directory.
// Read-only and small file systems are mounted in a private mount namespace
// of the run, so nothing stays mounted; where mounting is not permitted the
// test skips.  Every test checks the exit code, the console notes, that no
// file outside the expected outputs was touched and that no temporary file
// is left.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "robustness/fault_fixture.h"
#include "robustness/sandbox_run.h"

namespace faults {
namespace {

// ---------------------------------------------------------------------------
// Read-only places.

TEST_F(FaultTest, ReadOnlyWorkDirectoryCreatesNothing) {
  Write("A.HTM", kPage);
  sandbox::RunRequest request = Request({"A.HTM"});
  request.Mounts = {{sandbox::MountKind::ReadOnly, work_, 0}};
  sandbox::RunResult run = RunChecked(request);
  SKIP_IF_MOUNT_REFUSED(run);
  EXPECT_EQ(251, run.ExitCode);
  EXPECT_TRUE(Contains(sandbox::MaskTimes(run.Stdout),
                       PairLine("A.HTM", "A.OUT") +
                           "  Could not create output file.  Skipping.\n" +
                           "hh:mm:ss: Done\n"))
      << run.Stdout;
  EXPECT_EQ(kPage, Read("A.HTM"));
  EXPECT_EQ("A.HTM", sandbox::Joined(sandbox::List(work_)));
  ExpectNoTemporaryFiles();
}

TEST_F(FaultTest, ReadOnlyDirectoryInAListSkipsOnlyItsFile) {
  Write("A.HTM", kPage);
  MakeDir("RO");
  Write("RO/B.HTM", "<P>Other text.\n");
  sandbox::RunRequest request = Request({"(A.HTM RO\\B.HTM)"});
  request.Mounts = {{sandbox::MountKind::ReadOnly, Path("RO"), 0}};
  sandbox::RunResult run = RunChecked(request);
  SKIP_IF_MOUNT_REFUSED(run);
  EXPECT_EQ(0, run.ExitCode) << run.Stdout;
  EXPECT_TRUE(Contains(sandbox::MaskTimes(run.Stdout),
                       PairLine("B.HTM", "B.OUT") +
                           "  Could not create output file.  Skipping.\n"))
      << run.Stdout;
  EXPECT_EQ(kPageOut, Read("A.OUT"));
  EXPECT_EQ("<P>Other text.\n", Read("RO/B.HTM"));
  EXPECT_EQ("B.HTM", sandbox::Joined(sandbox::List(Path("RO"))));
  ExpectNoTemporaryFiles();
}

TEST_F(FaultTest, ReadOnlyLogDirectoryLeavesTheRunWithoutLog) {
  Write("A.HTM", kPage);
  MakeDir("LOGS");
  sandbox::RunRequest request = Request({"A.HTM", "/LOG=LOGS\\RUN.LOG"});
  request.Mounts = {{sandbox::MountKind::ReadOnly, Path("LOGS"), 0}};
  sandbox::RunResult run = RunChecked(request);
  SKIP_IF_MOUNT_REFUSED(run);
  EXPECT_EQ(0, run.ExitCode);
  EXPECT_TRUE(Contains(run.Stdout,
                       "Could not open log file LOGS\\RUN.LOG; going on "
                       "without a log.\n"))
      << run.Stdout;
  EXPECT_EQ(kPageOut, Read("A.OUT"));
  EXPECT_EQ("", sandbox::Joined(sandbox::List(Path("LOGS"))));
  ExpectNoTemporaryFiles();
}

// A named pipe as log file is never opened: opening it for writing would
// wait for a reader for ever.
TEST_F(FaultTest, NamedPipeAsLogIsNotOpened) {
  Write("A.HTM", kPage);
  ASSERT_EQ(0, mkfifo(Path("F.LOG").c_str(), 0600));
  sandbox::RunRequest request = Request({"A.HTM", "/LOG=F.LOG"});
  request.TimeoutSeconds = 60;
  sandbox::RunResult run = RunChecked(request);
  EXPECT_EQ(0, run.ExitCode);
  EXPECT_TRUE(Contains(run.Stdout,
                       "Could not open log file F.LOG; going on without a "
                       "log.\n"))
      << run.Stdout;
  EXPECT_EQ(kPageOut, Read("A.OUT"));
  ExpectNoTemporaryFiles();
}

// A file where a directory is expected: as work directory, log directory,
// output directory and /COPY= directory.
struct MisplacedFileCase {
  const char* Name;
  std::vector<std::string> Args;
  const char* Environment;  // one more NAME=VALUE, or ""
  int ExitCode;
  const char* Console;      // a piece of the console
  bool Converted;           // A.OUT holds the conversion
};

void PrintTo(const MisplacedFileCase& row, std::ostream* out) {
  *out << row.Name;
}

class FileWhereADirectoryIsExpected
    : public FaultTest,
      public testing::WithParamInterface<MisplacedFileCase> {};

TEST_P(FileWhereADirectoryIsExpected, IsRefusedWithoutHarm) {
  const MisplacedFileCase& row = GetParam();
  Write("A.HTM", kPage);
  sandbox::RunRequest request = Request(row.Args);
  if (row.Environment[0] != '\0') {
    request.Environment.push_back(std::string(row.Environment) + Path("A.HTM"));
  }
  sandbox::RunResult run = RunChecked(request);
  EXPECT_EQ(row.ExitCode, run.ExitCode) << run.Stdout;
  EXPECT_TRUE(Contains(run.Stdout, row.Console)) << run.Stdout;
  EXPECT_EQ(kPage, Read("A.HTM"));
  EXPECT_EQ(row.Converted ? "A.HTM A.OUT" : "A.HTM",
            sandbox::Joined(sandbox::List(work_)));
  if (row.Converted) {
    EXPECT_EQ(kPageOut, Read("A.OUT"));
  }
  ExpectNoTemporaryFiles();
}

INSTANTIATE_TEST_SUITE_P(
    Robustness, FileWhereADirectoryIsExpected,
    testing::Values(
        MisplacedFileCase{"WorkDirectory", {"A.HTM", "/T=A.HTM"}, "", 0,
                          "Could not write to A.HTM\\, resetting...\n", true},
        MisplacedFileCase{"WorkDirectoryFromTemp", {"A.HTM"}, "TEMP=", 0,
                          "  Input file size:         14 bytes \n", true},
        MisplacedFileCase{"LogDirectory", {"A.HTM", "/LOG=A.HTM\\X.LOG"}, "",
                          0,
                          "Could not open log file A.HTM\\X.LOG; going on "
                          "without a log.\n",
                          true},
        MisplacedFileCase{"OutputDirectory", {"A.HTM", "A.HTM\\B.OUT"}, "",
                          251,
                          "  Could not create output file.  Skipping.\n",
                          false},
        MisplacedFileCase{"CopyDirectory", {"A.HTM", "/COPY=A.HTM", "/CREATE"},
                          "", 255,
                          "Error creating subdirectory.  Please review\n",
                          false}),
    [](const testing::TestParamInfo<MisplacedFileCase>& info) {
      return std::string(info.param.Name);
    });

// ---------------------------------------------------------------------------
// Full file systems.

TEST_F(FaultTest, FullOutputDiskLosesOnlyTheFileThatDidNotFit) {
  std::string big = BigPage();
  Write("BIG.HTM", big);
  Write("SMALL.HTM", kPage);
  MakeDir("OUT");
  sandbox::RunResult run = RunChecked(
      FullDiskRequest({"(BIG.HTM SMALL.HTM)", "/COPY=OUT"}, Path("OUT"), 64));
  SKIP_IF_MOUNT_REFUSED(run);
  // The second file fits once the first one's partial output is gone.
  EXPECT_EQ(0, run.ExitCode) << run.Stdout;
  std::string console = sandbox::MaskTimes(run.Stdout);
  EXPECT_TRUE(Contains(console, PairLine("BIG.HTM", "BIG.OUT") +
                                    "  Input file size:     82,000 bytes \n"
                                    "  Could not write output file; it was "
                                    "removed.\n" +
                                    PairLine("SMALL.HTM", "SMALL.OUT")))
      << run.Stdout;
  EXPECT_EQ("SMALL.OUT", sandbox::ReadOr(Path("SNAP/.listing"), "<none>"));
  EXPECT_EQ(kPageOut, Read("SNAP/SMALL.OUT"));
  EXPECT_EQ(big, Read("BIG.HTM"));
  ExpectNoTemporaryFiles();
}

// A table too large to keep in memory whose cells do not fit into the work
// directory is left out with a note; the text around it is converted.
TEST_F(FaultTest, FullWorkDirectorySkipsTheTable) {
  std::string rows;
  for (int i = 0; i < 40000; ++i) {
    rows += "<TR><TD>cell " + std::to_string(i) + "<TD>more text here\n";
  }
  std::string page = "<P>start\n<TABLE BORDER>\n" + rows + "</TABLE>\n<P>end\n";
  Write("A.HTM", page);
  sandbox::RunResult run = RunChecked(FullDiskRequest({"A.HTM"}, tmp_, 16));
  SKIP_IF_MOUNT_REFUSED(run);
  EXPECT_EQ(0, run.ExitCode);
  EXPECT_TRUE(Contains(run.Stdout,
                       "  Cannot write the table work file.  Skipping "
                       "table.\n"))
      << run.Stdout;
  EXPECT_EQ("\r\nstart\r\n\r\nend\r\n", Read("A.OUT"));
  EXPECT_EQ(page, Read("A.HTM"));
  EXPECT_EQ("", sandbox::ReadOr(Path("SNAP/.listing"), "<none>"));
}

// Site notes that do not fit into the work directory: the text keeps its
// note numbers, the list at the end holds the notes that were written, and
// a note says that some are missing.
TEST_F(FaultTest, FullWorkDirectoryLosesSiteNotesWithANote) {
  std::string page;
  for (int i = 1; i <= 3000; ++i) {
    page += "<P>See <A HREF=\"http://www.example.com/n/" + std::to_string(i) +
            ".htm\">link</A>.\n";
  }
  Write("A.HTM", page);
  sandbox::RunResult run =
      RunChecked(FullDiskRequest({"A.HTM", "/A=FSITEFN"}, tmp_, 16));
  SKIP_IF_MOUNT_REFUSED(run);
  EXPECT_EQ(0, run.ExitCode);
  EXPECT_TRUE(Contains(run.Stdout,
                       "  Cannot write the site notes file.  Some site notes "
                       "are missing.\n"))
      << run.Stdout;
  std::string out = Read("A.OUT");
  EXPECT_TRUE(Contains(out, "See link [3000] .\r\n")) << out.substr(0, 200);
  size_t block = out.find("\r\nSite notes:\r\n");
  ASSERT_NE(std::string::npos, block);
  std::string expected;
  int listed = 0;
  for (size_t at = block + 15; at < out.size(); ++listed) {
    std::string number = std::to_string(listed + 1);
    expected = "  [" + number + "] http://www.example.com/n/" + number +
               ".htm\r\n";
    ASSERT_EQ(expected, out.substr(at, expected.size())) << listed;
    at += expected.size();
  }
  EXPECT_GT(listed, 0);
  EXPECT_LT(listed, 3000);
  EXPECT_EQ("", sandbox::ReadOr(Path("SNAP/.listing"), "<none>"));
}

// Rlimit instead of a full disk: the log file cannot grow, the conversion
// goes on.
TEST_F(FaultTest, LogThatCannotGrowDoesNotStopTheConversion) {
  Write("A.HTM", kPage);
  sandbox::RunRequest request = Request({"A.HTM", "/LOG=RUN.LOG"});
  request.FileSizeLimit = 20;
  sandbox::RunResult run = RunChecked(request);
  EXPECT_EQ(0, run.ExitCode) << run.Stdout;
  EXPECT_LE(Read("RUN.LOG").size(), 20u);
  EXPECT_EQ(kPageOut, Read("A.OUT"));
  EXPECT_EQ(kPage, Read("A.HTM"));
  ExpectNoTemporaryFiles();
}

// ---------------------------------------------------------------------------
// No writable work directory: every candidate is on a read-only root.

TEST_F(FaultTest, NoWritableWorkDirectoryEndsWith254) {
  Write("A.HTM", kPage);
  MakeDir("T");
  std::vector<std::vector<std::string>> argumentSets = {
      {"A.HTM"}, {"A.HTM", "/T=" + sandbox::Dos(Path("T"))}};
  for (const std::vector<std::string>& args : argumentSets) {
    sandbox::RunRequest request = Request(args);
    request.Mounts = {{sandbox::MountKind::ReadOnly, "/", 0}};
    sandbox::RunResult run = RunChecked(request);
    SKIP_IF_MOUNT_REFUSED(run);
    EXPECT_EQ(254, run.ExitCode) << run.Stdout;
    std::string tail = "Could not find an acceptable drive to write to.\n";
    if (args.size() > 1) {
      // Option values reach the program upper-cased.
      std::string typed = sandbox::Dos(Path("T"));
      for (char& c : typed) c = static_cast<char>(std::toupper(c));
      tail = "Could not write to " + typed + "\\, resetting...\n" + tail;
    }
    ASSERT_GE(run.Stdout.size(), tail.size());
    EXPECT_EQ(tail, run.Stdout.substr(run.Stdout.size() - tail.size()));
    EXPECT_FALSE(Contains(run.Stdout, "Processing HTML files"));
  }
  EXPECT_EQ(kPage, Read("A.HTM"));
  EXPECT_EQ("", sandbox::Joined(sandbox::List(Path("T"))));
  EXPECT_EQ("A.HTM T", sandbox::Joined(sandbox::List(work_)));
  ExpectNoTemporaryFiles();
}

}  // namespace
}  // namespace faults
