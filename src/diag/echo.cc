// Helpers of the debug echoes: blanks made visible and coloured console text.
#include <string>

#include "config/config.h"
#include "diag/diag.h"
#include "platform/platform.h"

namespace {

// The byte a debug echo shows in place of every blank (a centred dot in the
// console's code page).
constexpr char kVisibleBlank = static_cast<char>(250);

}  // namespace

std::string ShowBlanks(const std::string& text) {
  std::string shown = text;
  for (char& c : shown) {
    if (c == ' ') c = kVisibleBlank;
  }
  return shown;
}

void PrintInColor(const std::string& text, int foreground) {
  if (!Settings().UseColor) {
    ConsoleWrite(text);
    return;
  }
  ConsoleSetColor(foreground, 0);
  ConsoleWrite(text);
  ConsoleSetColor(7, 0);
}
