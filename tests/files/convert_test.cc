// Output names and the size field of the per-file driver.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "config/config.h"
#include "files/files.h"

namespace {

struct NameCase {
  const char* Name;
  std::string Extension;
  std::string CopyPath;    // UnsetMarker: beside the input
  std::string OutputSpec;
  std::string Path;
  std::string Expected;
};

class OutputNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(OutputNameTest, Names) {
  const NameCase& c = GetParam();
  SetDefaultSettings();
  Settings.OutputExtension = c.Extension;
  Settings.CopyPath = c.CopyPath;
  Settings.OutputSpec = c.OutputSpec;
  EXPECT_EQ(c.Expected, OutputNameFor(c.Path));
  SetDefaultSettings();
}

// The directories named here do not exist, so that completing a name never
// finds a directory of that name.
const NameCase kNameCases[] = {
    // Default names: the extension is replaced or added.
    {"ExtensionReplaced", ".OUT", UnsetMarker, "", "C:\\KXNONE\\INDEX.HTM",
     "C:\\KXNONE\\INDEX.OUT"},
    {"NoExtensionGetsOne", ".OUT", UnsetMarker, "", "C:\\KXNONE\\README",
     "C:\\KXNONE\\README.OUT"},
    {"DotInDirectoryNameOnly", ".OUT", UnsetMarker, "", "C:\\MY.DIR\\PAGE",
     "C:\\MY.DIR\\PAGE.OUT"},
    {"TrailingDotReplaced", ".OUT", UnsetMarker, "", "C:\\KXNONE\\INDEX.",
     "C:\\KXNONE\\INDEX.OUT"},
    {"OtherExtension", ".TXT", UnsetMarker, "", "C:\\KXNONE\\INDEX.HTM",
     "C:\\KXNONE\\INDEX.TXT"},
    {"CopyDirectory", ".OUT", "C:\\KXOUT\\", "", "C:\\KXWEB\\INDEX.HTM",
     "C:\\KXOUT\\INDEX.OUT"},
    {"CopyDirectoryNoExtension", ".OUT", "C:\\KXOUT\\", "", "C:\\KXWEB\\A",
     "C:\\KXOUT\\A.OUT"},
    // A given output name.
    {"GivenNameBesideInput", ".OUT", UnsetMarker, "RESULT.TXT",
     "C:\\KXNONE\\INDEX.HTM", "C:\\KXNONE\\RESULT.TXT"},
    {"GivenNameWithoutExtensionEndsInDot", ".OUT", UnsetMarker, "RESULT",
     "C:\\KXNONE\\INDEX.HTM", "C:\\KXNONE\\RESULT."},
    {"GivenNameCutToEightPlusThree", ".OUT", UnsetMarker, "LONGERNAME.TEXT",
     "C:\\KXNONE\\INDEX.HTM", "C:\\KXNONE\\LONGERNA.TEX"},
    {"GivenNameInCopyDirectory", ".OUT", "C:\\KXOUT\\", "RESULT.TXT",
     "C:\\KXWEB\\INDEX.HTM", "C:\\KXOUT\\RESULT.TXT"},
    {"GivenPathUsedAsItStands", ".OUT", "C:\\KXOUT\\", "C:\\KXELSE\\R.TXT",
     "C:\\KXWEB\\INDEX.HTM", "C:\\KXELSE\\R.TXT"},
    {"GivenPathCompleted", ".OUT", UnsetMarker, "C:\\KXELSE\\R",
     "C:\\KXWEB\\INDEX.HTM", "C:\\KXELSE\\R."},
    {"ConsoleDevice", ".OUT", UnsetMarker, "CON:", "C:\\KXWEB\\INDEX.HTM",
     "CON:"},
    {"PrinterDevice", ".OUT", UnsetMarker, "LPT1:", "C:\\KXWEB\\INDEX.HTM",
     "LPT1:"},
};

INSTANTIATE_TEST_SUITE_P(
    Names, OutputNameTest, testing::ValuesIn(kNameCases),
    [](const testing::TestParamInfo<NameCase>& info) {
      return std::string(info.param.Name);
    });

struct SizeCase {
  const char* Name;
  int64_t Size;
  const char* Expected;
};

class FileSizeFieldTest : public testing::TestWithParam<SizeCase> {};

TEST_P(FileSizeFieldTest, Formats) {
  EXPECT_EQ(GetParam().Expected, FileSizeField(GetParam().Size));
}

const SizeCase kSizeCases[] = {
    {"Zero", 0, "         0"},
    {"ThreeDigits", 999, "       999"},
    {"FirstComma", 1000, "     1,000"},
    {"FiveDigits", 12345, "    12,345"},
    {"SixDigits", 123456, "   123,456"},
    {"TwoCommas", 1234567, " 1,234,567"},
    {"FillsTheField", 12345678, "12,345,678"},
    {"WiderThanTheField", 123456789, "123,456,789"},
};

INSTANTIATE_TEST_SUITE_P(
    Sizes, FileSizeFieldTest, testing::ValuesIn(kSizeCases),
    [](const testing::TestParamInfo<SizeCase>& info) {
      return std::string(info.param.Name);
    });

}  // namespace
