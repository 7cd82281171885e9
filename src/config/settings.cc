// The settings record: its defaults and the fields derived after parsing.
#include <cstdlib>
#include <string>

#include "config/config.h"
#include "render/render.h"

namespace {
// The program's own settings.
SettingsRecord ProgramSettings;
}  // namespace

// The pointer is thread_local and starts at ProgramSettings on every thread, so a thread may point
// it at a record of its own.
constinit thread_local SettingsRecord* ActiveSettings = &ProgramSettings;

// Reads the NoteMode flags that ComputeFinalSettings sets, so the result means nothing before that
// call.
bool AnyNoteMode() {
  const SettingsRecord& settings = Settings();
  return settings.NoteMode[KindLink] || settings.NoteMode[KindImage] ||
         settings.NoteMode[KindMap];
}

namespace {

// The built-in texts that the lookup file may replace later.
const char kLinkSymbol[] = "(link)";
const char kImageSymbol[] = "(image)";
// ConvertLookupTexts passes all but the first character of this template through ProgramText.
const char kInputTemplate[] = "5<+@>";

}  // namespace

// Assigning a fresh record resets every field. The attribute filter is then parsed from the
// default AttrSpec, so AttrInclude and AttrExclude match it before any option is applied.
void SetDefaultSettings() {
  Settings() = SettingsRecord();
  ParseAttributeFilter(Settings().AttrSpec, &Settings().AttrInclude,
                       &Settings().AttrExclude);
}

// With brackets "[]", SiteOpen becomes " [" and SiteClose becomes "] ". The character-length
// helpers keep a multi-byte first or last character whole. A single-character text such as "|"
// gives " |" and "| ", and an empty text gives single blanks.
void DeriveSiteBrackets() {
  const std::string brackets = ProgramText(Settings().SiteBrackets);
  if (brackets.empty()) {
    Settings().SiteOpen = " ";
    Settings().SiteClose = " ";
    return;
  }
  const size_t lastStart = PreviousCharStart(brackets, brackets.size());
  Settings().SiteOpen = " " + brackets.substr(0, FirstCharLength(brackets));
  Settings().SiteClose = brackets.substr(lastStart) + " ";
}

// The filter file falls back first to the lookup file and then, when that is empty or unset, to
// the init file; with none left, filtering is switched off.
void CompleteFilterFile() {
  if (!Settings().FilterOn) return;
  if (Settings().FilterFile.empty()) Settings().FilterFile = Settings().LookupFile;
  if (Settings().FilterFile.empty() || Settings().FilterFile == UnsetMarker) {
    Settings().FilterFile = Settings().InitFile;
  }
  if (Settings().FilterFile.empty()) Settings().FilterOn = false;
}

// Runs only when no /RULE word set the string; the border code then picks a one-byte rule, with
// "-" for any other code.
void ResolveRuleString() {
  if (Settings().RuleString != UnsetMarker) return;
  if (Settings().BorderCode == "S") {
    Settings().RuleString = std::string(1, static_cast<char>(196));
  } else if (Settings().BorderCode == "D") {
    Settings().RuleString = std::string(1, static_cast<char>(205));
  } else {
    Settings().RuleString = "-";
  }
}

// The rule is repeated until width columns are filled, and the last copy is cut to the columns
// left. A rule "ab" of two columns with width 5 gives "ab", "ab", then "a": "ababa".
std::string RepeatRule(const std::string& rule, int width) {
  const size_t ruleColumns = TextColumns(rule);
  // A rule of zero-width characters alone can never fill a line.
  if (ruleColumns == 0 || width <= 0) return std::string();
  const size_t columns = static_cast<size_t>(width);
  std::string repeated;
  repeated.reserve(columns);
  size_t filled = 0;
  while (filled < columns) {
    size_t used = 0;
    repeated.append(rule, 0, FitColumns(rule, columns - filled, &used));
    // Not even the first character of rule fits in what is left.
    if (used == 0) break;
    filled += used;
  }
  return repeated;
}

void ComputeFinalSettings() {
  Settings().DebugOn = Settings().Debug1 || Settings().Debug2 || Settings().Debug3;
  Settings().RuleString =
      RepeatRule(ProgramText(Settings().RuleString), Settings().Width);
  Settings().PageWidth = Settings().Width;
  // Slot 0 is padding, so the array can be indexed by the kind constants in the loop below.
  const int modes[4] = {0, Settings().LinkMode, Settings().ImageMode,
                        Settings().MapMode};
  for (int kind = KindLink; kind <= KindMap; ++kind) {
    int mode = modes[kind];
    // A negative ALT mode above ModeNone is judged as its positive site form, while ModeNone
    // itself keeps its value.
    if (mode > ModeNone) mode = std::abs(mode);
    Settings().FullAddress[kind] = mode < ModeSite;
    Settings().NoteMode[kind] = mode == ModeFullSiteNote || mode == ModeSiteNote;
  }
  // Built-in texts that LoadLookupTable may later replace.
  Settings().LinkSymbol = kLinkSymbol;
  Settings().ImageSymbol = kImageSymbol;
  Settings().InputTemplate = kInputTemplate;
}

// The same derivations that FinishSettings runs, without the prompt, the file checks or loading
// the lookup table.
void ComputeDerivedSettings() {
  DeriveSiteBrackets();
  ResolveRuleString();
  ComputeFinalSettings();
}

void ConvertLookupTexts() {
  Settings().LinkSymbol = ProgramText(Settings().LinkSymbol);
  Settings().ImageSymbol = ProgramText(Settings().ImageSymbol);
  std::string& pattern = Settings().InputTemplate;
  if (!pattern.empty()) {
    // The first character is kept as it is; only the rest goes through ProgramText.
    pattern = pattern.substr(0, 1) + ProgramText(pattern.substr(1));
  }
  for (std::string& text : Settings().TagTexts) text = ProgramText(text);
}
