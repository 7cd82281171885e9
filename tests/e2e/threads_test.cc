// Files converted side by side: every file set runs once with /THREADS=1
// and once with /THREADS=4 (in the KALMOTEX variable, so that the log's
// command line stays the same) in the same directory, and the console, the
// exit code and every file left behind (outputs and log) must be the same
// byte for byte; a few outputs and console lines of each case are checked
// against texts derived by hand, so that two equally wrong runs do not
// pass.  Esc in a run of four threads leaves only whole files.
#include <sys/resource.h>
#include <sys/wait.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/command_run.h"
#include "platform/temp_tree.h"

namespace {

// "<P>text" converts to an empty line and the text, each ended by CR LF.
std::string Page(const std::string& text) { return "<P>" + text + "\n"; }
std::string PageText(const std::string& text) {
  return "\r\n" + text + "\r\n";
}

struct FileSetCase {
  const char* Name;
  std::vector<std::pair<std::string, std::string>> Inputs;  // name, bytes
  std::vector<std::string> Args;
  int Exit;
  // Files that must hold exactly these bytes afterwards.
  std::vector<std::pair<std::string, std::string>> Outputs;
  // Console lines (times masked) that must appear, in this order.
  std::vector<std::string> ConsoleLines;
};

const std::string kGif = std::string("GIF89a") + std::string(40, '\0');

// A page that takes a worker a while: 200,000 paragraphs.
std::string LongPage() {
  std::string page;
  for (int i = 0; i < 200000; ++i) page += "<P>Paragraph.\n";
  return page;
}
const std::string kLongPage = LongPage();

const FileSetCase kCases[] = {
    {"Wildcard",
     {{"A.HTM", Page("Text of a.")},
      {"B.HTM", Page("Text of b.")},
      {"C.HTM", Page("Text of c.")},
      {"D.HTM", Page("Text of d.")},
      {"E.HTM", Page("Text of e.")}},
     {"*.HTM"},
     0,
     {{"A.OUT", PageText("Text of a.")}, {"E.OUT", PageText("Text of e.")}},
     {"hh:mm:ss: A.HTM        --> A.OUT       ",
      "hh:mm:ss: E.HTM        --> E.OUT       "}},
    {"FileListWithMissingInput",
     {{"A.HTM", Page("Text of a.")}, {"C.HTM", Page("Text of c.")}},
     {"(A.HTM", "GONE.HTM", "C.HTM)"},
     0,
     {{"A.OUT", PageText("Text of a.")}, {"C.OUT", PageText("Text of c.")}},
     {"hh:mm:ss: A.HTM        --> A.OUT       ",
      "NOTE:  Nothing found for C:\\WORK\\GONE.HTM",
      "hh:mm:ss: C.HTM        --> C.OUT       "}},
    {"ListFileWithBinaryEmptyAndPlainFiles",
     {{"LIST.LST", "A.HTM\nPIC.GIF\nEMPTY.HTM\nNOTES.TXT\nB.HTM\n"},
      {"A.HTM", Page("Text of a.")},
      {"PIC.GIF", kGif},
      {"EMPTY.HTM", ""},
      {"NOTES.TXT", "Plain words\n"},
      {"B.HTM", Page("Text of b.")}},
     {"@LIST.LST"},
     0,
     {{"A.OUT", PageText("Text of a.")},
      {"EMPTY.OUT", ""},
      {"B.OUT", PageText("Text of b.")}},
     {"hh:mm:ss: PIC.GIF      --> PIC.OUT     ",
      "  Input file size:         46 bytes   Graphic file (GIF).  Skipping.",
      "hh:mm:ss: EMPTY.HTM    --> EMPTY.OUT   ",
      "  Input file size:          0 bytes Empty file.  Skipping..."}},
    // Two inputs of one name in two directories, both copied to OUT: the
    // second one's text stays.
    {"SameOutputTwice",
     {{"ONE/PAGE.HTM", Page("Text of one.")},
      {"TWO/PAGE.HTM", Page("Text of two.")},
      {"OUT/KEEP", "kept"}},
     {"(ONE\\PAGE.HTM", "TWO\\PAGE.HTM)", "/COPY=OUT"},
     0,
     {{"OUT/PAGE.OUT", PageText("Text of two.")}},
     {"hh:mm:ss: PAGE.HTM     --> PAGE.OUT    ",
      "hh:mm:ss: PAGE.HTM     --> PAGE.OUT    "}},
    // X.HTM is a link to A.OUT, which the first file writes: X.HTM must be
    // read after that, and so holds A's text, not the old one (copied as
    // it is under /ALL).
    {"OutputBecomesInput",
     {{"A.HTM", Page("Text of a.")},
      {"A.OUT", Page("Old text.")},
      {"X.HTM", "->A.OUT"}},
     {"*.HTM", "/ALL"},
     0,
     {{"A.OUT", PageText("Text of a.")},
      {"X.OUT", PageText("Text of a.")}},
     {"hh:mm:ss: A.HTM        --> A.OUT       ",
      "hh:mm:ss: X.HTM        --> X.OUT       "}},
    // X.HTM, named in the list, is a link to A.OUT, which only the first
    // file makes: X.HTM is looked for once it is there.
    {"LinkToAnOutputStillToBeMade",
     {{"A.HTM", Page("Text of a.")}, {"X.HTM", "->A.OUT"}},
     {"(A.HTM", "X.HTM)", "/ALL"},
     0,
     {{"A.OUT", PageText("Text of a.")},
      {"X.OUT", PageText("Text of a.")}},
     {"hh:mm:ss: A.HTM        --> A.OUT       ",
      "hh:mm:ss: X.HTM        --> X.OUT       "}},
    // A.OUT is a link to B.HTM: the first file writes its text through it
    // into B.HTM, which is then read with that text (copied under /ALL).
    {"OutputIsALinkToALaterInput",
     {{"A.HTM", Page("Text of a.")},
      {"A.OUT", "->B.HTM"},
      {"B.HTM", Page("Text of b.")}},
     {"*.HTM", "/ALL"},
     0,
     {{"B.HTM", PageText("Text of a.")},
      {"B.OUT", PageText("Text of a.")}},
     {"hh:mm:ss: A.HTM        --> A.OUT       ",
      "hh:mm:ss: B.HTM        --> B.OUT       "}},
    // A.OUT is a link to A.HTM itself: A is given up at its turn, while a
    // worker may still be converting it (it is long, so that one is).
    {"OutputIsTheInputItself",
     {{"A.HTM", kLongPage},
      {"A.OUT", "->A.HTM"},
      {"B.HTM", Page("Text of b.")},
      {"C.HTM", Page("Text of c.")}},
     {"*.HTM"},
     0,
     {{"A.HTM", kLongPage},
      {"B.OUT", PageText("Text of b.")},
      {"C.OUT", PageText("Text of c.")}},
     {"hh:mm:ss: A.HTM        --> A.OUT       ",
      "Fatal Error:  Input file and output file are the same.  Skipping.",
      "hh:mm:ss: B.HTM        --> B.OUT       "}},
    {"CopyAndLogWithWarnings",
     {{"A.HTM", "<PRE>\nopen pre\n"},
      {"B.HTM", Page("Text of b.")},
      {"C.HTM", "<P>x</CENTER>\n<P>y</CENTER>\n"},
      {"OUT/KEEP", "kept"}},
     {"*.HTM", "/COPY=OUT", "/LOG=RUN.LOG", "/WARNINGS"},
     0,
     {{"OUT/B.OUT", PageText("Text of b.")}, {"OUT/KEEP", "kept"}},
     {"hh:mm:ss: A.HTM        --> A.OUT       ",
      "  NOTE: Unresolved <PRE> reference.  Skipping ref.",
      "hh:mm:ss: C.HTM        --> C.OUT       ",
      "  </CENTER> without <CENTER>; skipping. (2 occurrences)"}},
};

// Every regular file under dir (one level of subdirectories), by relative
// name.
std::map<std::string, std::string> Snapshot(const TempTree& tree,
                                            const std::string& dir) {
  std::map<std::string, std::string> files;
  const std::filesystem::path root = tree.Path(dir);
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    const std::string name =
        std::filesystem::relative(entry.path(), root).string();
    files[name] = tree.Read(dir + "/" + name);
  }
  return files;
}

