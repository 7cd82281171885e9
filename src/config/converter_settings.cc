// The settings of a converter of the library: the option words applied as
// for a run of the command, without what only a run needs (directories,
// prompts, the option summary), and with the words of a run refused.
#include <string>

#include "config/config.h"
#include "platform/platform.h"
#include "render/render.h"

namespace {

const char kSectionName[] = "[KALMOTEX]";

// The reason to refuse the settings of a converter, or "" when they are
// fine: a converter is handed its documents and gives back their text, so
// every word that chooses files belongs to a run of the command.
std::string RunOnlyWord() {
  const SettingsRecord& settings = Settings();
  if (!settings.InputSpec.empty()) return settings.InputSpec;
  if (!settings.OutputSpec.empty()) return settings.OutputSpec;
  if (!settings.InputPath.empty()) return "/C" + settings.InputPath;
  if (settings.CopyPath != UnsetMarker) return "/COPY=" + settings.CopyPath;
  if (!settings.LogFile.empty()) return "/LOG";
  if (settings.Threads != 0) {
    return "/THREADS=" + std::to_string(settings.Threads);
  }
  return std::string();
}

// The settings after the words: the steps of a run that do not look at
// files to convert.  Returns false after a message on the console.
bool FinishConverterSettings() {
  DeriveSiteBrackets();
  CompleteFilterFile();
  if (Settings().FilterOn && !Settings().FilterFile.empty() &&
      !LoadFilters(Settings().FilterFile, kSectionName)) {
    ConsoleWrite(
        "Could not find proper filter/init file (e.g.  KALMOTEX.INI)\n");
    return false;
  }
  ResolveRuleString();
  ComputeFinalSettings();
  if (!LoadLookupTable(Settings().LookupFile)) return false;
  ConvertLookupTexts();
  return true;
}

// The console text of a failed step as one message: its lines without the
// last line end.
std::string MessageOf(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
    text.pop_back();
  }
  return text;
}

}  // namespace

bool ApplyConverterOptionText(const std::string& text, std::string* error) {
  std::string messages;
  std::string* previous = CaptureConsole(&messages);
  const bool applied = ApplyOptionWords(text);
  const std::string word = applied ? RunOnlyWord() : std::string();
  const bool finished = applied && word.empty() && FinishConverterSettings();
  CaptureConsole(previous);
  if (finished) return true;
  if (!word.empty()) {
    *error = "Not for a converter: " + word +
             " (input and output names, wildcards, lists, /C, /COPY=, /LOG "
             "and /THREADS= belong to a run of the command)";
  } else {
    *error = MessageOf(messages);
    if (error->empty()) *error = "Invalid options: " + text;
  }
  return false;
}
