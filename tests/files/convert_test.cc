// Output names and the size field of the per-file driver.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "config/config.h"
#include "files/files.h"
#include "platform/platform.h"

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

// Settings are global. Defaults are set before, so values from earlier tests do not change the
// name, and again after, so this row's extension, copy path and output spec do not reach later
// tests.
TEST_P(OutputNameTest, Names) {
  const NameCase& c = GetParam();
  SetDefaultSettings();
  Settings().OutputExtension = c.Extension;
  Settings().CopyPath = c.CopyPath;
  Settings().OutputSpec = c.OutputSpec;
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

// Worked rows: only a dot in the file part counts, so "C:\MY.DIR\PAGE" becomes "PAGE.OUT". A given
// name without an extension ends in a dot ("RESULT" becomes "RESULT."). A given name is cut to
// eight plus three characters ("LONGERNAME.TEXT" becomes "LONGERNA.TEX"). A given name with a
// directory ignores CopyPath. "CON:" and "LPT1:" pass through unchanged.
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

// Sizes are right-aligned in ten columns, with a comma before every group of three digits: 1000
// becomes "     1,000". A number wider than the field is not cut: 123456789 gives eleven
// characters.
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

namespace {

// Runs ConvertFile at 10:20:30 and gives its console text.
std::string ConvertAndCapture(const std::string& path, bool* result) {
  // Only the fields set here are given values, and the hour, minute and second are what begin each
  // expected header line ("10:20:30:"). The pointer to this local is cleared before return, so no
  // later test sees the clock after fixed is gone.
  ClockReading fixed;
  fixed.Year = 2026;
  fixed.Hour = 10;
  fixed.Minute = 20;
  fixed.Second = 30;
  SetTestClock(&fixed);
  testing::internal::CaptureStdout();
  *result = ConvertFile(path);
  // Flushed before the capture stops, so text the console still holds is part of the compared
  // string.
  ConsoleFlush();
  std::string console = testing::internal::GetCapturedStdout();
  SetTestClock(nullptr);
  return console;
}

// A missing input still prints its header line, with each name padded to 12 columns and joined by
// " --> ", then the note. ConvertFile returns true, FilesConverted is unchanged, and EscAborted
// stays false. Color is off so the captured text holds only the plain characters.
TEST(ConvertFileTest, MissingInputIsNotedAndNotCounted) {
  SetDefaultSettings();
  Settings().UseColor = false;
  int before = FilesConverted;
  bool result = false;
  EXPECT_EQ(
      "10:20:30: KXNOSUCH.HTM --> KXNOSUCH.OUT\n"
      "  Could not open input file.  Skipping.\n",
      ConvertAndCapture("C:\\KXNONE\\KXNOSUCH.HTM", &result));
  EXPECT_TRUE(result);
  EXPECT_EQ(before, FilesConverted);
  EXPECT_FALSE(EscAborted);
}

// A file that already has the output extension is passed over with no console text, and the result
// is still true.
TEST(ConvertFileTest, OutputExtensionSkippedSilently) {
  SetDefaultSettings();
  bool result = false;
  EXPECT_EQ("", ConvertAndCapture("C:\\KXNONE\\A.OUT", &result));
  EXPECT_TRUE(result);
}

// The header pads both names to 12 columns: "A.out" plus seven blanks, and "A.OUT" plus seven
// blanks.
TEST(ConvertFileTest, ExtensionComparedWithCase) {
  SetDefaultSettings();
  bool result = false;
  // ".out" is not ".OUT": the file is taken (and found missing).
  EXPECT_EQ(
      "10:20:30: A.out        --> A.OUT       \n"
      "  Could not open input file.  Skipping.\n",
      ConvertAndCapture("C:\\KXNONE\\A.out", &result));
  EXPECT_TRUE(result);
}

// With an empty output extension even A.HTM is skipped silently. Defaults are restored afterwards
// so later tests get ".OUT" back.
TEST(ConvertFileTest, EmptyExtensionSkipsEveryFile) {
  SetDefaultSettings();
  Settings().OutputExtension = "";
  bool result = false;
  EXPECT_EQ("", ConvertAndCapture("C:\\KXNONE\\A.HTM", &result));
  EXPECT_TRUE(result);
  SetDefaultSettings();
}

// An input path equal to LogFile is skipped with no console text.
TEST(ConvertFileTest, LogFileSkippedSilently) {
  SetDefaultSettings();
  Settings().LogFile = "C:\\KXNONE\\RUN.LOG";
  bool result = false;
  EXPECT_EQ("", ConvertAndCapture("C:\\KXNONE\\RUN.LOG", &result));
  EXPECT_TRUE(result);
  SetDefaultSettings();
}

}  // namespace
