// The per-file warning collector.  Warnings are merged by counting; notes
// (first byte 0) always take an entry of their own.  At the end of each file
// the held entries are shown (notes always, warnings with /WARNINGS) and
// logged.
#include <string>

#include "config/config.h"
#include "diag/diag.h"
#include "platform/platform.h"

namespace {

// Count byte of an entry that holds an unconditional note.
constexpr unsigned char kNoteCount = 0;
// Highest count byte; it stands for 255 or more occurrences.
constexpr unsigned char kCountCeiling = 255;

// The program's own warning record.
DiagRecord ProgramDiag;

// The count suffix shown after a message seen more than once.
std::string CountSuffix(unsigned char count) {
  if (count == kCountCeiling) return " (255+ occurrences)";
  if (count > 1) return " (" + std::to_string(count) + " occurrences)";
  return "";
}

}  // namespace

constinit thread_local DiagRecord* ActiveDiag = &ProgramDiag;

void Warn(const std::string& text) {
  DiagRecord& diag = *ActiveDiag;
  if (text.empty()) {
    FlushWarnings();
    return;
  }
  if (Settings().Debug1 || Settings().Debug3) {
    ConsoleWrite("--DEBUG ERROR: " + text + "\n");
  }
  const bool isNote = static_cast<unsigned char>(text[0]) == kNoteCount;
  if (!isNote) {
    for (int i = 0; i < diag.WarningCount; ++i) {
      std::string& entry = diag.WarningList[i];
      if (static_cast<unsigned char>(entry[0]) != kNoteCount &&
          entry.compare(1, std::string::npos, text) == 0) {
        unsigned char count = static_cast<unsigned char>(entry[0]);
        if (count < kCountCeiling) entry[0] = static_cast<char>(count + 1);
        return;
      }
    }
  }
  if (diag.WarningCount >= MaxWarnings) return;  // a ninth distinct message is lost
  diag.WarningList[diag.WarningCount++] = isNote ? text : std::string(1, '\1') + text;
}

void FlushWarnings() {
  DiagRecord& diag = *ActiveDiag;
  if (diag.WarningCount == 0) return;
  const bool toSink = diag.WarningSink != nullptr;
  const bool highlight = !toSink && Settings().UseColor && Settings().Warnings;
  const bool logging = !Settings().LogFile.empty();
  if (highlight) ConsoleSetColor(12, 0);
  for (int i = 0; i < diag.WarningCount; ++i) {
    const std::string& entry = diag.WarningList[i];
    unsigned char count = static_cast<unsigned char>(entry[0]);
    if (count != kNoteCount && !logging && !Settings().Warnings) continue;
    std::string message = entry.substr(1) + CountSuffix(count);
    if (count == kNoteCount || Settings().Warnings) {
      if (toSink) {
        diag.WarningSink->push_back(message);
      } else {
        ConsoleWrite(message + "\n");
      }
    }
    if (logging) LogLine("    " + message);
  }
  if (highlight) ConsoleSetColor(7, 0);
  ClearWarnings();
}

void ShowRemark(const std::string& line) {
  ConsoleWrite(line + "\n");
  if (ActiveDiag->WarningSink != nullptr) ActiveDiag->WarningSink->push_back(line);
}

void ClearWarnings() {
  DiagRecord& diag = *ActiveDiag;
  for (int i = 0; i < diag.WarningCount; ++i) diag.WarningList[i].clear();
  diag.WarningCount = 0;
}