// Times and dates as the golden cases mask them, and the working directory
// as C:\WORK.
std::string Masked(const std::string& text, const std::string& dosWork) {
  std::string masked = std::regex_replace(
      text, std::regex("[0-9]{2}:[0-9]{2}:[0-9]{2}"), "hh:mm:ss");
  masked = std::regex_replace(
      masked, std::regex("[0-9]{4} [A-Z][a-z]{2} [0-9]{2} "), "yyyy Mmm dd ");
  std::string upper = dosWork;
  for (char& c : upper) c = static_cast<char>(std::toupper(c));
  for (const std::string& form : {dosWork, upper}) {
    for (size_t at = masked.find(form); at != std::string::npos;
         at = masked.find(form, at)) {
      masked.replace(at, form.size(), "C:\\WORK");
    }
  }
  return masked;
}

struct RunResult {
  int Exit = -1;
  std::string Console;
  std::map<std::string, std::string> Files;
};

// Fills work/ afresh with the case's inputs and runs the program there.
RunResult RunCase(const TempTree& tree, const FileSetCase& test,
                  const std::string& threads, const std::string& keys = "") {
  std::filesystem::remove_all(tree.Path("work"));
  tree.MakeDir("work");
  for (const auto& [name, bytes] : test.Inputs) {
    const size_t slash = name.find('/');
    if (slash != std::string::npos) {
      tree.MakeDir("work/" + name.substr(0, slash));
    }
    if (bytes.compare(0, 2, "->") == 0) {
      std::filesystem::create_symlink(bytes.substr(2),
                                      tree.Path("work/" + name));
    } else {
      tree.Write("work/" + name, bytes);
    }
  }
  std::vector<std::string> argv = {KALMOTEX_BINARY};
  argv.insert(argv.end(), test.Args.begin(), test.Args.end());
  CommandInput input;
  if (!keys.empty()) {
    tree.Write("keys", keys);
    input.File = tree.Path("keys");
  }
  CommandRun run = RunCommand(argv,
                              {"PATH=/usr/bin:/bin", "HOME=" + tree.Path("tmp"),
                               "TMPDIR=" + tree.Path("tmp"),
                               "KALMOTEX=" + threads},
                              tree.Path("work"), input);
  RunResult result;
  if (!run.TimedOut && WIFEXITED(run.Status)) {
    result.Exit = WEXITSTATUS(run.Status);
  }
  result.Console = Masked(run.Out, tree.Dos("work"));
  result.Files = Snapshot(tree, "work");
  if (result.Files.count("RUN.LOG") != 0) {
    result.Files["RUN.LOG"] =
        Masked(result.Files["RUN.LOG"], tree.Dos("work"));
  }
  return result;
}

