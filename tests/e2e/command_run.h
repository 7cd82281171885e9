// Runs a program in a child process for end-to-end tests that need more
// than the golden cases give: a closed standard stream, a reader that goes
// away, another program (cmake, groff) first.
#ifndef KALMOTEX_TESTS_E2E_COMMAND_RUN_H_
#define KALMOTEX_TESTS_E2E_COMMAND_RUN_H_

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

// What a child left: its wait status and what it wrote.
struct CommandRun {
  int Status = -1;      // as waitpid reports it; -1 when it could not run
  bool TimedOut = false;
  std::string Out;
  std::string Err;
};

// How the child's standard input is set up.
struct CommandInput {
  std::string File = "/dev/null";  // read from this file
  bool Closed = false;             // or: no standard input at all
};

// Runs argv[0] (a path) with argv and environment in directory dir.  The
// child's output is read to its end, unless stopAfter bytes of standard
// output have come: the reading end is closed then, as a pager that quits
// does.  Gives up after 60 seconds.
inline CommandRun RunCommand(const std::vector<std::string>& argv,
                             const std::vector<std::string>& environment,
                             const std::string& dir, const CommandInput& input,
                             size_t stopAfter = 0) {
  CommandRun run;
  int outPipe[2];
  int errPipe[2];
  if (pipe(outPipe) != 0) return run;
  if (pipe(errPipe) != 0) return run;
  std::vector<std::string> args = argv;
  std::vector<std::string> env = environment;
  std::vector<char*> argp;
  for (std::string& arg : args) argp.push_back(arg.data());
  argp.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  pid_t child = fork();
  if (child == 0) {
    signal(SIGPIPE, SIG_DFL);
    if (input.Closed) {
      close(0);
    } else {
      int in = open(input.File.c_str(), O_RDONLY);
      if (in < 0 || dup2(in, 0) < 0) _exit(127);
      close(in);
    }
    if (dup2(outPipe[1], 1) < 0 || dup2(errPipe[1], 2) < 0 ||
        chdir(dir.c_str()) != 0) {
      _exit(127);
    }
    close(outPipe[0]);
    close(outPipe[1]);
    close(errPipe[0]);
    close(errPipe[1]);
    execve(argp[0], argp.data(), envp.data());
    _exit(127);
  }
  close(outPipe[1]);
  close(errPipe[1]);
  const time_t deadline = time(nullptr) + 60;
  int fds[2] = {outPipe[0], errPipe[0]};
  std::string* sinks[2] = {&run.Out, &run.Err};
  while (fds[0] >= 0 || fds[1] >= 0) {
    if (time(nullptr) >= deadline) {
      run.TimedOut = true;
      break;
    }
    pollfd ready[2];
    int count = 0;
    for (int k = 0; k < 2; ++k) {
      if (fds[k] >= 0) ready[count++] = {fds[k], POLLIN, 0};
    }
    if (poll(ready, count, 1000) <= 0) continue;
    for (int r = 0; r < count; ++r) {
      if (ready[r].revents == 0) continue;
      int k = ready[r].fd == fds[0] ? 0 : 1;
      char buffer[4096];
      ssize_t got = read(fds[k], buffer, sizeof buffer);
      if (got > 0) sinks[k]->append(buffer, static_cast<size_t>(got));
      if (got == 0 || (got < 0 && errno != EINTR) ||
          (k == 0 && stopAfter > 0 && run.Out.size() >= stopAfter)) {
        close(fds[k]);
        fds[k] = -1;
      }
    }
  }
  for (int fd : fds) {
    if (fd >= 0) close(fd);
  }
  if (run.TimedOut) kill(child, SIGKILL);
  while (waitpid(child, &run.Status, 0) < 0 && errno == EINTR) {
  }
  return run;
}

#endif  // KALMOTEX_TESTS_E2E_COMMAND_RUN_H_
