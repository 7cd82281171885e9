// Diagnostics: the per-file warning collector, the debug echoes and the log.
#ifndef KALMOTEX_DIAG_DIAG_H_
#define KALMOTEX_DIAG_DIAG_H_

#include <string>
#include <vector>

// Entries held between two flushes.
constexpr int MaxWarnings = 8;

// The warnings of the file being converted.
struct DiagRecord {
  // The held messages in the order of their first occurrence: each one
  // count byte (0 for a note) followed by the message text.
  std::string WarningList[MaxWarnings];
  int WarningCount = 0;  // entries held, 0 to MaxWarnings
  // When set, FlushWarnings appends the lines it would show to this list
  // instead of the console (a converter's result).
  std::vector<std::string>* WarningSink = nullptr;
};

// The warning record of the conversion that runs on this thread (see
// driver/records.h).
[[gnu::tls_model("initial-exec")]] extern constinit thread_local DiagRecord*
    ActiveDiag;

// Records a message for the current file.  A text whose first byte is 0 is an
// unconditional note (always shown, never merged); any other text is a
// warning, merged with an equal held one by counting.  Under /DEBUG1 or
// /DEBUG3 the text is echoed at once after "--DEBUG ERROR: ".  An empty text
// flushes, like FlushWarnings.
void Warn(const std::string& text);

// Shows (notes always, warnings with /WARNINGS) and logs every held message
// with its " (n occurrences)" suffix, then empties the list.
void FlushWarnings();

// Shows a remark about the file at once, as one console line; a converter
// gets it as one of its warning lines (DiagRecord::WarningSink).
void ShowRemark(const std::string& line);

// Forgets every held message without showing it (start of a run, tests).
void ClearWarnings();

// "hh:mm:ss" on the 24-hour clock, now.
std::string TimeOfDayText();

// "yyyy Mmm dd hh:mm:ss", now (2002 Aug 10 14:03:22).
std::string DateStamp();

// Opens the log for appending; its lines end like those of the output files
// (a line feed alone with /LF).  Returns false when it cannot be opened.
bool OpenLogChannel(const std::string& name);

// True while a log is open.
bool LogChannelOpen();

// Appends the date stamp, text and a line end to the log, when one is open.
void LogLine(const std::string& text);

// Closes the log.
void CloseLogChannel();

// text with every blank shown as byte 250, as the debug echoes show it.
std::string ShowBlanks(const std::string& text);

// Prints text in the colour fg on 0 when UseColor is on, then returns to 7 on
// 0; plain otherwise.  No line end is added.
void PrintInColor(const std::string& text, int foreground);

#endif  // KALMOTEX_DIAG_DIAG_H_