class ThreadsFileSets : public testing::TestWithParam<FileSetCase> {};

TEST_P(ThreadsFileSets, FourThreadsGiveWhatOneGives) {
  const FileSetCase& test = GetParam();
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  tree.MakeDir("tmp");
  const RunResult one = RunCase(tree, test, "/THREADS=1");
  const RunResult four = RunCase(tree, test, "/THREADS=4");

  EXPECT_EQ(test.Exit, one.Exit);
  EXPECT_EQ(one.Exit, four.Exit);
  EXPECT_EQ(one.Console, four.Console);
  EXPECT_EQ(one.Files, four.Files);
  for (const auto& [name, bytes] : test.Outputs) {
    ASSERT_EQ(1u, four.Files.count(name)) << name;
    EXPECT_EQ(bytes, four.Files.at(name)) << name;
  }
  size_t from = 0;
  for (const std::string& line : test.ConsoleLines) {
    const size_t at = four.Console.find(line + "\n", from);
    ASSERT_NE(std::string::npos, at) << line << "\n" << four.Console;
    from = at + line.size();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ThreadsFileSets, testing::ValuesIn(kCases),
    [](const testing::TestParamInfo<FileSetCase>& info) {
      return std::string(info.param.Name);
    });

// The log of the /COPY= case holds the header, the pairs of every file and
// the warnings of the files that had any, in file order.
TEST(Threads, LogKeepsFileOrder) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  tree.MakeDir("tmp");
  const FileSetCase* logged = nullptr;
  for (const FileSetCase& test : kCases) {
    if (std::string(test.Name) == "CopyAndLogWithWarnings") logged = &test;
  }
  ASSERT_NE(nullptr, logged);
  const RunResult four = RunCase(tree, *logged, "/THREADS=4");
  ASSERT_EQ(1u, four.Files.count("RUN.LOG"));
  const std::string log = four.Files.at("RUN.LOG");
  const std::string s = "yyyy Mmm dd hh:mm:ss";
  const std::string expected =
      s + std::string(40, '-') + "\r\n" +
      s + " KALMOTEX *.HTM /COPY=OUT /LOG=RUN.LOG /WARNINGS\r\n" +
      s + "  C:\\WORK\\A.HTM\r\n" +
      s + "   --> C:\\WORK\\OUT\\A.OUT\r\n" +
      s + "      NOTE: Unresolved <PRE> reference.  Skipping ref.\r\n" +
      s + "  C:\\WORK\\B.HTM\r\n" +
      s + "   --> C:\\WORK\\OUT\\B.OUT\r\n" +
      s + "  C:\\WORK\\C.HTM\r\n" +
      s + "   --> C:\\WORK\\OUT\\C.OUT\r\n" +
      s + "      </CENTER> without <CENTER>; skipping. (2 occurrences)\r\n";
  EXPECT_EQ(expected, log);
}

