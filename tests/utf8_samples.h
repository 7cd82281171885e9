// UTF-8 sample characters of the /UTF8 layout tests, written as their bytes,
// with the columns each takes.
#ifndef KALMOTEX_TESTS_UTF8_SAMPLES_H_
#define KALMOTEX_TESTS_UTF8_SAMPLES_H_

#include <string>

namespace utf8_samples {

inline const std::string kEAcute = "\xC3\xA9";         // é, U+00E9: 1
inline const std::string kMark = "\xCC\x81";           // U+0301 combining acute: 0
inline const std::string kZhong = "\xE4\xB8\xAD";      // 中, U+4E2D: 2
inline const std::string kWen = "\xE6\x96\x87";        // 文, U+6587: 2
inline const std::string kFullA = "\xEF\xBC\xA1";      // Ａ, U+FF21: 2
inline const std::string kZeroSpace = "\xE2\x80\x8B";  // U+200B zero width space: 0
inline const std::string kGrin = "\xF0\x9F\x98\x80";   // U+1F600: 2
inline const std::string kNbsp = "\xC2\xA0";           // U+00A0 no-break space: 1
inline const std::string kC1 = "\xC2\x85";             // U+0085, a control: 1

// text count times.
inline std::string Repeat(const std::string& text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

}  // namespace utf8_samples

#endif  // KALMOTEX_TESTS_UTF8_SAMPLES_H_
