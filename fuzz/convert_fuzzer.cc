// Converts one fuzzer-made document in memory with fuzzer-chosen option
// words, through the library's public interface.  The first byte says how
// many of the following bytes pick option words; the rest is the document.
// Converters are kept by their option words, so that one converter
// converts many documents, each from the state every conversion starts
// from.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "kalmotex/kalmotex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto* converters = new std::map<std::string, kalmotex::Converter>;
  size_t chosen = size > 0 ? data[0] % 8 : 0;
  if (chosen + 1 > size) chosen = size > 0 ? size - 1 : 0;
  const uint8_t* words = size > 0 ? data + 1 : data;
  const std::string options = ChooseOptionWords(words, chosen) + " /-I";
  auto found = converters->find(options);
  if (found == converters->end()) {
    // Each converter keeps the memory its conversions grew; a few dozen
    // kept are enough to convert many documents with one converter.
    if (converters->size() >= 64) converters->clear();
    try {
      found = converters->emplace(options, kalmotex::Converter(options)).first;
    } catch (const kalmotex::OptionsError&) {
      return 0;
    }
  }
  const size_t skip = size > 0 ? chosen + 1 : 0;
  found->second.Convert(std::string_view(
      reinterpret_cast<const char*>(data + skip), size - skip));
  return 0;
}
