/*
 * Checks NumberOfText against a table of texts and the int each must give. The cases cover decimal
 * text with sign, fraction and exponent, &H hexadecimal and &O octal text, and clamping to
 * -32768..32767.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/config.h"

namespace {

struct NumberCase {
  const char* name;
  const char* text;
  int value;
};

class NumberOfTextTest : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberOfTextTest, Reads) {
  EXPECT_EQ(GetParam().value, NumberOfText(GetParam().text));
}

// For example, "&H48" is 4*16 + 8 = 72 and "&O17" is 8 + 7 = 15, and a digit 8 ends octal text, so
// "&O78" reads 7. Halves go to the even neighbour, so 36.5 gives 36 and 37.5 gives 38, and D works
// as an exponent letter like E.
const NumberCase kNumberCases[] = {
    // Decimal literals.
    {"Digits", "72", 72},
    {"StopsAtLetter", "72X", 72},
    {"NoNumber", "X", 0},
    {"Empty", "", 0},
    {"Negative", "-5", -5},
    {"PlusSign", "+7", 7},
    {"SignAlone", "-", 0},
    {"DoubleSign", "--5", 0},
    {"TrailingSign", "7-", 7},
    {"LeadingBlanks", "  12", 12},
    // Fractions round half to even.
    {"HalfDownToEven", "36.5", 36},
    {"HalfUpToEven", "37.5", 38},
    {"TwoAndAHalf", "2.5", 2},
    {"NegativeHalf", "-2.5", -2},
    {"AboveHalf", "0.51", 1},
    {"FractionOnly", ".5", 0},
    {"DotAlone", ".", 0},
    // Exponents.
    {"Exponent", "1E2", 100},
    {"FractionWithExponent", "1.5E1", 15},
    {"DoubleExponentLetter", "1.5D1", 15},
    {"ExponentWithoutDigits", "72E", 72},
    {"NegativeExponent", "250E-1", 25},
    {"TinyNumber", "1E-400", 0},
    // Hexadecimal and octal.
    {"Hex", "&H48", 72},
    {"HexLowerCase", "&h1f", 31},
    {"HexWithoutDigits", "&H", 0},
    {"Octal", "&O17", 15},
    {"OctalStopsAtEight", "&O78", 7},
    {"OctalWithoutDigits", "&O8", 0},
    // Clamped to the 16-bit range.
    {"Largest", "32767", 32767},
    {"AboveLargest", "40000", 32767},
    {"Smallest", "-32768", -32768},
    {"BelowSmallest", "-40000", -32768},
    {"HugeExponent", "1E99", 32767},
    {"BeyondDouble", "1E999", 32767},
    {"LongDigitRun", "99999999999999999999", 32767},
    {"HexAboveLargest", "&HFFFF", 32767},
    {"LongHexRun", "&HFFFFFFFFFFFFFFFFFFFF", 32767},
};

INSTANTIATE_TEST_SUITE_P(
    Table, NumberOfTextTest, testing::ValuesIn(kNumberCases),
    [](const testing::TestParamInfo<NumberCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
