// Entity lookup and the replacement of the entities of a text.
#include <string>

#include <gtest/gtest.h>

#include "render/entity_table.h"
#include "render/render.h"

namespace {

// Entities added to the built-in five for the rows that need them.
void AddExtraEntities() {
  // A numeric name with its own entry. "&#060;" still finds it with one leading zero dropped,
  // while "&#0060;" with two zeros stays as written.
  AddEntity("&#60;", "<");
  // Also found as "&65;" without the hash; both occurrences in that row are replaced.
  AddEntity("&#65;", "A");
  // The replacement is itself an entity name, so "(&x;)" becoming "(&lt;)" shows a replacement is
  // not decoded again.
  AddEntity("&x;", "&lt;");
  AddEntity("&bcdefghijklmnop;", "P");   // 16 characters before ";"
  AddEntity("&abcdefghijklmnop;", "Q");  // 17 characters before ";"
  // A name holding a non-letter. "&a-b &a-b;" gives "D D;", so the retry without ";" reaches past
  // the "-" and replaces later occurrences too.
  AddEntity("&a-b;", "D");
}

struct DecodeCase {
  const char* Name;
  bool Extra;  // with AddExtraEntities
  std::string Text;
  std::string Expected;
};

// Traced rules: "&lt x &lt; y" gives "< x <; y", because once "&lt" matches without ";", every
// later "&lt" is replaced and the second ";" is left behind. The prefix match reads at most 16
// letters: "&bcdefghijklmnopX" finds the 16-letter name, but the 17-letter one is found only
// before ";" or a blank.
const DecodeCase kCases[] = {
    // Whole entities.
    {"TwoEntities", false, "a &lt; b &amp; c", "a < b & c"},
    {"AllFiveBuiltIn", false, "&lt;&gt;&quot;&amp;&copy;", "<>\"&(c)"},
    {"UnknownNameStays", false, "&nbsp;", "&nbsp;"},
    {"NumericWithoutEntryStays", false, "&#169;", "&#169;"},
    {"NamesAreCaseSensitive", false, "&LT;", "&LT;"},
    {"ReplacementNotDecodedAgain", false, "&amp;lt;", "&lt;"},
    {"ReplacementHoldingEntityStays", true, "(&x;)", "(&lt;)"},
    {"ThreeCharactersUnchanged", false, "&lt", "&lt"},
    {"FourCharacters", false, "&gt;", ">"},
    {"EmptyText", false, "", ""},
    {"NoAmpersand", false, "plain text", "plain text"},
    {"DoubledAmpersand", false, "x&&lt;", "x&<"},
    {"OnlyAmpersandsAndSemicolons", false, "&&;;&;&", "&&;;&;&"},

    // Without ";": every occurrence goes.
    {"MissingSemicolonReplacesAll", false, "&lt x &lt; y", "< x <; y"},
    {"MissingSemicolonAtEnd", false, "a &amp", "a &"},
    {"NonLetterNameWithoutSemicolon", true, "&a-b &a-b;", "D D;"},

    // Numeric forms.
    {"LeadingZeroDropped", true, "&#060;", "<"},
    {"OnlyOneZeroDropped", true, "&#0060;", "&#0060;"},
    {"NumberWithoutHash", true, "&65; and &65;", "A and A"},

    // Prefix match.
    {"PrefixAmp", false, "&ampx", "&x"},
    {"PrefixCopy", false, "&copyx", "(c)x"},
    {"PrefixReplacesLaterOccurrences", false, "&ltx &lt;", "<x <;"},
    {"PrefixStopsAtOtherCharacter", false, "&co-py", "&co-py"},
    {"PrefixOfSixteen", true, "&bcdefghijklmnopX", "PX"},
    {"PrefixOfSeventeenTooLong", true, "&abcdefghijklmnopX",
     "&abcdefghijklmnopX"},
    {"SeventeenWithSemicolonFound", true, "&abcdefghijklmnop;", "Q"},
    {"SeventeenBeforeBlankFound", true, "&abcdefghijklmnop x", "Q x"},
};

class DecodeEntitiesTest : public ::testing::TestWithParam<DecodeCase> {
 protected:
  // AddExtraEntities changes the process-wide table, so the built-in five are put back for later
  // tests.
  void TearDown() override { UseBuiltInEntities(); }
};

TEST_P(DecodeEntitiesTest, Decodes) {
  const DecodeCase& c = GetParam();
  // The table is reset at the start too, so a row never depends on the rows before it.
  UseBuiltInEntities();
  if (c.Extra) AddExtraEntities();
  EXPECT_EQ(c.Expected, DecodeEntities(c.Text));
}

INSTANTIATE_TEST_SUITE_P(Texts, DecodeEntitiesTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                           return std::string(info.param.Name);
                         });

// A long run of ampersands and unfinished entities is decoded in one pass;
// the result shows every position was looked at.
TEST(DecodeEntitiesLongTextTest, ManyUnfinishedEntities) {
  UseBuiltInEntities();
  std::string text;
  std::string expected;
  // Each "&lt" without ";" becomes "<". The final " &" checks that a lone ampersand at the very
  // end stays as written.
  for (int i = 0; i < 20000; ++i) {
    text += "&lt";
    expected += "<";
  }
  text += " &";
  expected += " &";
  EXPECT_EQ(expected, DecodeEntities(text));
  // 50000 ampersands with no name after any of them all come back unchanged.
  EXPECT_EQ(std::string(50000, '&'), DecodeEntities(std::string(50000, '&')));
}

// ---------------------------------------------------------------------------
// FindEntity.

TEST(FindEntityTest, FirstPairWinsAndBlanksAreTrimmed) {
  // Starts from an empty table, so EntityCount counts only the five entries added here.
  ClearEntities();
  AddEntity("&x;", "one");
  // The duplicate is still stored, making the count 5, but the lookup returns the first pair's
  // text.
  AddEntity("&x;", "two");
  // Trailing blanks are trimmed, so "ab  " comes back as "ab". An all-blank or empty replacement
  // comes back as a single blank.
  AddEntity("&y;", "ab  ");
  AddEntity("&z;", "   ");
  AddEntity("&e;", "");
  EXPECT_EQ(5, EntityCount());
  struct Row {
    const char* Name;
    bool Found;
    const char* Replacement;
  };
  const Row rows[] = {
      {"&x;", true, "one"}, {"&y;", true, "ab"}, {"&z;", true, " "},
      {"&e;", true, " "},   {"&lt;", false, "-"}, {"&x", false, "-"},
  };
  for (const Row& row : rows) {
    // Preset to "-", so the rows expecting a miss can show that FindEntity leaves the output
    // alone.
    std::string replacement = "-";
    EXPECT_EQ(row.Found, FindEntity(row.Name, &replacement)) << row.Name;
    EXPECT_EQ(row.Replacement, replacement) << row.Name;
  }
  // Replaces this test's entries with the built-in five, which include "&copy;"; the count is 5
  // again.
  UseBuiltInEntities();
  std::string replacement;
  EXPECT_TRUE(FindEntity("&copy;", &replacement));
  EXPECT_EQ("(c)", replacement);
  EXPECT_EQ(5, EntityCount());
}

}  // namespace
