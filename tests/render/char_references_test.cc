// The character references of /UTF8: HTML5 named references behind the
// entity table, with the table's ";" retry and prefix rules, and numeric
// references.
#include <string>

#include <gtest/gtest.h>

#include "config/config.h"
#include "render/entity_table.h"
#include "render/html5_entities.h"
#include "render/render.h"

namespace {

// The bytes that every reference naming no character is expected to decode to. The Zero,
// Surrogate, out-of-range, undefined Windows-1252 and control rows below all share it.
const std::string kFffd = "\xEF\xBF\xBD";
// The expected result of &eacute; and of its decimal and hex forms, so the named and numeric paths
// are checked against the same bytes.
const std::string kEAcute = "\xC3\xA9";

// One row of the parameterised decode test. Name becomes the gtest case name, so each row's Name
// must be unique and usable as an identifier.
struct ReferenceCase {
  const char* Name;
  // Copied into Settings().Utf8 just before decoding. With it false, the rows expect HTML5 names
  // and numbers that are not in the table to stay as written.
  bool Utf8;  // /UTF8 on
  std::string Text;
  std::string Expected;
};

// The rows lean on the fixture's table. "&copy; &lt;" decoding to "(c) <" shows the built-in table
// answers before the HTML5 list. "&ampx" giving "&x" shows the prefix rule also asks the table
// first.
const ReferenceCase kCases[] = {
    // HTML5 names behind the built-in table.
    {"Html5Name", true, "caf&eacute;", "caf" + kEAcute},
    {"Html5NameOff", false, "caf&eacute;", "caf&eacute;"},
    {"Ellipsis", true, "wait&hellip;", "wait\xE2\x80\xA6"},
    {"Nbsp", true, "a&nbsp;b", "a\xC2\xA0" "b"},
    {"LongestName", true, "&CounterClockwiseContourIntegral;", "\xE2\x88\xB3"},
    {"TwoCodePoints", true, "&NotEqualTilde;", "\xE2\x89\x82\xCC\xB8"},
    {"TableFirst", true, "&copy; &lt;", "(c) <"},
    {"TabIsBlank", true, "a&Tab;b", "a b"},
    {"CaseMatters", true, "&EACUTE;", "&EACUTE;"},
    {"LongerNameThanTablePrefix", true, "&ltimes;", "\xE2\x8B\x89"},

    // The ";" retry and the prefix rule reach the HTML5 list too.
    {"RetryBeforeBlank", true, "&eacute x", kEAcute + " x"},
    {"RetryReplacesLaterOccurrences", true, "&eacute x &eacute;",
     kEAcute + " x " + kEAcute + ";"},
    {"RetryAsksTableFirst", true, "&copy x", "(c) x"},
    {"PrefixNot", true, "&notit;", "\xC2\xACit;"},
    {"PrefixShortestName", true, "&interest", "\xE2\x88\x88terest"},
    {"PrefixTableFirst", true, "&ampx", "&x"},

    // Decimal and hexadecimal references.
    {"Decimal", true, "&#233;", kEAcute},
    {"DecimalOff", false, "&#233;", "&#233;"},
    {"HexLower", true, "&#xe9;", kEAcute},
    {"HexUpperX", true, "&#XE9;", kEAcute},
    {"FourBytes", true, "&#x1F600;", "\xF0\x9F\x98\x80"},
    {"LastCodePoint", true, "&#x10FFFF;", "\xF4\x8F\xBF\xBF"},
    {"LeadingZeros", true, "&#0000065;", "A"},
    {"MissingSemicolonBeforeLetter", true, "&#65x", "Ax"},
    {"MissingSemicolonBeforeBlank", true, "&#65 b", "A b"},
    {"MissingSemicolonAtEnd", true, "x &#66", "x B"},
    {"HexEndsAtNonHexLetter", true, "&#x41g;", "Ag;"},
    {"EachReferenceReadWhereItStands", true, "&#65 &#650;", "A \xCA\x8A"},
    {"NoDigits", true, "&#; &#x; &#xg", "&#; &#x; &#xg"},
    {"TableEntryForNumberFirst", true, "&#60; &#060;", "< <"},
    {"NumberWithoutHashNotNumeric", true, "&65; x", "&65; x"},

    // Numbers that are no characters.
    {"Zero", true, "&#0;", kFffd},
    {"Surrogate", true, "&#xD800;", kFffd},
    {"LastSurrogate", true, "&#57343;", kFffd},
    {"AboveLastCodePoint", true, "&#x110000;", kFffd},
    {"ThirtyDigits", true, "&#" + std::string(30, '9') + ";", kFffd},
    {"ThirtyHexDigits", true, "&#x" + std::string(30, 'F') + ";", kFffd},
    {"ThirtyZerosThenNumber", true, "&#" + std::string(30, '0') + "65;", "A"},
    {"Windows1252Euro", true, "&#128;", "\xE2\x82\xAC"},
    {"Windows1252Last", true, "&#159;", "\xC5\xB8"},
    {"Windows1252Undefined", true, "&#x81;&#x8D;&#x8F;&#x90;&#x9D;",
     kFffd + kFffd + kFffd + kFffd + kFffd},
    {"LatinOne", true, "&#160;&#255;", "\xC2\xA0\xC3\xBF"},
    {"WhitespaceControlsAreBlanks", true, "a&#9;&#10;&#12;&#13;b", "a    b"},
    {"OtherControls", true, "&#1;&#2;&#27;&#127;",
     kFffd + kFffd + kFffd + kFffd},
};

// Settings and the entity table are process-wide. SetUp and TearDown therefore put both back, so
// one row's Utf8 flag or added entry cannot reach a later row or another test in the binary.
class CharReferenceTest : public ::testing::TestWithParam<ReferenceCase> {
 protected:
  void SetUp() override {
    // Assigning a default-constructed record resets every setting, Utf8 included, before the row
    // sets its own value.
    Settings() = SettingsRecord();
    UseBuiltInEntities();
    // A numeric name with a table entry. TableEntryForNumberFirst shows that both "&#60;" and
    // "&#060;" give "<" while this entry is present.
    AddEntity("&#60;", "<");
  }
  // Undoes the AddEntity from SetUp and any settings a row changed, so tests that run afterwards
  // see the built-in five entries.
  void TearDown() override {
    UseBuiltInEntities();
    Settings() = SettingsRecord();
  }
};

// Each row changes only the Utf8 flag; everything else comes from SetUp.
TEST_P(CharReferenceTest, Decodes) {
  Settings().Utf8 = GetParam().Utf8;
  EXPECT_EQ(GetParam().Expected, DecodeEntities(GetParam().Text));
}

// The generator turns each row's Name into the test name, for example
// Texts/CharReferenceTest.Decodes/Html5Name.
INSTANTIATE_TEST_SUITE_P(Texts, CharReferenceTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                           return std::string(info.param.Name);
                         });

