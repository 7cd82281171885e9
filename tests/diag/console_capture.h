// Test helper: captures what the program writes to the console (standard
// output) between Start and Finish by pointing file descriptor 1 at a
// temporary file.
#ifndef KALMOTEX_TESTS_DIAG_CONSOLE_CAPTURE_H_
#define KALMOTEX_TESTS_DIAG_CONSOLE_CAPTURE_H_

#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/platform.h"

class ConsoleCapture {
 public:
  ConsoleCapture() { Start(); }
  ~ConsoleCapture() { Finish(); }

  // Returns everything written since the capture started and stops it.
  std::string Finish() {
    if (saved_ < 0) return text_;
    ConsoleFlush();
    std::fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
    saved_ = -1;
    std::rewind(file_);
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file_)) > 0) {
      text_.append(chunk, got);
    }
    std::fclose(file_);
    return text_;
  }

 private:
  void Start() {
    ConsoleFlush();
    std::fflush(stdout);
    file_ = std::tmpfile();
    saved_ = dup(1);
    dup2(fileno(file_), 1);
  }

  std::FILE* file_ = nullptr;
  int saved_ = -1;
  std::string text_;
};

#endif  // KALMOTEX_TESTS_DIAG_CONSOLE_CAPTURE_H_
