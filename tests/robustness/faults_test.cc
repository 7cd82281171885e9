// Faults around the conversion, with the real program: read-only and full
// file systems, an input that disappears between the directory search and
// its conversion, no writable work directory, links planted where the
// temporary files would go, and several runs at once.  Read-only and small
// file systems are mounted in a private mount namespace of the run, so
// nothing stays mounted; where mounting is not permitted the test skips.
// Every test checks the exit code, the console notes, that no file outside
// the expected outputs was touched and that no temporary file is left.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "robustness/sandbox_run.h"

namespace {

std::string Repeat(const std::string& piece, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += piece;
  return text;
}

std::string Blanks(size_t count) { return std::string(count, ' '); }

bool Contains(const std::string& text, const std::string& piece) {
  return text.find(piece) != std::string::npos;
}

// A work directory and a private temporary directory, removed at the end
// unless the test failed.
class FaultTest : public testing::Test {
 protected:
  void SetUp() override {
    work_ = sandbox::MakeTempDir("kx");
    tmp_ = sandbox::MakeTempDir("kxtmp");
    ASSERT_FALSE(work_.empty());
    ASSERT_FALSE(tmp_.empty());
  }
  void TearDown() override {
    if (HasFailure()) {
      std::printf("left in %s and %s\n", work_.c_str(), tmp_.c_str());
      return;
    }
    sandbox::RemoveTree(work_);
    sandbox::RemoveTree(tmp_);
  }

  std::string Path(const std::string& relative) const {
    return work_ + "/" + relative;
  }
  void Write(const std::string& relative, const std::string& text) {
    ASSERT_TRUE(sandbox::WriteFile(Path(relative), text)) << relative;
  }
  std::string Read(const std::string& relative) const {
    return sandbox::ReadOr(Path(relative), "<missing>");
  }
  void MakeDir(const std::string& relative) {
    ASSERT_EQ(0, mkdir(Path(relative).c_str(), 0755)) << relative;
  }

  sandbox::RunRequest Request(std::vector<std::string> args) const {
    sandbox::RunRequest request;
    request.Args = std::move(args);
    request.Environment = sandbox::MinimalEnvironment(tmp_);
    request.WorkDir = work_;
    return request;
  }

  // Runs and checks that the program ended by itself with an exit code.
  sandbox::RunResult RunChecked(const sandbox::RunRequest& request) {
    sandbox::RunResult run = sandbox::Run(request);
    EXPECT_FALSE(run.TimedOut);
    EXPECT_EQ(0, run.Signal) << run.Stderr;
    EXPECT_EQ("", run.Stderr);
    return run;
  }

  void ExpectNoTemporaryFiles() {
    EXPECT_EQ("", sandbox::Joined(sandbox::List(tmp_)));
  }

