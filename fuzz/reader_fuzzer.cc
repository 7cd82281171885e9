// Reads arbitrary bytes line by line and checks the reader's bounds.  The
// bytes are read where they stand, as a file in memory: writing them to a
// file first cost more than reading them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "files/files.h"
#include "fuzz_support.h"
#include "platform/platform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ResetForNextInput();
  OsFile* file = OpenMemoryInput(
      std::string_view(reinterpret_cast<const char*>(data), size));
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
