// Test helper for the configuration tests: collects what is written to the
// console (file descriptor 1) while an instance lives.  The capture itself is
// the diagnostics tests' ConsoleCapture; Take is its Finish.
#ifndef KALMOTEX_TESTS_CONFIG_CONSOLE_TEXT_H_
#define KALMOTEX_TESTS_CONFIG_CONSOLE_TEXT_H_

#include <string>

#include "diag/console_capture.h"

class ConsoleText : public ConsoleCapture {
 public:
  // Everything written since construction; the capture ends here.
  std::string Take() { return Finish(); }
};

#endif  // KALMOTEX_TESTS_CONFIG_CONSOLE_TEXT_H_