  std::string work_;
  std::string tmp_;
};

#define SKIP_IF_MOUNT_REFUSED(run)                                        \
  if ((run).MountRefused) {                                               \
    GTEST_SKIP() << "mounting in a private namespace is not permitted here"; \
  }

// The line that reports a pair of names, with the time masked.
std::string PairLine(const std::string& in, const std::string& out) {
  auto column = [](std::string name) {
    name.resize(12, ' ');
    return name;
  };
  return "hh:mm:ss: " + column(in) + " --> " + column(out) + "\n";
}

const char kPage[] = "<P>Some text.\n";
const char kPageOut[] = "\r\nSome text.\r\n";

// A page of 82,000 bytes whose output is bigger than 64 KiB: paragraphs of
// 37 characters, each followed by an empty line.
std::string BigPage(size_t paragraphs = 2000) {
  return Repeat("<P>forty characters of text on each line\n", paragraphs);
}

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
  MakeDir("SNAP");
  sandbox::RunRequest request = Request({"(BIG.HTM SMALL.HTM)", "/COPY=OUT"});
  request.Mounts = {{sandbox::MountKind::Tmpfs, Path("OUT"), 64}};
  request.SnapshotFrom = Path("OUT");
  request.SnapshotTo = Path("SNAP");
  sandbox::RunResult run = RunChecked(request);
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

// A table whose cells do not fit into the work directory is left out with a
// note; the text around it is converted.
TEST_F(FaultTest, FullWorkDirectorySkipsTheTable) {
  std::string rows;
  for (int i = 0; i < 3000; ++i) {
    rows += "<TR><TD>cell " + std::to_string(i) + "<TD>more text here\n";
  }
  std::string page = "<P>start\n<TABLE BORDER>\n" + rows + "</TABLE>\n<P>end\n";
  Write("A.HTM", page);
  MakeDir("SNAP");
  sandbox::RunRequest request = Request({"A.HTM"});
  request.Mounts = {{sandbox::MountKind::Tmpfs, tmp_, 16}};
  request.SnapshotFrom = tmp_;
  request.SnapshotTo = Path("SNAP");
  sandbox::RunResult run = RunChecked(request);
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
  MakeDir("SNAP");
  sandbox::RunRequest request = Request({"A.HTM", "/A=FSITEFN"});
  request.Mounts = {{sandbox::MountKind::Tmpfs, tmp_, 16}};
  request.SnapshotFrom = tmp_;
  request.SnapshotTo = Path("SNAP");
  sandbox::RunResult run = RunChecked(request);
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

// ---------------------------------------------------------------------------
// Links planted in the temporary directory: under the fixed temporary names
// and under every probe name the clock can give in the next ten seconds.

std::string Hex(int n) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%X", n);
  return buffer;
}

TEST_F(FaultTest, PlantedLinksAreNeverFollowed) {
  Write("A.HTM",
        "<TABLE BORDER><TR><TD>a<TD>bb</TABLE>\n"
        "<P>See <A HREF=\"dir/page.htm\">the page</A> now.\n");
  const std::string victim = Path("VICTIM");
  Write("VICTIM", "precious");
  std::vector<std::string> planted = {"{KALMOTE.TAB", "{KALMOTE.FSI"};
  time_t now = time(nullptr);
  for (int second = 0; second <= 10; ++second) {
    time_t when = now + second;
    struct tm local;
    localtime_r(&when, &local);
    for (int hundredths = 0; hundredths < 100; ++hundredths) {
      planted.push_back(std::string("$") +
                        static_cast<char>('A' + local.tm_hour) +
                        Hex(local.tm_min * 256 + local.tm_sec) +
                        Hex(hundredths));
    }
  }
  for (const std::string& name : planted) {
    ASSERT_EQ(0, symlink(victim.c_str(), (tmp_ + "/" + name).c_str()));
  }
  sandbox::RunResult run = RunChecked(Request({"A.HTM", "/A=FSITEFN"}));
  EXPECT_EQ(0, run.ExitCode) << run.Stdout;
  std::string border = Blanks(35) + "+---+----+\r\n";
  EXPECT_EQ("\r\n" + border + Blanks(35) + "| a | bb |\r\n" + border +
                "See the page [1]  now.\r\n\r\n----------\r\n\r\n"
                "Site notes:\r\n  [1] dir/page.htm\r\n",
            Read("A.OUT"));
  EXPECT_EQ("precious", Read("VICTIM"));
  std::vector<std::string> left = sandbox::List(tmp_);
  EXPECT_EQ(planted.size(), left.size());
  for (const std::string& name : left) {
    char target[4096];
    ssize_t length =
        readlink((tmp_ + "/" + name).c_str(), target, sizeof target);
    EXPECT_EQ(victim, std::string(target, length > 0 ? length : 0)) << name;
  }
}

// ---------------------------------------------------------------------------
// Several runs at once in one directory with one temporary directory.

TEST_F(FaultTest, RunsAtOnceInOneDirectory) {
  // Each table is 10 columns wide on a page of 80: 35 blanks before it.
  auto tables = [](const std::string& a, const std::string& b) {
    return Repeat("<TABLE BORDER><TR><TD>" + a + "<TD>" + b + "</TABLE>\n",
                  2000);
  };
  auto output = [](const std::string& a, const std::string& b) {
    std::string border = Blanks(35) + "+---+----+\r\n";
    return "\r\n" + Repeat(border + Blanks(35) + "| " + a + " | " + b +
                               " |\r\n" + border,
                           2000);
  };
  Write("A.HTM", tables("a", "bb"));
  Write("B.HTM", tables("c", "dd"));
  std::vector<sandbox::Started> started;
  for (const char* name : {"A.HTM", "B.HTM", "A.HTM", "B.HTM"}) {
    started.push_back(sandbox::Start(Request({name})));
  }
  for (const sandbox::Started& one : started) {
    sandbox::RunResult run = sandbox::Finish(one, 120);
    EXPECT_FALSE(run.TimedOut);
    EXPECT_EQ(0, run.Signal);
    EXPECT_EQ(0, run.ExitCode) << run.Stdout;
  }
  EXPECT_TRUE(output("a", "bb") == Read("A.OUT"));
  EXPECT_TRUE(output("c", "dd") == Read("B.OUT"));
  EXPECT_EQ("A.HTM A.OUT B.HTM B.OUT", sandbox::Joined(sandbox::List(work_)));
  ExpectNoTemporaryFiles();
}

// ---------------------------------------------------------------------------
// An input that disappears after the directory search.  The search is over
// before the first file is converted; the first file's debug echo is made
// larger than the console pipe, so the program is held in the middle of the
// first file while the test takes the second one away.

struct VanishCase {
  const char* Name;
  void (*Replace)(const std::string& path);
};

void RemoveIt(const std::string& path) { unlink(path.c_str()); }
void NamedPipe(const std::string& path) {
  unlink(path.c_str());
  mkfifo(path.c_str(), 0600);
}
void Directory(const std::string& path) {
  unlink(path.c_str());
  mkdir(path.c_str(), 0700);
}
void DanglingLink(const std::string& path) {
  unlink(path.c_str());
  symlink((path + ".nowhere").c_str(), path.c_str());
}

void PrintTo(const VanishCase& row, std::ostream* out) { *out << row.Name; }

class VanishingInput : public FaultTest,
                       public testing::WithParamInterface<VanishCase> {};

TEST_P(VanishingInput, IsSkippedWithANote) {
  // /DEBUG2 echoes every output line: 12,000 lines, about 250 KB, far more
  // than a pipe holds.
  std::string first = BigPage(6000);
  Write("A.HTM", first);
  Write("B.HTM", kPage);
  Write("C.HTM", "<P>Last one.\n");
  sandbox::Started started =
      sandbox::Start(Request({"*.HTM", "/DEBUG2", "/MONO"}));
  ASSERT_GT(started.Child, 0);
  std::string seen;
  const std::string marker = "A.HTM        --> A.OUT";
  while (!Contains(seen, marker)) {
    char buffer[512];
    ssize_t n = read(started.OutFd, buffer, sizeof buffer);
    if (n <= 0) break;
    seen.append(buffer, static_cast<size_t>(n));
  }
  ASSERT_TRUE(Contains(seen, marker)) << seen;
  GetParam().Replace(Path("B.HTM"));
  sandbox::RunResult run = sandbox::Finish(started, 120);
  ASSERT_FALSE(run.TimedOut);
  EXPECT_EQ(0, run.Signal);
  EXPECT_EQ(0, run.ExitCode);
  std::string console = sandbox::MaskTimes(seen + run.Stdout);
  EXPECT_TRUE(Contains(console, PairLine("B.HTM", "B.OUT") +
                                    "  Could not open input file.  "
                                    "Skipping.\n" +
                                    PairLine("C.HTM", "C.OUT")))
      << console.substr(console.size() > 2000 ? console.size() - 2000 : 0);
  EXPECT_EQ("\r\nLast one.\r\n", Read("C.OUT"));
  EXPECT_EQ("<missing>", Read("B.OUT"));
  EXPECT_EQ(first, Read("A.HTM"));
  ExpectNoTemporaryFiles();
}

INSTANTIATE_TEST_SUITE_P(
    Robustness, VanishingInput,
    testing::Values(VanishCase{"Removed", RemoveIt},
                    VanishCase{"ReplacedByANamedPipe", NamedPipe},
                    VanishCase{"ReplacedByADirectory", Directory},
                    VanishCase{"ReplacedByADanglingLink", DanglingLink}),
    [](const testing::TestParamInfo<VanishCase>& info) {
      return std::string(info.param.Name);
    });

// A run ended by a signal while it writes a table removes its private
// temporary directory.  The table's debug echo is larger than the console
// pipe, so the run is held in the middle of writing the table.
struct SignalCase {
  const char* Name;
  int Signal;  // sent to the run; SIGPIPE comes from closing the pipe
};

void PrintTo(const SignalCase& row, std::ostream* out) { *out << row.Name; }

class SignalledRun : public FaultTest,
                     public testing::WithParamInterface<SignalCase> {};

TEST_P(SignalledRun, LeavesNoTemporaryFiles) {
  Write("A.HTM", "<TABLE BORDER>\n" + Repeat("<TR><TD>a<TD>bb\n", 20000) +
                     "</TABLE>\n");
  sandbox::Started started =
      sandbox::Start(Request({"A.HTM", "/DEBUG2", "/MONO"}));
  ASSERT_GT(started.Child, 0);
  std::string seen;
  while (!Contains(seen, "+---+----+")) {
    char buffer[512];
    ssize_t n = read(started.OutFd, buffer, sizeof buffer);
    if (n <= 0) break;
    seen.append(buffer, static_cast<size_t>(n));
  }
  ASSERT_TRUE(Contains(seen, "+---+----+")) << seen;
  // The run is in the middle of the table: its private directory holds the
  // table file.
  std::vector<std::string> held = sandbox::List(tmp_);
  ASSERT_EQ(1u, held.size());
  EXPECT_EQ("{KALMOTE.TAB",
            sandbox::Joined(sandbox::List(tmp_ + "/" + held[0])));
  if (GetParam().Signal == SIGPIPE) {
    close(started.OutFd);
    started.OutFd = open("/dev/null", O_RDONLY);
  } else {
    kill(started.Child, GetParam().Signal);
  }
  sandbox::RunResult run = sandbox::Finish(started, 120);
  EXPECT_FALSE(run.TimedOut);
  EXPECT_EQ(GetParam().Signal, run.Signal);
  ExpectNoTemporaryFiles();
}

INSTANTIATE_TEST_SUITE_P(
    Robustness, SignalledRun,
    testing::Values(SignalCase{"Terminated", SIGTERM},
                    SignalCase{"Interrupted", SIGINT},
                    SignalCase{"HungUp", SIGHUP},
                    SignalCase{"ConsolePipeClosed", SIGPIPE}),
    [](const testing::TestParamInfo<SignalCase>& info) {
      return std::string(info.param.Name);
    });

// Esc while a table is written ends the run at once with 253; the table
// lines written so far stay, the temporary files go.
TEST_F(FaultTest, EscWhileATableIsWrittenEndsWith253) {
  std::string page = "<P>before\n<TABLE BORDER>\n" +
                     Repeat("<TR><TD>a<TD>bb\n", 20000) + "</TABLE>\n";
  Write("A.HTM", page);
  sandbox::RunRequest request = Request({"A.HTM", "/DEBUG2", "/MONO"});
  request.StdinPipe = true;
  sandbox::Started started = sandbox::Start(request);
  ASSERT_GT(started.Child, 0);
  std::string seen;
  while (!Contains(seen, "+---+----+")) {
    char buffer[512];
    ssize_t n = read(started.OutFd, buffer, sizeof buffer);
    if (n <= 0) break;
    seen.append(buffer, static_cast<size_t>(n));
  }
  ASSERT_TRUE(Contains(seen, "+---+----+")) << seen;
  ASSERT_EQ(1, write(started.InFd, "\x1b", 1));
  sandbox::RunResult run = sandbox::Finish(started, 120);
  EXPECT_FALSE(run.TimedOut);
  EXPECT_EQ(0, run.Signal);
  EXPECT_EQ(253, run.ExitCode);
  std::string console = seen + run.Stdout;
  EXPECT_EQ("Escape pressed.  Aborting...\n",
            console.substr(console.size() - 29));
  std::string out = Read("A.OUT");
  std::string border = Blanks(35) + "+---+----+\r\n";
  std::string row = Blanks(35) + "| a | bb |\r\n";
  std::string start = "\r\nbefore\r\n\r\n" + border + row + border;
  EXPECT_EQ(start, out.substr(0, start.size()));
  EXPECT_LT(out.size(), start.size() + 20000 * (row.size() + border.size()));
  EXPECT_EQ(page, Read("A.HTM"));
  ExpectNoTemporaryFiles();
}

// Names that lead nowhere from the start: a list entry for a missing file,
// and a named pipe, a dangling link and a name holding a backslash (which a
// DOS path would read as a file in a subdirectory) among the matches of a
// wildcard.
TEST_F(FaultTest, NamesThatLeadNowhereAreNotConverted) {
  Write("A.HTM", kPage);
  MakeDir("SUB");
  Write("SUB/B.HTM", "<P>In the subdirectory.\n");
  Write("SUB\\B.HTM", "<P>A backslash in the name.\n");
  Write("LIST.TXT", "GONE.HTM\nA.HTM\n");
  ASSERT_EQ(0, mkfifo(Path("P.HTM").c_str(), 0600));
  ASSERT_EQ(0, symlink(Path("NOWHERE").c_str(), Path("L.HTM").c_str()));

  sandbox::RunResult listed = RunChecked(Request({"@LIST.TXT"}));
  EXPECT_EQ(0, listed.ExitCode) << listed.Stdout;
  EXPECT_TRUE(Contains(listed.Stdout, "NOTE:  Nothing found for C:\\"))
      << listed.Stdout;
  EXPECT_TRUE(Contains(listed.Stdout, "\\GONE.HTM\n")) << listed.Stdout;
  EXPECT_EQ(kPageOut, Read("A.OUT"));
  ASSERT_EQ(0, unlink(Path("A.OUT").c_str()));

  sandbox::RunResult matched = RunChecked(Request({"*.HTM"}));
  EXPECT_EQ(0, matched.ExitCode) << matched.Stdout;
  EXPECT_FALSE(Contains(matched.Stdout, "P.HTM")) << matched.Stdout;
  EXPECT_FALSE(Contains(matched.Stdout, "L.HTM")) << matched.Stdout;
  EXPECT_FALSE(Contains(matched.Stdout, "B.HTM")) << matched.Stdout;
  EXPECT_EQ(kPageOut, Read("A.OUT"));
  EXPECT_EQ("A.HTM A.OUT L.HTM LIST.TXT P.HTM SUB SUB\\B.HTM",
            sandbox::Joined(sandbox::List(work_)));
  EXPECT_EQ("B.HTM", sandbox::Joined(sandbox::List(Path("SUB"))));
  ExpectNoTemporaryFiles();
}

}  // namespace
