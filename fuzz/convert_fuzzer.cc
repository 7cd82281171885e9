// Converts one fuzzer-made document in memory through the library's public
// interface.  The first byte picks one of 256 option sets; the rest is the
// document.  Each set is up to seven words from the harness's word list
// (/UTF8 among them), fixed for the byte that picks it, so that one
// converter per set is made once and then converts many documents, each
// from the state every conversion starts from.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "kalmotex/kalmotex.h"

namespace {

// The option words of set index: index % 8 words chosen by a fixed
// sequence of bytes.
std::string OptionSet(uint8_t index) {
  uint8_t selector[8];
  uint32_t state = 2654435761u * (index + 1u);
  const size_t count = index % 8;
  for (size_t i = 0; i < count; ++i) {
    state = state * 1103515245u + 12345u;
    selector[i] = static_cast<uint8_t>(state >> 16);
  }
  return ChooseOptionWords(selector, count) + " /-I";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  PrepareConverters(OptionSet);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t index = data[0];
  kalmotex::Converter* converter = ConverterOfSet(index, OptionSet);
  if (converter == nullptr) return 0;
  converter->Convert(
      std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  return 0;
}
