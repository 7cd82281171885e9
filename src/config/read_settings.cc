// The whole configuration run: defaults, option sources, parsing, the final
// checks, the option summary and the filter and entity tables.
#include <string>

#include "config/config.h"
#include "platform/platform.h"
#include "render/render.h"

namespace {

// GatherOptionText takes the part before the first dot, "KALMOTEX", as the name of the environment
// variable and of the init file section.
const char kDefaultInitName[] = "KALMOTEX.INI";
const char kSectionName[] = "[KALMOTEX]";

// A wildcard, an @listfile or a leading "(" may stand for several input files, which cannot share
// one named output file.
bool IsMultipleInput(const std::string& spec) {
  if (spec.find_first_of("*?") != std::string::npos) return true;
  return !spec.empty() && (spec[0] == '@' || spec[0] == '(');
}

}  // namespace

// Each step fails the whole run. ResolveRuleString runs before OptionSummary, so the summary shows
// the rule as chosen; ComputeFinalSettings runs after it and repeats the rule to the full width.
// The built-in link and image texts are set there, may be replaced by LoadLookupTable, and only
// then go through ConvertLookupTexts.
bool FinishSettings() {
  if (!CheckOutputDirectory(&Settings().InputPath, -2)) return false;
  if (!CheckOutputDirectory(&Settings().CopyPath, Settings().CreateDirs ? -1 : 0)) {
    return false;
  }
  DeriveSiteBrackets();
  bool typed = false;
  if (Settings().InputSpec.empty()) {
    ConsoleWrite("Enter filespec to process? ");
    ConsoleFlush();
    ReadTypedLine(&Settings().InputSpec);
    if (Settings().InputSpec.empty()) return false;
    typed = true;
  }
  // "-" given as a word is standard input; typed at the prompt it is only a
  // file name.
  const bool standardInput = !typed && Settings().InputSpec == StandardStreamWord;
  // InputSpec is not empty here, because an empty typed answer returned false above. "INDEX"
  // becomes "INDEX.HTM", while "@LIST" and the standard-input word stay as they are.
  if (Settings().InputSpec.find('.') == std::string::npos &&
      Settings().InputSpec[0] != '@' && !standardInput) {
    Settings().InputSpec += ".HTM";
  }
  if (IsMultipleInput(Settings().InputSpec) && !Settings().OutputSpec.empty()) {
    ConsoleWrite(
        "Cannot specify multiple input filespecs or @listfile and specify an "
        "output file;\nhave to accept default output file.\n");
    return false;
  }
  CompleteFilterFile();
  if (Settings().FilterOn && !Settings().FilterFile.empty()) {
    if (!LoadFilters(Settings().FilterFile, kSectionName)) {
      ConsoleWrite(
          "Could not find proper filter/init file (e.g.  KALMOTEX.INI)\n");
      return false;
    }
  }
  ResolveRuleString();
  ConsoleWrite(OptionSummary());
  ComputeFinalSettings();
  if (!LoadLookupTable(Settings().LookupFile)) return false;
  ConvertLookupTexts();
  return true;
}

bool ApplyOptionText(const std::string& optionText) {
  // FinishSettings runs only when every option word was accepted.
  return ApplyOptionWords(optionText) && FinishSettings();
}

// Defaults are set before the option text is gathered, so every option word overrides them; a
// failure in parsing or finishing calls ShowHelp.
void ReadSettings(int helpOnly) {
  if (helpOnly != 0) ShowHelp();
  SetDefaultSettings();
  const std::string optionText = GatherOptionText(kDefaultInitName);
  if (!ApplyOptionText(optionText)) ShowHelp();
}