// Under a low limit of open files, the outputs written ahead (a file held
// open each) stop at a quarter of it and the other texts wait in memory:
// every file is still converted and written as with one thread.
TEST(Threads, LowOpenFileLimitKeepsEveryFile) {
  FileSetCase test = {"ManyFiles", {}, {"*.HTM"}, 0, {}, {}};
  for (int i = 0; i < 80; ++i) {
    const std::string name = "P" + std::to_string(100 + i);
    test.Inputs.push_back({name + ".HTM", Page("Text of " + name + ".")});
  }
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  tree.MakeDir("tmp");
  struct rlimit saved;
  ASSERT_EQ(0, getrlimit(RLIMIT_NOFILE, &saved));
  struct rlimit low = saved;
  low.rlim_cur = 48;  // 12 outputs ahead at most, 64 files in flight
  ASSERT_EQ(0, setrlimit(RLIMIT_NOFILE, &low));
  const RunResult one = RunCase(tree, test, "/THREADS=1");
  const RunResult four = RunCase(tree, test, "/THREADS=4");
  ASSERT_EQ(0, setrlimit(RLIMIT_NOFILE, &saved));
  EXPECT_EQ(0, four.Exit);
  EXPECT_EQ(one.Console, four.Console);
  EXPECT_EQ(one.Files, four.Files);
  EXPECT_EQ(160u, four.Files.size());
  ASSERT_EQ(1u, four.Files.count("P179.OUT"));
  EXPECT_EQ(PageText("Text of P179."), four.Files.at("P179.OUT"));
  EXPECT_EQ(std::string::npos, four.Console.find("Could not"));
}

// Esc, as the third key of the run's standard input, stops a run of four
// threads: every file reported before "Escape pressed" is whole, the file
// reported with it and every later one leave nothing.
TEST(Threads, EscapeLeavesOnlyWholeFiles) {
  FileSetCase test = {"Escape", {}, {"*.HTM"}, 253, {}, {}};
  const char* names[] = {"A", "B", "C", "D", "E", "F", "G", "H"};
  for (const char* name : names) {
    test.Inputs.push_back({std::string(name) + ".HTM",
                           Page(std::string("Text of ") + name + ".")});
  }
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  tree.MakeDir("tmp");
  const RunResult run = RunCase(tree, test, "/THREADS=4", "xx\x1b");
  EXPECT_EQ(253, run.Exit);
  const size_t escape = run.Console.find("Escape pressed.  Aborting...\n");
  ASSERT_NE(std::string::npos, escape) << run.Console;
  std::smatch pair;
  const std::regex pairLine("hh:mm:ss: ([A-H])\\.HTM +--> ");
  std::string reported = run.Console.substr(0, escape);
  std::vector<std::string> seen;
  for (auto it = std::sregex_iterator(reported.begin(), reported.end(),
                                      pairLine);
       it != std::sregex_iterator(); ++it) {
    seen.push_back((*it)[1]);
  }
  ASSERT_FALSE(seen.empty()) << run.Console;
  // The last file named is the one Esc stopped.
  for (size_t i = 0; i < seen.size(); ++i) {
    const std::string out = seen[i] + ".OUT";
    if (i + 1 < seen.size()) {
      ASSERT_EQ(1u, run.Files.count(out)) << out;
      EXPECT_EQ(PageText("Text of " + seen[i] + "."), run.Files.at(out));
    } else {
      EXPECT_EQ(0u, run.Files.count(out)) << out;
    }
  }
  // Nothing else was written: the inputs and the whole outputs only.
  EXPECT_EQ(test.Inputs.size() + seen.size() - 1, run.Files.size());
}

}  // namespace
