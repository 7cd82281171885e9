// What the command line asks beyond the option words: the standard streams
// ("-" as input or output, "CON:" as output), --version, and --help or -h.
// Decided from the command line alone, before the banner, because every
// console message of a run that writes its text to standard output goes to
// standard error.
#include <string>
#include <vector>

#include "config/config.h"
#include "files/files.h"

namespace {

bool HoldsWord(const std::string& commandText, const char* word) {
  const std::string scan = " " + UpperCase(commandText) + " ";
  return scan.find(std::string(" ") + word + " ") != std::string::npos;
}

// The free words of the command line as the option parser will take them:
// *input and *output, upper-cased.  A "(" list is an input of its own, and
// /RULE takes the next word unless that is an option.
void FindFreeWords(const std::string& commandText, std::string* input,
                   std::string* output) {
  std::vector<std::string> words;
  SplitOptionWords(PrepareQuotedValues(UpperCase(commandText)), &words);
  int taken = 0;
  for (int slot = 1; slot < OptionSlots; ++slot) {
    const std::string& word = words[slot];
    if (word.empty() || word == "HELP") continue;
    if (word[0] == '/') {
      if (word == "/RULE" && slot + 1 < OptionSlots &&
          (words[slot + 1].empty() || words[slot + 1][0] != '/')) {
        ++slot;
      }
      continue;
    }
    if (word == "(" && taken == 0) {
      while (slot + 1 < OptionSlots && words[slot + 1] != ")") ++slot;
      ++slot;
    }
    if (taken == 0) *input = word;
    if (taken == 1) *output = word;
    ++taken;
  }
}

}  // namespace

bool AsksForUsage(const std::string& commandText) {
  return HoldsWord(commandText, "--HELP") || HoldsWord(commandText, "-H");
}

void ReadCommandHabits(const std::string& commandText, CommandHabits* habits) {
  *habits = CommandHabits();
  std::string input;
  std::string output;
  FindFreeWords(commandText, &input, &output);
  habits->ReadsStandardInput = input == "-";
  habits->WritesStandardOutput = (input == "-" && output.empty()) ||
                                 output == "-" || output == "CON:";
  habits->AsksForVersion = HoldsWord(commandText, "--VERSION");
}
