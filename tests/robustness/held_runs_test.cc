// Faults around the runs themselves, with the real program: links planted
// where the temporary files would go, several runs at once in one
// directory, an input that disappears between the directory search and its
// conversion, a run ended by a signal or by Esc in the middle of a table,
// and names that lead nowhere.  Every test checks the exit code, the console
// notes, that no file outside the expected outputs was touched and that no
// temporary file is left.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "robustness/fault_fixture.h"
#include "robustness/sandbox_run.h"

namespace faults {
namespace {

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
  const std::string marker = "A.HTM        --> A.OUT";
  std::string seen = ReadConsoleUntil(started, marker);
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
// pipe, so the run is held in the middle of writing the table; the table is
// too large to keep in memory, so it is written from the table file.
struct SignalCase {
  const char* Name;
  int Signal;  // sent to the run; SIGPIPE comes from closing the pipe
};

void PrintTo(const SignalCase& row, std::ostream* out) { *out << row.Name; }

class SignalledRun : public FaultTest,
                     public testing::WithParamInterface<SignalCase> {};

TEST_P(SignalledRun, LeavesNoTemporaryFiles) {
  Write("A.HTM", "<TABLE BORDER>\n" + Repeat("<TR><TD>a<TD>bb\n", 40000) +
                     "</TABLE>\n");
  sandbox::Started started =
      sandbox::Start(Request({"A.HTM", "/DEBUG2", "/MONO"}));
  ASSERT_GT(started.Child, 0);
  std::string seen = ReadConsoleUntil(started, "+---+----+");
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
  std::string seen = ReadConsoleUntil(started, "+---+----+");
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
}  // namespace faults
