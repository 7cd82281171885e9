// The clock texts of the console and the log, and the log file itself: one
// file opened for appending, every line beginning with the date stamp.
#include <cstdio>
#include <string>

#include "config/config.h"
#include "diag/diag.h"
#include "platform/platform.h"

namespace {

// English month abbreviations, January first.
constexpr const char* kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr",
                                         "May", "Jun", "Jul", "Aug",
                                         "Sep", "Oct", "Nov", "Dec"};

// The log file, open from the log header to the end of the run; nullptr
// when no log is written.
OsFile* LogChannel = nullptr;

// Keeps a clock field inside its range so that a faulty clock can never
// widen a fixed-width text.
int Clamp(int value, int low, int high) {
  return value < low ? low : (value > high ? high : value);
}

std::string TimeText(const ClockReading& now) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", Clamp(now.Hour, 0, 23),
                Clamp(now.Minute, 0, 59), Clamp(now.Second, 0, 59));
  return text;
}

}  // namespace

std::string TimeOfDayText() { return TimeText(ReadClock()); }

std::string DateStamp() {
  ClockReading now = ReadClock();
  char date[24];
  std::snprintf(date, sizeof date, "%04d %s %02d ", Clamp(now.Year, 0, 9999),
                kMonthNames[Clamp(now.Month, 1, 12) - 1],
                Clamp(now.Day, 1, 31));
  return date + TimeText(now);
}

bool OpenLogChannel(const std::string& name) {
  CloseLogChannel();
  LogChannel = OpenFileAppend(name);
  SetFileLineEnd(LogChannel, Settings().LineFeedOnly);
  return LogChannel != nullptr;
}

bool LogChannelOpen() { return LogChannel != nullptr; }

void LogLine(const std::string& text) {
  if (LogChannel == nullptr) return;
  WriteFileLine(LogChannel, DateStamp() + text);
}

void CloseLogChannel() {
  if (LogChannel == nullptr) return;
  CloseFile(LogChannel);
  LogChannel = nullptr;
}
