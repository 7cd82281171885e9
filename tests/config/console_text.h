// Test helper for the configuration tests: collects what is written to the
// console (file descriptor 1) while an instance lives.
#ifndef KALMOTEX_TESTS_CONFIG_CONSOLE_TEXT_H_
#define KALMOTEX_TESTS_CONFIG_CONSOLE_TEXT_H_

#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/platform.h"

class ConsoleText {
 public:
  ConsoleText() {
    ConsoleFlush();
    std::fflush(stdout);
    file_ = std::tmpfile();
    saved_ = dup(1);
    dup2(fileno(file_), 1);
  }
  ~ConsoleText() { Take(); }

  // Everything written since construction; the capture ends here.
  std::string Take() {
    if (saved_ < 0) return text_;
    ConsoleFlush();
    std::fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
    saved_ = -1;
    std::rewind(file_);
    char chunk[4096];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file_)) > 0) {
      text_.append(chunk, got);
    }
    std::fclose(file_);
    return text_;
  }

 private:
  std::FILE* file_ = nullptr;
  int saved_ = -1;
  std::string text_;
};

#endif  // KALMOTEX_TESTS_CONFIG_CONSOLE_TEXT_H_
