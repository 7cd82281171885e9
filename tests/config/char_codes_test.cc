/*
 * Checks DecodeCharCodes against a table of inputs and the text each must decode to, running one
 * parameterised test per case: hexadecimal pairs after &H, three-digit decimal codes after a
 * backslash, and the words that stand for the empty text.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/config.h"

namespace {

// The name becomes the gtest test name, so it may hold only letters, digits and underscores.
struct CodeCase {
  const char* name;
  std::string text;
  std::string decoded;
};

class DecodeCharCodesTest : public testing::TestWithParam<CodeCase> {};

TEST_P(DecodeCharCodesTest, Decodes) {
  EXPECT_EQ(GetParam().decoded, DecodeCharCodes(GetParam().text));
}

// Each entry here becomes its own test, and a name used twice makes the instantiation fail.
const CodeCase kCodeCases[] = {
    // Hexadecimal pairs.
    {"HexEquals", "&H3D", "="},
    {"LowerCaseIntroducer", "&h3d", "="},
    {"PairsFollowEachOther", "&H4142", "AB"},
    {"BlankEndsRunAndIsDropped", "&H41 X", "AX"},
    {"HexBlankIsKept", "&H20", " "},
    {"NonHexEndsRunAndStays", "&H41X", "AX"},
    {"LoneDigitAtEndIsText", "&H4", "4"},
    {"LetterBeforeIntroducer", "A&HB", "AB"},
    {"HighByte", "&HC4", std::string(1, '\xC4')},
    {"LowerCaseHexDigits", "&Hc4", std::string(1, '\xC4')},
    {"BlankOutsideRunStays", "A B", "A B"},
    // Decimal codes.
    {"DecimalEquals", "\\061", "="},
    {"TwoDigitsAreNoCode", "\\65", "\\65"},
    {"FourthDigitIsText", "\\0651", "A1"},
    {"TwoDecimalCodes", "\\196\\196", std::string(2, '\xC4')},
    {"NullByte", "\\000", std::string(1, '\0')},
    {"DecimalInsideHexRun", "&H41\\066", "AB"},
    {"DecimalKeepsHexModeOn", "&H\\06542", "AB"},
    // A decimal code above 255 names no byte and stays as text.
    {"DecimalAbove255StaysText", "\\256", "\\256"},
    {"DecimalAbove255EndsHexRun", "&H41\\300", "A\\300"},
    // Words for the empty text.
    {"NoneLowerCase", "none", ""},
    {"NullUpperCase", "NULL", ""},
    {"ParenthesisedNone", "(None)", ""},
    {"ParenthesisedNull", "(NULL)", ""},
    {"NoneWithDigitStays", "NONE1", "NONE1"},
    {"HexSpelledNone", "&H4E4F4E45", ""},
    {"EmptyText", "", ""},
    {"CaseOfPlainLettersKept", "aBc", "aBc"},
};

INSTANTIATE_TEST_SUITE_P(
    Table, DecodeCharCodesTest, testing::ValuesIn(kCodeCases),
    [](const testing::TestParamInfo<CodeCase>& info) {
      // The name is returned as a std::string because the name generator must return one, and
      // gtest appends it to Table/DecodeCharCodesTest.Decodes.
      return std::string(info.param.name);
    });

}  // namespace
