// Converts pages as today's servers send them, through the library under
// /HTML5: the first byte picks one of 256 option sets (with /UTF8, /LF,
// widths, table layouts, image and link modes), the second shapes the page
// (its line ends turned into blanks, as a minified page comes on one line,
// and the page repeated, so that a small input still makes a long line);
// the rest is the page.  Under /UTF8 the text must be valid UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "kalmotex/kalmotex.h"

namespace {

// The largest page handed to a converter, repeated or not.
constexpr size_t kPageLimit = size_t{1} << 20;

// Option words of set index, one choice per group of its bits.
std::string OptionSet(uint8_t index) {
  static const char* const kWidths[] = {"", " /WIDTH=1", " /WIDTH=40",
                                        " /WIDTH=200"};
  static const char* const kTables[] = {"", " /-TABLE", " /BORDER=DV /FORCE",
                                        " /BORDER=N /BUFF=0 /SPACES"};
  std::string words = "/HTML5 /-I";
  if (index & 1) words += " /UTF8";
  if (index & 2) words += " /LF";
  words += kWidths[(index >> 2) & 3];
  words += kTables[(index >> 4) & 3];
  if (index & 64) words += " /IMGALT=SITE /ALTONLY";
  if (index & 128) words += " /A=FSITEFN /WARNINGS";
  return words;
}

// The page the shape byte makes of body: bit 0 turns every line end into
// a blank; bits 1-3 repeat the body 1 to 128 times, within kPageLimit.
void ShapePage(uint8_t shape, std::string_view body, std::string* page) {
  page->clear();
  size_t copies = size_t{1} << ((shape >> 1) & 7);
  if (!body.empty() && copies > kPageLimit / body.size()) {
    copies = kPageLimit / body.size();
  }
  if (copies == 0) copies = 1;
  page->reserve(body.size() * copies);
  for (size_t i = 0; i < copies; ++i) page->append(body);
  if (shape & 1) {
    for (char& c : *page) {
      if (c == '\r' || c == '\n') c = ' ';
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  PrepareConverters(OptionSet);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto* page = new std::string;
  if (size < 2) return 0;
  const uint8_t index = data[0];
  kalmotex::Converter* converter = ConverterOfSet(index, OptionSet);
  if (converter == nullptr) return 0;
  ShapePage(data[1],
            std::string_view(reinterpret_cast<const char*>(data + 2), size - 2),
            page);
  const kalmotex::Result result = converter->Convert(*page);
  if ((index & 1) && !IsValidUtf8(result.text)) std::abort();
  return 0;
}
