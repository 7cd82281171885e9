// The standard streams at their edges: a reader of standard output that
// goes away early, standard input redirected from the output file, and a
// run started with standard input closed.  Each run works in a temporary
// directory of its own, which must be empty again afterwards.
#include <signal.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/command_run.h"
#include "platform/temp_tree.h"

namespace {

const char kPage[] = "<HTML>\n<BODY>\n<P>Pipes and filters.\n</BODY></HTML>\n";

// The environment of a run whose temporary files go to tree's "tmp".
std::vector<std::string> RunEnvironment(const TempTree& tree) {
  return {"PATH=/usr/bin:/bin", "HOME=" + tree.Path("tmp"),
          "TMPDIR=" + tree.Path("tmp")};
}

bool IsEmptyDirectory(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_empty(path, error) && !error;
}

TEST(StandardStreams, ReaderThatQuitsEndsTheRunWithoutLeftovers) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  tree.MakeDir("work");
  tree.MakeDir("tmp");
  // Far more text than any pipe holds, so that the writes go on after the
  // reader has gone.
  std::string page = "<HTML><BODY>\n";
  for (int i = 0; i < 40000; ++i) page += "<P>A paragraph of the big page.\n";
  tree.Write("work/BIG.HTM", page + "</BODY></HTML>\n");
  CommandRun run = RunCommand({KALMOTEX_BINARY, "BIG.HTM", "-"},
                              RunEnvironment(tree), tree.Path("work"),
                              CommandInput(), 1);
  ASSERT_FALSE(run.TimedOut);
  // As every filter whose reader went away: ended by SIGPIPE, not by a
  // fault of its own.
  ASSERT_TRUE(WIFSIGNALED(run.Status)) << "status " << run.Status;
  EXPECT_EQ(SIGPIPE, WTERMSIG(run.Status));
  EXPECT_TRUE(IsEmptyDirectory(tree.Path("tmp")));
  EXPECT_FALSE(tree.Exists("work/BIG.OUT"));
}

TEST(StandardStreams, InputRedirectedFromTheOutputFileIsNeverWritten) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  tree.MakeDir("work");
  tree.MakeDir("tmp");
  tree.Write("work/OUT.TXT", kPage);
  CommandInput input;
  input.File = tree.Path("work/OUT.TXT");
  CommandRun run = RunCommand({KALMOTEX_BINARY, "-", "out.txt"},
                              RunEnvironment(tree), tree.Path("work"), input);
  ASSERT_FALSE(run.TimedOut);
  ASSERT_TRUE(WIFEXITED(run.Status));
  EXPECT_EQ(251, WEXITSTATUS(run.Status));
  EXPECT_NE(std::string::npos,
            run.Out.find("-            --> OUT.TXT     \n"
                         "Fatal Error:  Input file and output file are the "
                         "same.  Skipping.\n"))
      << run.Out;
  EXPECT_EQ(kPage, tree.Read("work/OUT.TXT"));
  EXPECT_TRUE(IsEmptyDirectory(tree.Path("tmp")));
}

TEST(StandardStreams, ClosedInputIsAnEmptyDocument) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  tree.MakeDir("work");
  tree.MakeDir("tmp");
  CommandInput input;
  input.Closed = true;
  CommandRun run = RunCommand({KALMOTEX_BINARY, "-"}, RunEnvironment(tree),
                              tree.Path("work"), input);
  ASSERT_FALSE(run.TimedOut);
  ASSERT_TRUE(WIFEXITED(run.Status));
  // An empty input gives an empty output, as for any empty file.
  EXPECT_EQ(0, WEXITSTATUS(run.Status));
  EXPECT_EQ("", run.Out);
  EXPECT_NE(std::string::npos,
            run.Err.find("  Input file size:          0 bytes Empty file.  "
                         "Skipping...\n"))
      << run.Err;
  EXPECT_TRUE(IsEmptyDirectory(tree.Path("tmp")));
}

}  // namespace
