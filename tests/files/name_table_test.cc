// The short-name table: every name comes back as its own index, and nothing
// else is found, also when many names fall into neighbouring slots.
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "files/name_table.h"

namespace {

TEST(ShortNameTable, FindsEveryNameAsItsIndexAndNothingElse) {
  const std::string_view names[] = {"<P>",  "</P>", "<H1>", "<H2>", "<H3>",
                                    "<H4>", "<H5>", "<H6>", "<HR>", "<TD>",
                                    "<TH>", "<TR>", "</TR>", "<BLOCKQUOTE>", "A"};
  const ShortNameTable table(names, std::size(names));
  for (size_t i = 0; i < std::size(names); ++i) {
    EXPECT_EQ(static_cast<int>(i), table.Find(names[i])) << names[i];
  }
  const char* const strangers[] = {"", "<p>", "<P", "P>", "<H7>", "<H>",
                                   "<H11>", "</H1>", "<BLOCKQUOTE", "AA",
                                   "<TD> ", "B"};
  for (const char* stranger : strangers) {
    EXPECT_EQ(-1, table.Find(stranger)) << stranger;
  }
  // An empty name without any bytes behind it ("</>" gives one).
  EXPECT_EQ(-1, table.Find(std::string_view()));
  // Seventeen bytes are more than any name the table holds.
  EXPECT_EQ(-1, table.Find("<BLOCKQUOTEBLOCK>"));
}

// Two hundred names of one length that differ only in their middle byte
// share the same slot: they are all found by walking on from it.
TEST(ShortNameTable, CollidingNamesAreAllFound) {
  std::vector<std::string> kept;
  for (int i = 0; i < 200; ++i) {
    kept.push_back(std::string("ab") + static_cast<char>(32 + i % 90) +
                   static_cast<char>(33 + i / 90) + "yz");
  }
  std::vector<std::string_view> names(kept.begin(), kept.end());
  const ShortNameTable table(names.data(), names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(static_cast<int>(i), table.Find(names[i])) << names[i];
  }
  EXPECT_EQ(-1, table.Find("abzzyz"));
}

}  // namespace