// ---------------------------------------------------------------------------
// The HTML5 list itself.

struct Html5Case {
  const char* Name;
  std::string Entity;
  // The lookup is only expected to write this field on a hit. A miss must leave the "(none)" seed
  // in place.
  std::string Expected;  // "(none)" when the list does not hold it
};

// EmbeddedNul is built with an explicit length of 6, so the NUL and the ";" after it stay part of
// the looked-up text. The row expects no match at all.
const Html5Case kHtml5Cases[] = {
    {"FirstName", "&AElig", "\xC3\x86"},
    {"LastName", "&zwnj;", "\xE2\x80\x8C"},
    {"WithSemicolon", "&copy;", "\xC2\xA9"},
    {"LegacyWithoutSemicolon", "&copy", "\xC2\xA9"},
    {"NoLegacyForm", "&hellip", "(none)"},
    {"Unknown", "&nosuch;", "(none)"},
    {"AmpersandOnly", "&", "(none)"},
    {"NoAmpersand", "copy;", "(none)"},
    {"EmbeddedNul", std::string("&amp\0;", 6), "(none)"},
    {"PrefixOfName", "&cop", "(none)"},
};

class Html5ListTest : public ::testing::TestWithParam<Html5Case> {};

TEST_P(Html5ListTest, FindsText) {
  // Pre-filled so that rows expecting a miss can check the output is untouched. The returned bool
  // is not checked here.
  std::string text = "(none)";
  FindHtml5Entity(GetParam().Entity, &text);
  EXPECT_EQ(GetParam().Expected, text);
}

INSTANTIATE_TEST_SUITE_P(Names, Html5ListTest, ::testing::ValuesIn(kHtml5Cases),
                         [](const auto& info) {
                           return std::string(info.param.Name);
                         });

// The binary search finds every name of the generated list, which holds
// each name once and in byte order.
TEST(Html5ListOrderTest, EveryNameFound) {
  // Walks the generated array once, checking the order against the previous name and the lookup of
  // the current name in the same pass.
  for (size_t i = 0; i < Html5EntityCount; ++i) {
    const Html5Entity& entity = Html5Entities[i];
    if (i > 0) {
      // Strict less-than on std::string compares bytes, so both a duplicate and an out-of-order
      // name fail here. The streamed index points to the entry.
      EXPECT_LT(std::string(Html5Entities[i - 1].Name), entity.Name) << i;
    }
    std::string text;
    // Entries hold their names without the leading "&", so one is prepended. The AmpersandOnly and
    // NoAmpersand rows show the lookup needs it.
    EXPECT_TRUE(FindHtml5Entity(std::string("&") + entity.Name, &text))
        << entity.Name;
    EXPECT_EQ(entity.Text, text) << entity.Name;
  }
}

}  // namespace
