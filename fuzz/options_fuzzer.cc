// The option text path: command tail, KALMOTEX variable and init file, cut
// from the input at its first two NUL bytes.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "config/config.h"
#include "fuzz_support.h"
#include "platform/platform.h"

namespace {

std::string Part(const uint8_t* data, size_t size, int index) {
  std::string all(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  for (int i = 0; i < index; ++i) {
    size_t nul = all.find('\0', start);
    if (nul == std::string::npos) return "";
    start = nul + 1;
  }
  size_t end = all.find('\0', start);
  return all.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ResetForNextInput();
  std::string tail = Part(data, size, 0);
  std::string variable = Part(data, size, 1);
  std::string init = Part(data, size, 2);
  // Help requests, the code table and directory creation end the process or
  // touch the file system by design; they are covered by the tests.
  for (const std::string* text : {&tail, &variable, &init}) {
    std::string upper = *text;
    for (char& c : upper) c = (c >= 'a' && c <= 'z') ? c - 32 : c;
    if (upper.find("/?") != std::string::npos || upper.find("HELP") != std::string::npos ||
        upper.find("/CREATE") != std::string::npos || upper.find("/COPY") != std::string::npos)
      return 0;
  }
  std::vector<std::string> words{"kalmotex"};
  size_t start = 0;
  while (start <= tail.size()) {
    size_t blank = tail.find(' ', start);
    if (blank == std::string::npos) blank = tail.size();
    if (blank > start) words.push_back(tail.substr(start, blank - start));
    start = blank + 1;
  }
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  SetCommandLine(static_cast<int>(words.size()), argv.data());
  setenv("KALMOTEX", variable.c_str(), 1);
  WriteWholeFile("KALMOTEX.INI", reinterpret_cast<const uint8_t*>(init.data()), init.size());
  std::string text = GatherOptionText("KALMOTEX.INI");
  ApplyOptionText(text);
  return 0;
}
