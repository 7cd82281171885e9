// The /ATTR= attribute filter, the check of the input and output directories
// and the single-key question used by that check.
#include <cstdint>
#include <string>

#include "config/config.h"
#include "files/files.h"
#include "platform/platform.h"

namespace {

constexpr int kEscKey = 27;

char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Attribute letters of /ATTR= and their bits.
struct AttributeLetter {
  char letter;
  int bit;
};
const AttributeLetter kAttributeLetters[] = {
    {'R', AttrReadOnly}, {'H', AttrHidden}, {'S', AttrSystem},
    {'A', AttrArchive}};

// The bit of an attribute letter, 0 when it is none.
int AttributeBit(char letter) {
  for (const AttributeLetter& entry : kAttributeLetters) {
    if (entry.letter == letter) return entry.bit;
  }
  return 0;
}

// The name that stands for a file in the directory named by path.
std::string TestFileName(const std::string& path) {
  if (path.empty()) {
    const char drive = CurrentDrive();
    const std::string directory = CurrentDirectory(drive);
    if (directory == "\\") return std::string(1, drive) + ":\\TEST.X";
    return std::string(1, drive) + ":" + directory + "\\TEST.X";
  }
  const char last = path.back();
  if (last == '\\' || last == ':') return path + "TEST.X";
  return path + "\\TEST.X";
}

}  // namespace

bool ParseAttributeFilter(const std::string& text, int* include,
                          int* exclude) {
  *include = 0;
  *exclude = 0;
  std::string upper = text;
  for (char& c : upper) c = AsciiUpper(c);
  if (upper.empty() || upper == "ALL") return true;
  bool excluding = false;
  for (const char c : upper) {
    if (c == '-') {
      excluding = true;
      continue;
    }
    const int bit = AttributeBit(c);
    if (bit == 0) {
      ConsoleWrite(
          "Invalid attribute specified in /ATTR=, must be H, S, R, A, or "
          "combo\n");
      return false;
    }
    if (excluding) {
      *exclude |= bit;
    } else {
      *include |= bit;
    }
    excluding = false;
  }
  return true;
}

bool CheckOutputDirectory(std::string* path, int mode) {
  if (*path == UnsetMarker) return true;
  std::string completed;
  int16_t status = 0;
  EXTFSPEC(TestFileName(*path), "", &completed, &status);
  if (status == -1) {
    ConsoleWrite("Invalid output path (" + *path + ") specified.\n");
    return false;
  }
  const size_t lastSeparator = completed.rfind('\\');
  // A test name in the root of a drive (C:\TEST.X): the root is usable.
  if (lastSeparator == std::string::npos || lastSeparator <= 2) {
    *path = completed.substr(
        0, lastSeparator == std::string::npos ? 0 : lastSeparator + 1);
    return true;
  }
  const std::string directory = completed.substr(0, lastSeparator);
  if (!DirectoryExists(directory)) {
    char answer = 'Y';
    if (mode == -2) {
      ConsoleWrite("Could not find " + directory + ".  Aborting...\n");
      return false;
    }
    if (mode == -1) {
      ConsoleWrite("Creating " + directory + "... ");
    } else {
      ConsoleWrite("Output subdirectory " + directory +
                   " does not exist yet.\n");
      answer = AskKey("Try to create it (Y,N,Esc)? ",
                      std::string("YN") + static_cast<char>(kEscKey), "", -1);
    }
    if (answer != 'Y') {
      ConsoleWrite("Aborting...\n");
      return false;
    }
    if (MakeDirectory(directory) != 0) {
      ConsoleWrite("Error creating subdirectory.  Please review\n");
      return false;
    }
    ConsoleWrite("Subdirectory created.\n");
  }
  *path = directory + "\\";
  return true;
}

char AskKey(const std::string& prompt, const std::string& allowed,
            const std::string& defaultAnswer, int lineEnd) {
  ConsoleWrite(prompt);
  DiscardWaitingKeys();
  ConsoleClearToEndOfRow();
  char answer = static_cast<char>(kEscKey);
  for (;;) {
    const int key = WaitKey();
    // Nothing more can come from a closed input: that counts as Esc.
    if (key < 0) break;
    char c = AsciiUpper(static_cast<char>(key));
    // Enter arrives as CR from a raw keyboard and as LF from a line.
    if ((key == 13 || key == 10) && !defaultAnswer.empty()) {
      c = AsciiUpper(defaultAnswer[0]);
    }
    if (c != '\0' && allowed.find(c) != std::string::npos) {
      answer = c;
      break;
    }
  }
  ConsoleWrite(answer == kEscKey ? std::string("Esc") : std::string(1, answer));
  if (lineEnd != 0) ConsoleWrite("\n");
  return answer;
}
