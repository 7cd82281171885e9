// Placeholder bodies until the diagnostics are written.
#include "diag/diag.h"
void Warn(const std::string&) {}
void FlushWarnings() {}
void ClearWarnings() {}
// The fixed texts keep the width of the real clock formats.
std::string TimeOfDayText() { return "00:00:00"; }
std::string DateStamp() { return "2000 Jan 01 00:00:00"; }
// Always fails, so LogChannelOpen stays false and LogLine writes nothing.
bool OpenLogChannel(const std::string&) { return false; }
bool LogChannelOpen() { return false; }
void LogLine(const std::string&) {}
void CloseLogChannel() {}
std::string ShowBlanks(const std::string& t) { return t; }
void PrintInColor(const std::string&, int) {}
