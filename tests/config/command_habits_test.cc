// What the command line asks of the standard streams and the usage words,
// and the help scan of a command line whose paths hold "/".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config.h"
#include "platform/platform.h"

namespace {

// Each case gives a command tail and the three flags ReadCommandHabits should set for it.
struct HabitCase {
  const char* label;
  std::string commandText;
  bool readsInput;
  bool writesOutput;
  bool version;
};

class Habits : public testing::TestWithParam<HabitCase> {};

TEST_P(Habits, FoundAsTheParserFindsFreeWords) {
  CommandHabits habits;
  ReadCommandHabits(GetParam().commandText, &habits);
  EXPECT_EQ(GetParam().readsInput, habits.ReadsStandardInput);
  EXPECT_EQ(GetParam().writesOutput, habits.WritesStandardOutput);
  EXPECT_EQ(GetParam().version, habits.AsksForVersion);
}

// A first free word "-" reads standard input, and a second free word "-" or con: writes standard
// output; a lone "-" does both. /RULE swallows the word after it, a bracketed list counts as one
// word, and a third word is not looked at.
INSTANTIATE_TEST_SUITE_P(
    Config, Habits,
    testing::Values(
        HabitCase{"InputDash", "-", true, true, false},
        HabitCase{"InputDashNamedOutput", "- out.txt", true, false, false},
        HabitCase{"DashTwice", "- -", true, true, false},
        HabitCase{"OutputDash", "a.htm -", false, true, false},
        HabitCase{"OutputConsole", "a.htm con:", false, true, false},
        HabitCase{"OptionsBetween", "/WIDTH=40 - /MONO", true, true, false},
        HabitCase{"RuleTakesTheNextWord", "/RULE - a.htm", false, false,
                  false},
        HabitCase{"ListIsTheInput", "(a.htm -) -", false, true, false},
        HabitCase{"DashAsThirdWord", "a.htm b.txt -", false, false, false},
        HabitCase{"PlainRun", "a.htm", false, false, false},
        HabitCase{"Version", "--Version", false, false, true}),
    [](const testing::TestParamInfo<HabitCase>& info) {
      return std::string(info.param.label);
    });

// Only whole words count, in any case: "--helpme" and "-hx" are not usage words. HelpRequest turns
// "--HELP" into "/?".
TEST(Habits, UsageWordsInAnyCase) {
  EXPECT_TRUE(AsksForUsage("--help"));
  EXPECT_TRUE(AsksForUsage("a.htm -H"));
  EXPECT_FALSE(AsksForUsage("a.htm --helpme -hx"));
  EXPECT_EQ("/?", HelpRequest("--HELP"));
}

// A directory named "mono" in a path must not take the colours off the
// help screens.
TEST(Habits, PathHoldingMonoLeavesTheHelpInColour) {
  // argv points into the buffers of words, so words must live as long as argv, and a nullptr ends
  // the list as in a real argv.
  std::vector<std::string> words = {"kalmotex", "x/mono/a.htm", "/?"};
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  SetCommandLine(static_cast<int>(words.size()), argv.data());
  EXPECT_EQ("/?", HelpRequest(CommandTail()));
  // Assigning may move the buffer, so argv[1] is taken again. As its own word, /mono is an option
  // and is kept ahead of the help request.
  words[1] = "/mono";
  argv[1] = words[1].data();
  SetCommandLine(static_cast<int>(words.size()), argv.data());
  EXPECT_EQ("/MONO /?", HelpRequest(CommandTail()));
}

}  // namespace
