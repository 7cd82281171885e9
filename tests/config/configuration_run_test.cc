// The configuration run as a whole: gathering the option text from the init
// file, the environment and the command line, and the final steps after the
// words.  Each case runs in a fresh current directory.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/console_text.h"
#include "config/work_dir.h"
#include "platform/platform.h"

namespace {

// Replaces every "{W}" by name and every "{w}" by name in lower case.
std::string WithWorkDir(std::string text, const std::string& name) {
  std::string lower = name;
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (size_t at = text.find("{W}"); at != std::string::npos;
       at = text.find("{W}", at)) {
    text.replace(at, 3, name);
  }
  for (size_t at = text.find("{w}"); at != std::string::npos;
       at = text.find("{w}", at)) {
    text.replace(at, 3, lower);
  }
  return text;
}

void WriteFile(const char* name, const std::string& text) {
  std::ofstream out(name, std::ios::binary);
  out << text;
}

// Sets the variable, or removes it for nullptr.
void SetVariable(const char* name, const char* value) {
  if (value == nullptr) {
    unsetenv(name);
  } else {
    setenv(name, value, 1);
  }
}

// Hands the arguments to the platform as the program's command line.
void SetArguments(const std::vector<std::string>& arguments) {
  std::vector<std::string> storage = {"kalmotex"};
  storage.insert(storage.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& argument : storage) argv.push_back(argument.data());
  SetCommandLine(static_cast<int>(argv.size()), argv.data());
}

// The variables a case may set; all are removed after every case.
const char* const kCaseVariables[] = {"KALMOTEX", "QX", "KXT"};

void ClearVariables() {
  for (const char* name : kCaseVariables) unsetenv(name);
}

// ---------------------------------------------------------------------------
// Gathering the option text.  KALMOTEX.INI and MY.INI are written into the
// directory when the case gives them text.

const char kThreeSourceInit[] =
    "; settings for tests\n"
    "/WIDTH=50 /RSPACE  ; narrow\n"
    "[OTHER]\n"
    "/FORCE\n"
    "[KALMOTEX]\n"
    "/BUFF=3 /* pad\n"
    "&lt; = <\n";

struct GatherCase {
  const char* name;
  std::vector<std::string> arguments;
  const char* variable;     // KALMOTEX
  const char* chosen;       // QX
  const char* defaultInit;  // text of KALMOTEX.INI, nullptr for none
  const char* otherInit;    // text of MY.INI, nullptr for none
  const char* text;         // the option text returned
  const char* initFile;     // Settings().InitFile afterwards
};

class GatherOptionTextTest : public testing::TestWithParam<GatherCase> {};

TEST_P(GatherOptionTextTest, Gathers) {
  const GatherCase& c = GetParam();
  WorkDir work;
  ASSERT_TRUE(work.Ready());
  if (c.defaultInit != nullptr) WriteFile("KALMOTEX.INI", c.defaultInit);
  if (c.otherInit != nullptr) WriteFile("MY.INI", c.otherInit);
  std::vector<std::string> arguments;
  for (const std::string& argument : c.arguments) {
    arguments.push_back(WithWorkDir(argument, work.DosName()));
  }
  SetArguments(arguments);
  ClearVariables();
  SetVariable("KALMOTEX", c.variable);
  SetVariable("QX", c.chosen);
  SetVariable("KXT", "abc.htm");
  SetDefaultSettings();
  ConsoleText console;
  const std::string text = GatherOptionText("KALMOTEX.INI");
  console.Take();
  ClearVariables();
  SetArguments({});
  EXPECT_EQ(WithWorkDir(c.text, work.DosName()), text);
  EXPECT_EQ(WithWorkDir(c.initFile, work.DosName()), Settings().InitFile);
}

const GatherCase kGatherCases[] = {
    {"ThreeSourcesInOrder", {"/width=70", "%KXT%"}, "/WIDTH,60 /RULE,\"A,B\"",
     nullptr, kThreeSourceInit, nullptr,
     "/WIDTH=50 /RSPACE /BUFF=3  /WIDTH=60 /RULE=\"A,B\" /WIDTH=70 abc.htm",
     "{W}\\KALMOTEX.INI"},
    {"HelpReadsNothing", {"/mono", "/help"}, "/WIDTH,60", nullptr,
     kThreeSourceInit, nullptr, "/MONO /?", ""},
    {"SkipWordSkipsInitFile", {"/-I", "A.HTM"}, nullptr, nullptr,
     kThreeSourceInit, nullptr, "  /-I A.HTM", ""},
    {"VariableChoiceBeatsCommandLine", {"/IKALMOTEX.INI"}, "/IMY.INI",
     nullptr, kThreeSourceInit, "/FORCE\n",
     "/FORCE  /IMY.INI /IKALMOTEX.INI", "{W}\\MY.INI"},
    {"ChosenByQx", {"A.HTM"}, nullptr, "MY.INI", kThreeSourceInit,
     "/FORCE\n", "/FORCE   A.HTM", "{W}\\MY.INI"},
    {"QxSkipWord", {"A.HTM"}, nullptr, "/-I", kThreeSourceInit, nullptr,
     "  A.HTM", ""},
    {"InitFileWithPath", {"/I{W}\\MY.INI"}, nullptr, nullptr, nullptr,
     "/MONO\n", "/MONO   /I{W}\\MY.INI", "{W}\\MY.INI"},
    {"MissingDefaultInitFile", {"A.HTM"}, nullptr, nullptr, nullptr, nullptr,
     "  A.HTM", ""},
    {"MissingNamedInitFile", {"/INOPE.INI"}, nullptr, nullptr, nullptr,
     nullptr, "  /INOPE.INI", ""},
    {"NoExpansionWithEnvOff", {"/-ENV", "%KXT%"}, nullptr, nullptr, nullptr,
     nullptr, "  /-ENV %KXT%", ""},
    {"VariableExpandedInVariable", {}, "/LOG=%KXT%", nullptr, nullptr,
     nullptr, " /LOG=abc.htm", ""},
    {"QuotedArgumentKeepsBlank", {"/RULE=* *"}, nullptr, nullptr, nullptr,
     nullptr, "  \"/RULE=* *\"", ""},
};

INSTANTIATE_TEST_SUITE_P(
    Table, GatherOptionTextTest, testing::ValuesIn(kGatherCases),
    [](const testing::TestParamInfo<GatherCase>& info) {
      return std::string(info.param.name);
    });

TEST(GatherOptionTextDebug, EchoesTheText) {
  WorkDir work;
  ASSERT_TRUE(work.Ready());
  ClearVariables();
  SetArguments({"/debug", "A.HTM"});
  SetDefaultSettings();
  ConsoleText console;
  const std::string text = GatherOptionText("KALMOTEX.INI");
  const std::string printed = console.Take();
  SetArguments({});
  EXPECT_EQ("  /DEBUG A.HTM", text);
  EXPECT_EQ("/DEBUG:   /DEBUG A.HTM\n", printed);
}

// An /I word with an absolute path reads that file, whatever its
// directories are called: a directory named "idata" is no /I word of its own.
TEST(GatherOptionTextInitPath, AbsolutePathReadsThatFile) {
  WorkDir work;
  ASSERT_TRUE(work.Ready());
  ASSERT_EQ(0, MakeDirectory("idata"));
  WriteFile("idata/settings.ini", "[KALMOTEX]\n/FORCE\n");
  // The file that the word read as "/I" and "/IDATA/SETTINGS.INI" would
  // name.
  ASSERT_EQ(0, MakeDirectory("DATA"));
  WriteFile("DATA/SETTINGS.INI", "/WIDTH=20\n");
  ClearVariables();
  SetArguments({"/I" + work.Path() + "/idata/settings.ini", "A.HTM"});
  SetDefaultSettings();
  ConsoleText console;
  const std::string text = GatherOptionText("KALMOTEX.INI");
  console.Take();
  SetArguments({});
  EXPECT_EQ("/FORCE   /I" + work.DosName() + "\\IDATA\\SETTINGS.INI A.HTM",
            text);
  EXPECT_EQ(work.DosName() + "\\IDATA\\SETTINGS.INI", Settings().InitFile);
}

TEST(GatherOptionTextInitPath, MissingFileReadsNone) {
  WorkDir work;
  ASSERT_TRUE(work.Ready());
  ASSERT_EQ(0, MakeDirectory("idata"));
  WriteFile("KALMOTEX.INI", "/WIDTH=20\n");
  ClearVariables();
  SetArguments({"/I" + work.Path() + "/idata/none.ini", "A.HTM"});
  SetDefaultSettings();
  ConsoleText console;
  const std::string text = GatherOptionText("KALMOTEX.INI");
  console.Take();
  SetArguments({});
  EXPECT_EQ("  /I" + work.DosName() + "\\IDATA\\NONE.INI A.HTM", text);
  EXPECT_EQ("", Settings().InitFile);
}

TEST(GatherOptionTextDeathTest, HexTableEndsTheRun) {
  WorkDir work;
  ASSERT_TRUE(work.Ready());
  ClearVariables();
  SetArguments({"/?hex"});
  EXPECT_EXIT(
      {
        ConsoleText console;
        GatherOptionText("KALMOTEX.INI");
      },
      testing::ExitedWithCode(255), "");
  SetArguments({});
}

// ---------------------------------------------------------------------------
// The search for a bare init file name: the current directory, then the
// PATH entries (given with ";" between them by the platform).

TEST(FindOnPath, CurrentDirectoryThenPathEntries) {
  WorkDir work;
  ASSERT_TRUE(work.Ready());
  ASSERT_EQ(0, system("mkdir -p one two && touch two/PATHED.INI "
                      "one/BOTH.INI BOTH.INI"));
  const char* saved = getenv("PATH");
  const std::string savedPath = saved != nullptr ? saved : "";
  setenv("PATH", (work.Path() + "/one:" + work.Path() + "/two/").c_str(), 1);
  const std::string here = FindOnPath("BOTH.INI");
  const std::string pathed = FindOnPath("PATHED.INI");
  const std::string missing = FindOnPath("NOWHERE.INI");
  setenv("PATH", savedPath.c_str(), 1);
  EXPECT_EQ("BOTH.INI", here);
  // An entry that ends with a separator ("/" on this system) gets no second
  // one.
  EXPECT_EQ(work.Path() + "/two/PATHED.INI", pathed);
  EXPECT_EQ("", missing);
}

TEST(FindOnPath, EntryWithoutSeparatorGetsOne) {
  WorkDir work;
  ASSERT_TRUE(work.Ready());
  ASSERT_EQ(0, system("mkdir -p one && touch one/X.INI"));
  const char* saved = getenv("PATH");
  const std::string savedPath = saved != nullptr ? saved : "";
  setenv("PATH", (work.Path() + "/one").c_str(), 1);
  const std::string found = FindOnPath("X.INI");
  setenv("PATH", savedPath.c_str(), 1);
  EXPECT_EQ(work.Path() + "/one\\X.INI", found);
}

// ---------------------------------------------------------------------------
// The final steps after the words, with no init file.  The console text of
// a case must contain every "|"-separated part of `printed` in order.

struct FinishCase {
  const char* name;
  const char* text;
  const char* keys;     // answers to the prompt for an input
  bool finished;        // the result of ApplyOptionText
  const char* printed;  // parts of the console text
  const char* inputSpec;
};

class FinishSettingsTest : public testing::TestWithParam<FinishCase> {};

TEST_P(FinishSettingsTest, Finishes) {
  const FinishCase& c = GetParam();
  WorkDir work;
  ASSERT_TRUE(work.Ready());
  SetDefaultSettings();
  QueueTestKeys(c.keys);
  ConsoleText console;
  const bool finished = ApplyOptionText(c.text);
  const std::string printed = console.Take();
  EXPECT_EQ(c.finished, finished);
  const std::string parts = WithWorkDir(c.printed, work.DosName());
  size_t from = 0;
  size_t start = 0;
  while (start <= parts.size()) {
    size_t end = parts.find('|', start);
    if (end == std::string::npos) end = parts.size();
    const std::string part = parts.substr(start, end - start);
    const size_t at = printed.find(part, from);
    EXPECT_NE(std::string::npos, at) << "missing: " << part << "\nin:\n"
                                     << printed;
    if (at != std::string::npos) from = at + part.size();
    start = end + 1;
  }
  EXPECT_EQ(c.inputSpec, Settings().InputSpec);
}

const FinishCase kFinishCases[] = {
    {"BareNameGetsExtension", "A", "", true,
     "Options: /WIDTH=80 /-FORCE /RULE=- /-RSPACE /A=NONE /IMG=NONE "
     "/MAP=NONE \n"
     "         /EXT=.OUT /INDENT /INPUT /-SPACES /TABLE /-WARNINGS /-ALL \n"
     "         /BORDER=T /BUFF=1 /C{w}\\ /ATTR=-H-S \n",
     "A.HTM"},
    {"ListFileKeepsName", "@LIST", "", true, "Options: ", "@LIST"},
    {"PromptedInputKeepsCase", "", "b\n", true,
     "Enter filespec to process? |Options: ", "b.HTM"},
    {"EmptyAnswerShowsHelp", "", "\n", false, "Enter filespec to process? ",
     ""},
    {"WildcardWithOutput", "*.HTM OUT.TXT", "", false,
     "Cannot specify multiple input filespecs or @listfile and specify an "
     "output file;\nhave to accept default output file.\n",
     "*.HTM"},
    {"ListWithOutput", "(A B) OUT.TXT", "", false,
     "Cannot specify multiple input filespecs", "(A.HTM B.HTM)"},
    {"MissingInputPath", "/CC:\\NOSUCH A.HTM", "", false,
     "Could not find C:\\NOSUCH.  Aborting...\n", "A.HTM"},
    {"CopyPathCreated", "/COPY=OUT /CREATE A.HTM", "", true,
     "Creating {W}\\OUT... Subdirectory created.\n|/COPY={W}\\OUT\\ ",
     "A.HTM"},
    {"RuleFollowsSingleBorder", "/RULE /BORDER=S A.HTM", "", true,
     "/RULE=\xC4 /-RSPACE", "A.HTM"},
    {"UnsetLookupFileRefused", "/-L A.HTM", "", false, "Options: ", "A.HTM"},
    {"MissingFilterFile", "/FILTER=NOPE.INI A.HTM", "", false,
     "Could not find proper filter/init file (e.g.  KALMOTEX.INI)\n",
     "A.HTM"},
};

INSTANTIATE_TEST_SUITE_P(
    Table, FinishSettingsTest, testing::ValuesIn(kFinishCases),
    [](const testing::TestParamInfo<FinishCase>& info) {
      return std::string(info.param.name);
    });

TEST(FinishSettings, DerivedFieldsAfterSummary) {
  WorkDir work;
  ASSERT_TRUE(work.Ready());
  SetDefaultSettings();
  ConsoleText console;
  ASSERT_TRUE(ApplyOptionText("/WIDTH=10 /RULE=AB /HTTP=* /A=SITEFN A.HTM"));
  const std::string printed = console.Take();
  EXPECT_NE(std::string::npos, printed.find("/RULE=AB /-RSPACE"));
  EXPECT_EQ("ABABABABAB", Settings().RuleString);
  EXPECT_EQ(10, Settings().PageWidth);
  EXPECT_EQ(" *", Settings().SiteOpen);
  EXPECT_EQ("* ", Settings().SiteClose);
  EXPECT_TRUE(Settings().NoteMode[KindLink]);
  EXPECT_FALSE(Settings().FullAddress[KindLink]);
  EXPECT_EQ(work.DosName() + "\\", Settings().InputPath);
  EXPECT_FALSE(Settings().FilterOn);
}

}  // namespace
