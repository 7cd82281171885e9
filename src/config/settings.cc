// The settings record: its defaults and the fields derived after parsing.
#include <cstdlib>
#include <string>

#include "config/config.h"

SettingsRecord Settings;

namespace {

// The built-in texts that the lookup file may replace later.
const char kLinkSymbol[] = "(link)";
const char kImageSymbol[] = "(image)";
const char kInputTemplate[] = "5<+@>";

}  // namespace

void SetDefaultSettings() {
  Settings = SettingsRecord();
  ParseAttributeFilter(Settings.AttrSpec, &Settings.AttrInclude,
                       &Settings.AttrExclude);
}

void DeriveSiteBrackets() {
  const std::string& brackets = Settings.SiteBrackets;
  if (brackets.empty()) {
    Settings.SiteOpen = " ";
    Settings.SiteClose = " ";
    return;
  }
  Settings.SiteOpen = std::string(" ") + brackets.front();
  Settings.SiteClose = std::string(1, brackets.back()) + " ";
}

void CompleteFilterFile() {
  if (!Settings.FilterOn) return;
  if (Settings.FilterFile.empty()) Settings.FilterFile = Settings.LookupFile;
  if (Settings.FilterFile.empty() || Settings.FilterFile == UnsetMarker) {
    Settings.FilterFile = Settings.InitFile;
  }
  if (Settings.FilterFile.empty()) Settings.FilterOn = false;
}

void ResolveRuleString() {
  if (Settings.RuleString != UnsetMarker) return;
  if (Settings.BorderCode == "S") {
    Settings.RuleString = std::string(1, static_cast<char>(196));
  } else if (Settings.BorderCode == "D") {
    Settings.RuleString = std::string(1, static_cast<char>(205));
  } else {
    Settings.RuleString = "-";
  }
}

std::string RepeatRule(const std::string& rule, int width) {
  if (rule.empty() || width <= 0) return std::string();
  std::string repeated;
  repeated.reserve(static_cast<size_t>(width));
  while (repeated.size() < static_cast<size_t>(width)) {
    const size_t missing = static_cast<size_t>(width) - repeated.size();
    repeated.append(rule, 0, missing < rule.size() ? missing : rule.size());
  }
  return repeated;
}

void ComputeFinalSettings() {
  Settings.DebugOn = Settings.Debug1 || Settings.Debug2 || Settings.Debug3;
  Settings.RuleString = RepeatRule(Settings.RuleString, Settings.Width);
  Settings.PageWidth = Settings.Width;
  const int modes[4] = {0, Settings.LinkMode, Settings.ImageMode,
                        Settings.MapMode};
  for (int kind = KindLink; kind <= KindMap; ++kind) {
    int mode = modes[kind];
    if (mode > ModeNone) mode = std::abs(mode);
    Settings.FullAddress[kind] = mode < ModeSite;
    Settings.NoteMode[kind] = mode == ModeFullSiteNote || mode == ModeSiteNote;
  }
  Settings.LinkSymbol = kLinkSymbol;
  Settings.ImageSymbol = kImageSymbol;
  Settings.InputTemplate = kInputTemplate;
}

void ComputeDerivedSettings() {
  DeriveSiteBrackets();
  ResolveRuleString();
  ComputeFinalSettings();
}
