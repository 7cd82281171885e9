// The fixture of the fault tests: a work directory and a private temporary
// directory per test, runs of the real program in them, and the console
// lines the tests look for.
#ifndef KALMOTEX_TESTS_ROBUSTNESS_FAULT_FIXTURE_H_
#define KALMOTEX_TESTS_ROBUSTNESS_FAULT_FIXTURE_H_

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "robustness/sandbox_run.h"

namespace faults {

inline std::string Repeat(const std::string& piece, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += piece;
  return text;
}

inline std::string Blanks(size_t count) { return std::string(count, ' '); }

inline bool Contains(const std::string& text, const std::string& piece) {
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

  // A run with a full disk at dir: a tmpfs of kib KiB is mounted there for
  // the run, and what the run left in it is copied to SNAP (made here).
  sandbox::RunRequest FullDiskRequest(std::vector<std::string> args,
                                      const std::string& dir, int kib) {
    MakeDir("SNAP");
    sandbox::RunRequest request = Request(std::move(args));
    request.Mounts = {{sandbox::MountKind::Tmpfs, dir, kib}};
    request.SnapshotFrom = dir;
    request.SnapshotTo = Path("SNAP");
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
inline std::string PairLine(const std::string& in, const std::string& out) {
  auto column = [](std::string name) {
    name.resize(12, ' ');
    return name;
  };
  return "hh:mm:ss: " + column(in) + " --> " + column(out) + "\n";
}

inline constexpr char kPage[] = "<P>Some text.\n";
inline constexpr char kPageOut[] = "\r\nSome text.\r\n";

// A page of 82,000 bytes whose output is bigger than 64 KiB: paragraphs of
// 37 characters, each followed by an empty line.
inline std::string BigPage(size_t paragraphs = 2000) {
  return Repeat("<P>forty characters of text on each line\n", paragraphs);
}

// Reads the run's console until it holds marker and returns what was read;
// the run then waits on the full pipe as soon as it has more to say.
inline std::string ReadConsoleUntil(const sandbox::Started& started,
                                    const std::string& marker) {
  std::string seen;
  while (!Contains(seen, marker)) {
    char buffer[512];
    ssize_t n = read(started.OutFd, buffer, sizeof buffer);
    if (n <= 0) break;
    seen.append(buffer, static_cast<size_t>(n));
  }
  return seen;
}

}  // namespace faults

#endif  // KALMOTEX_TESTS_ROBUSTNESS_FAULT_FIXTURE_H_
