// A test fixture for the line builder and the tag handlers: default
// settings, a fresh RenderState, OutputFile() on a temporary file that is read
// back, and the collected warnings as /WARNINGS shows them.
#ifndef KALMOTEX_TESTS_RENDER_RENDER_CORE_FIXTURE_H_
#define KALMOTEX_TESTS_RENDER_RENDER_CORE_FIXTURE_H_

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "config/config.h"
#include "diag/diag.h"
#include "platform/platform.h"
#include "render/render.h"

class RenderCoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDefaultSettings();
    Settings().UseColor = false;
    SetWidth(80);
    ClearWarnings();
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp ? tmp : "/tmp") +
                          "/kxrenderXXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    ASSERT_GE(fd, 0);
    close(fd);
    path_ = name.data();
    OutputFile() = OpenFileCreate(path_, false);
    ASSERT_NE(nullptr, OutputFile());
  }

  void TearDown() override {
    if (OutputFile() != nullptr) CloseFile(OutputFile());
    OutputFile() = nullptr;
    unlink(path_.c_str());
    ClearWarnings();
    SetDefaultSettings();
    ResetRenderState();
  }

  // Width, rule and a fresh RenderState as at the start of a file.
  void SetWidth(int width) {
    Settings().Width = width;
    Settings().RuleString = std::string(width > 0 ? width : 0, '-');
    ResetRenderState();
  }

  // Closes the output file and returns its bytes.
  std::string Output() {
    if (OutputFile() != nullptr) CloseFile(OutputFile());
    OutputFile() = nullptr;
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in),
                       std::istreambuf_iterator<char>());
  }

  // What FlushWarnings prints with /WARNINGS.
  std::string Warnings() {
    Settings().Warnings = true;
    ConsoleFlush();
    ::testing::internal::CaptureStdout();
    FlushWarnings();
    ConsoleFlush();
    return ::testing::internal::GetCapturedStdout();
  }

  // Feeds a document: "<...>" steps go to HandleTag, "\n" ends an input line
  // of preformatted text (EndLine Plain), anything else is a text run.  The
  // last line is finished as at the end of a file.
  void Feed(const std::vector<std::string>& steps) {
    for (const std::string& step : steps) {
      if (step == "\n") {
        EndLine(EndMode::Plain, false);
      } else if (!step.empty() && step[0] == '<') {
        HandleTag(step);
      } else {
        EmitTextRun(step);
      }
    }
    if (!RenderState().LineBuffer.empty()) EndLine(EndMode::Plain, false);
  }

  std::string path_;
};

namespace render_core_test {

// n blanks, for expected lines.
inline std::string Blanks(int n) { return std::string(n, ' '); }

// Lines joined with CR LF after each.
inline std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace render_core_test

#endif  // KALMOTEX_TESTS_RENDER_RENDER_CORE_FIXTURE_H_
