// Runs on a terminal: the help screens of a command line whose path holds a
// directory named "mono" keep their colours, while the word /MONO takes them
// off; an init file named by a path that is missing is reported.  Standard output is the slave side of a pseudo-terminal; standard
// input is empty, so every paging prompt goes on at once.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The colour of a paging prompt: bright white on black.
const char kPromptColour[] = "\x1b[0;97m";

// Runs the program with arguments, its standard output and error on a
// pseudo-terminal, and returns what the terminal received.
std::string RunOnTerminal(const std::vector<std::string>& arguments) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return "";
  const std::string slaveName = ptsname(master);
  std::vector<std::string> words = {KALMOTEX_BINARY};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::string path = "PATH=/usr/bin:/bin";
  std::string term = "TERM=xterm";
  std::string home = "HOME=/nonexistent";
  char* environment[] = {path.data(), term.data(), home.data(), nullptr};
  pid_t child = fork();
  if (child == 0) {
    int slave = open(slaveName.c_str(), O_RDWR | O_NOCTTY);
    int empty = open("/dev/null", O_RDONLY);
    if (slave < 0 || empty < 0 || dup2(empty, 0) < 0 || dup2(slave, 1) < 0 ||
        dup2(slave, 2) < 0 || chdir("/") != 0) {
      _exit(127);
    }
    execve(argv[0], argv.data(), environment);
    _exit(127);
  }
  std::string received;
  for (int waited = 0; waited < 600;) {
    pollfd ready = {master, POLLIN, 0};
    int count = poll(&ready, 1, 100);
    if (count == 0) {
      // Nothing more to read: done once the child has ended.
      if (waitpid(child, nullptr, WNOHANG) == child) {
        child = -1;
        break;
      }
      ++waited;
      continue;
    }
    char buffer[4096];
    ssize_t got = read(master, buffer, sizeof buffer);
    if (got <= 0 && errno != EINTR) break;
    if (got > 0) received.append(buffer, static_cast<size_t>(got));
  }
  if (child > 0) waitpid(child, nullptr, 0);
  close(master);
  return received;
}

TEST(Terminal, PathHoldingMonoKeepsTheHelpInColour) {
  const std::string coloured = RunOnTerminal({"x/mono/a.htm", "/?"});
  ASSERT_NE(std::string::npos, coloured.find("KALMOTEX.  Command syntax:"));
  EXPECT_NE(std::string::npos, coloured.find(kPromptColour));
  const std::string plain = RunOnTerminal({"x/mono/a.htm", "/mono", "/?"});
  ASSERT_NE(std::string::npos, plain.find("KALMOTEX.  Command syntax:"));
  EXPECT_EQ(std::string::npos, plain.find(kPromptColour));
}

// The message of an init file that is missing needs a terminal: on a pipe
// the command says nothing of it.
TEST(Terminal, MissingInitFileByAbsolutePathIsNamed) {
  char name[] = "/tmp/kxXXXXXX";
  ASSERT_NE(nullptr, mkdtemp(name));
  const std::string dir = name;
  ASSERT_EQ(0, mkdir((dir + "/idata").c_str(), 0755));
  const std::string page = dir + "/T.HTM";
  FILE* file = fopen(page.c_str(), "wb");
  ASSERT_NE(nullptr, file);
  fputs("<p>x</p>\n", file);
  fclose(file);
  const std::string received = RunOnTerminal(
      {"/I" + dir + "/idata/none.ini", page, dir + "/T.TXT"});
  std::string dos = "C:";
  for (char c : dir) dos += c == '/' ? '\\' : static_cast<char>(toupper(c));
  EXPECT_NE(std::string::npos,
            received.find("Init file " + dos +
                          "\\IDATA\\NONE.INI could not be found.  Skipping."))
      << received;
  unlink((dir + "/T.TXT").c_str());
  unlink(page.c_str());
  rmdir((dir + "/idata").c_str());
  rmdir(dir.c_str());
}

}  // namespace
