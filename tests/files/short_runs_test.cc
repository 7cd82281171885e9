// The short-run helpers against plain byte loops, for every length up to
// past sixteen and every place of the byte that differs or is looked for.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "files/short_runs.h"

namespace {

std::string Letters(size_t n) {
  std::string text;
  for (size_t i = 0; i < n; ++i) text += static_cast<char>('a' + i % 26);
  return text;
}

TEST(ShortRuns, HoldsByteWherePlainSearchFindsIt) {
  for (size_t n = 0; n <= 20; ++n) {
    const std::string clean = Letters(n);
    EXPECT_FALSE(ShortRunHoldsByte(clean.data(), n, '=')) << n;
    for (size_t at = 0; at < n; ++at) {
      std::string text = clean;
      text[at] = '=';
      EXPECT_TRUE(ShortRunHoldsByte(text.data(), n, '=')) << n << " " << at;
      // Neighbouring byte values are not taken for it.
      text[at] = '<';
      EXPECT_FALSE(ShortRunHoldsByte(text.data(), n, '=')) << n << " " << at;
      text[at] = '\xBD';  // '=' with the high bit set
      EXPECT_FALSE(ShortRunHoldsByte(text.data(), n, '=')) << n << " " << at;
    }
  }
}

TEST(ShortRuns, SameRunAndCopyAgreeWithPlainLoops) {
  for (size_t n = 0; n <= 20; ++n) {
    const std::string source = Letters(n);
    std::string target(n + 2, '#');
    CopyShortRun(target.data() + 1, source.data(), n);
    EXPECT_EQ("#" + source + "#", target) << n;
    if (n < 4 || n > 16) continue;
    EXPECT_TRUE(SameShortRun(source.data(), target.data() + 1, n)) << n;
    for (size_t at = 0; at < n; ++at) {
      std::string other = source;
      other[at] ^= 0x20;
      EXPECT_FALSE(SameShortRun(source.data(), other.data(), n))
          << n << " " << at;
    }
  }
}

}  // namespace
