/*
 * Checks the three-line option summary that OptionSummary builds from the shared Settings()
 * record. Each test calls SetSummaryDefaults, changes fields, then compares the whole text or one
 * line of it; the reference tests cut at the first "\n", and the path tests find the third line by
 * searching for the default second line, so they need every second-line field left at its default.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/config.h"

namespace {

// Adding sizeof minus one, the length without the closing NUL, to the offset where this text is
// found gives the start of the third line.
const char kDefaultSecondLine[] =
    "         /EXT=.OUT /INDENT /INPUT /-SPACES /TABLE /-WARNINGS /-ALL \n";

// The settings of a run with no options, the input A.HTM and the current
// directory C:\WORK, as they stand when the summary is printed.
void SetSummaryDefaults() {
  SetDefaultSettings();
  Settings().InputSpec = "A.HTM";
  Settings().InputPath = "C:\\WORK\\";
}

TEST(OptionSummary, NoOptions) {
  SetSummaryDefaults();
  EXPECT_EQ(
      "Options: /WIDTH=80 /-FORCE /RULE=- /-RSPACE /A=NONE /IMG=NONE "
      "/MAP=NONE \n"
      "         /EXT=.OUT /INDENT /INPUT /-SPACES /TABLE /-WARNINGS /-ALL \n"
      "         /BORDER=T /BUFF=1 /Cc:\\work\\ /ATTR=-H-S \n",
      OptionSummary());
}

TEST(OptionSummary, EverySwitchTurned) {
  SetSummaryDefaults();
  // Negative widths are printed as given; negative image and map modes switch to the ALT words, so
  // -2 prints /IMGALT=FSITEFN and -3 prints /MAPALT=SITE.
  Settings().Width = -5;
  Settings().Force = true;
  Settings().RuleString = "=-";
  Settings().RuleSpace = true;
  Settings().LinkMode = 4;
  Settings().ImageMode = -2;
  Settings().MapMode = -3;
  Settings().OutputExtension = ".TXT";
  Settings().NoIndent = true;
  Settings().NoInput = true;
  Settings().SqueezeSpaces = false;
  Settings().PlainTables = true;
  Settings().Warnings = true;
  Settings().ConvertAll = true;
  Settings().BorderCode = "DV";
  Settings().BarPadding = 0;
  Settings().AttrSpec = "R";
  EXPECT_EQ(
      "Options: /WIDTH=-5 /FORCE /RULE==- /RSPACE /A=SITEFN "
      "/IMGALT=FSITEFN /MAPALT=SITE \n"
      "         /EXT=.TXT /-INDENT /-INPUT /SPACES /-TABLE /WARNINGS /ALL \n"
      "         /BORDER=DV /BUFF=0 /Cc:\\work\\ /ATTR=R \n",
      OptionSummary());
}

TEST(OptionSummary, TodaysWordsCloseTheThirdLineInOrder) {
  SetSummaryDefaults();
  Settings().LineFeedOnly = true;
  Settings().Utf8 = true;
  const std::string summary = OptionSummary();
  // /UTF8 and /LF follow /ATTR at the end of the third line; the next check shows /HTML5 goes
  // between them.
  EXPECT_EQ("         /BORDER=T /BUFF=1 /Cc:\\work\\ /ATTR=-H-S /UTF8 /LF \n",
            summary.substr(summary.find(kDefaultSecondLine) +
                           sizeof kDefaultSecondLine - 1));
  Settings().Html5 = true;
  EXPECT_NE(std::string::npos,
            OptionSummary().find("/ATTR=-H-S /UTF8 /HTML5 /LF \n"));
}

// ---------------------------------------------------------------------------
// The first line's reference items.

struct ReferenceCase {
  const char* name;
  int linkMode;
  int imageMode;
  int mapMode;
  bool altOnly;
  const char* items;
};

class SummaryReferenceTest : public testing::TestWithParam<ReferenceCase> {};

TEST_P(SummaryReferenceTest, FirstLine) {
  SetSummaryDefaults();
  Settings().LinkMode = GetParam().linkMode;
  Settings().ImageMode = GetParam().imageMode;
  Settings().MapMode = GetParam().mapMode;
  Settings().AltOnly = GetParam().altOnly;
  const std::string summary = OptionSummary();
  const std::string head = "Options: /WIDTH=80 /-FORCE /RULE=- /-RSPACE ";
  EXPECT_EQ(head + GetParam().items + "\n", summary.substr(0, summary.find('\n') + 1));
}

// Mode 0 prints SYMBOL and -10 prints NONE. An image mode of -5 prints no image item at all, and
// AltOnly replaces both the image and the map item with /ALTONLY.
const ReferenceCase kReferenceCases[] = {
    {"FullSites", 1, 1, 1, false, "/A=FSITE /IMG=FSITE /MAP=FSITE "},
    {"FullSiteNotes", 2, 2, 2, false, "/A=FSITEFN /IMG=FSITEFN /MAP=FSITEFN "},
    {"Sites", 3, 3, 3, false, "/A=SITE /IMG=SITE /MAP=SITE "},
    {"SiteNotes", 4, 4, 4, false, "/A=SITEFN /IMG=SITEFN /MAP=SITEFN "},
    {"Symbols", 0, 0, -10, false, "/A=SYMBOL /IMG=SYMBOL /MAP=NONE "},
    {"AltFullSites", -10, -1, -1, false,
     "/A=NONE /IMGALT=FSITE /MAPALT=FSITE "},
    {"AltSiteNotes", -10, -4, -4, false,
     "/A=NONE /IMGALT=SITEFN /MAPALT=SITEFN "},
    {"AltSymbolHasNoItem", -10, -5, -10, false, "/A=NONE /MAP=NONE "},
    {"AltOnlyReplacesImageAndMap", 3, 1, 1, true, "/A=SITE /ALTONLY "},
};

INSTANTIATE_TEST_SUITE_P(
    Table, SummaryReferenceTest, testing::ValuesIn(kReferenceCases),
    [](const testing::TestParamInfo<ReferenceCase>& info) {
      return std::string(info.param.name);
    });

// ---------------------------------------------------------------------------
// The third line's paths.

struct PathCase {
  const char* name;
  const char* inputSpec;
  const char* outputSpec;
  // A std::string so it can hold UnsetMarker, a single NUL character that a C string would read as
  // empty.
  std::string copyPath;
  const char* thirdLine;
};

class SummaryPathTest : public testing::TestWithParam<PathCase> {};

TEST_P(SummaryPathTest, ThirdLine) {
  SetSummaryDefaults();
  Settings().InputSpec = GetParam().inputSpec;
  Settings().OutputSpec = GetParam().outputSpec;
  Settings().CopyPath = GetParam().copyPath;
  const std::string summary = OptionSummary();
  const size_t second = summary.find(kDefaultSecondLine);
  // Stops here when the second line has changed, since there is then no offset to cut at.
  ASSERT_NE(std::string::npos, second);
  EXPECT_EQ(GetParam().thirdLine,
            summary.substr(second + sizeof kDefaultSecondLine - 1));
}

// /COPY= is shown only when CopyPath is set and the output spec has no path of its own; a drive as
// in "D:B.OUT" counts as a path, a bare name does not.
const PathCase kPathCases[] = {
    {"InputWithDriveHidesInputPath", "C:\\WEB\\A.HTM", "", UnsetMarker,
     "         /BORDER=T /BUFF=1 /ATTR=-H-S \n"},
    {"InputWithDirectoryHidesInputPath", "WEB\\A.HTM", "", UnsetMarker,
     "         /BORDER=T /BUFF=1 /ATTR=-H-S \n"},
    {"CopyPathShown", "A.HTM", "", "C:\\WORK\\OUT\\",
     "         /BORDER=T /BUFF=1 /Cc:\\work\\ /COPY=C:\\WORK\\OUT\\ "
     "/ATTR=-H-S \n"},
    {"OutputWithPathHidesCopyPath", "A.HTM", "D:B.OUT", "C:\\WORK\\OUT\\",
     "         /BORDER=T /BUFF=1 /Cc:\\work\\ /ATTR=-H-S \n"},
    {"OutputWithoutPathKeepsCopyPath", "A.HTM", "B.OUT", "C:\\OUT\\",
     "         /BORDER=T /BUFF=1 /Cc:\\work\\ /COPY=C:\\OUT\\ /ATTR=-H-S \n"},
};

INSTANTIATE_TEST_SUITE_P(
    Table, SummaryPathTest, testing::ValuesIn(kPathCases),
    [](const testing::TestParamInfo<PathCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
