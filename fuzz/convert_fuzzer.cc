// Converts one fuzzer-made input with fuzzer-chosen option words.  The first
// byte says how many of the following bytes pick option words; the rest is
// the input file.
#include <cstddef>
#include <cstdint>

#include "config/config.h"
#include "files/files.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ResetForNextInput();
  size_t chosen = size > 0 ? data[0] % 8 : 0;
  if (chosen + 1 > size) chosen = size > 0 ? size - 1 : 0;
  const uint8_t* words = size > 0 ? data + 1 : data;
  if (!ApplyFuzzOptions(ChooseOptionWords(words, chosen))) return 0;
  size_t skip = size > 0 ? chosen + 1 : 0;
  WriteWholeFile("T.HTM", data + skip, size - skip);
  ConvertFile(NormalizeSpec("T.HTM"));
  return 0;
}
