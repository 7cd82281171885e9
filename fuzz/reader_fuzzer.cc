// Reads arbitrary bytes line by line and checks the reader's bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "files/files.h"
#include "fuzz_support.h"
#include "platform/platform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ResetForNextInput();
  WriteWholeFile("R.HTM", data, size);
  OsFile* file = OpenFileRead("R.HTM");
  if (file == nullptr) abort();
  OpenReader(file, false);
  std::string line;
  size_t handedOut = 0;
  while (ReadLine(&line) > 0) {
    if (line.size() >= static_cast<size_t>(MaxLineLength)) abort();
    handedOut += line.size();
    if (handedOut > size) abort();
  }
  CloseFile(file);
  return 0;
}
