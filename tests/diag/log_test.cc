// The clock texts and the log file: date stamps, appending, and what a flush
// writes to the log.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "config/config.h"
#include "diag/console_capture.h"
#include "diag/diag.h"
#include "platform/platform.h"

namespace {

// Fills the six clock fields in one call, so each table row and test can name its moment inline.
ClockReading Clock(int year, int month, int day, int hour, int minute,
                   int second) {
  ClockReading reading;
  reading.Year = year;
  reading.Month = month;
  reading.Day = day;
  reading.Hour = hour;
  reading.Minute = minute;
  reading.Second = second;
  return reading;
}

// Stamp is the full text DateStamp must give for Now, and Time the text TimeOfDayText must give;
// Name becomes the instance name.
struct StampCase {
  const char* Name;
  ClockReading Now;
  const char* Stamp;
  const char* Time;
};

// The rows check zero padding of every field (2010-5-7 9:05:07 gives "2010 May 07 09:05:07") and
// both ends of the day and of the year.
const StampCase kStampCases[] = {
    {"Example", Clock(2002, 8, 10, 14, 3, 22), "2002 Aug 10 14:03:22",
     "14:03:22"},
    {"Midnight", Clock(2026, 1, 1, 0, 0, 0), "2026 Jan 01 00:00:00",
     "00:00:00"},
    {"LastSecondOfYear", Clock(1999, 12, 31, 23, 59, 59),
     "1999 Dec 31 23:59:59", "23:59:59"},
    {"SingleDigitsArePadded", Clock(2010, 5, 7, 9, 5, 7),
     "2010 May 07 09:05:07", "09:05:07"},
};

class StampTest : public testing::TestWithParam<StampCase> {
 protected:
  // Clears the fixed clock after each row, so a later test never reads this row's moment.
  void TearDown() override { SetTestClock(nullptr); }
};

TEST_P(StampTest, FormatsTheClock) {
  const StampCase& c = GetParam();
  // c.Now lives in the static table, so the pointer stays valid for the whole test.
  SetTestClock(&c.Now);
  EXPECT_EQ(c.Stamp, DateStamp());
  EXPECT_EQ(c.Time, TimeOfDayText());
}

INSTANTIATE_TEST_SUITE_P(Table, StampTest, testing::ValuesIn(kStampCases),
                         [](const testing::TestParamInfo<StampCase>& info) {
                           return std::string(info.param.Name);
                         });

// Every month name, checked by its three letters.
TEST(MonthNames, AllTwelve) {
  const char* names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Day 15 at noon in each month; month indexes names at month - 1, so month 8 must give "Aug".
  for (int month = 1; month <= 12; ++month) {
    ClockReading now = Clock(2000, month, 15, 12, 0, 0);
    SetTestClock(&now);
    EXPECT_EQ(std::string("2000 ") + names[month - 1] + " 15 12:00:00",
              DateStamp());
  }
  // Each pass pointed the clock at a loop-local reading, so it is cleared before the test ends.
  SetTestClock(nullptr);
}

// Reads raw bytes so CR LF line ends compare as written; a file that was never created reads as an
// empty string.
std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Each test gets its own mkdtemp directory, the fixed moment 2002 Aug 10 14:03:22 for every stamp,
// default settings with colour off and an empty warning list.
class LogTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kxlogXXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    dir_ = pattern;
    path_ = dir_ + "/run.log";
    now_ = Clock(2002, 8, 10, 14, 3, 22);
    // now_ is a member so the pointer stays valid until TearDown clears it.
    SetTestClock(&now_);
    Settings() = SettingsRecord();
    Settings().UseColor = false;
    ClearWarnings();
  }
  void TearDown() override {
    // Undoes SetUp after closing any log a test left open; unlink simply fails when a test never
    // created run.log.
    CloseLogChannel();
    ClearWarnings();
    Settings() = SettingsRecord();
    SetTestClock(nullptr);
    unlink(path_.c_str());
    rmdir(dir_.c_str());
  }

  std::string dir_;
  std::string path_;
  ClockReading now_;
};

TEST_F(LogTest, AppendsBelowWhatIsThere) {
  // An earlier line shows that opening appends below it and does not truncate.
  std::ofstream(path_, std::ios::binary) << "earlier run\r\n";
  ASSERT_TRUE(OpenLogChannel(path_));
  EXPECT_TRUE(LogChannelOpen());
  // Each line gets the stamp prepended with no separator and CR LF appended: "----" becomes "2002
  // Aug 10 14:03:22----\r\n".
  LogLine("----");
  LogLine(" KALMOTEX T.HTM");
  CloseLogChannel();
  EXPECT_FALSE(LogChannelOpen());
  EXPECT_EQ(
      "earlier run\r\n"
      "2002 Aug 10 14:03:22----\r\n"
      "2002 Aug 10 14:03:22 KALMOTEX T.HTM\r\n",
      ReadWholeFile(path_));
}

TEST_F(LogTest, NothingIsWrittenWithoutAnOpenLog) {
  // path_ was never created, so the empty read shows LogLine made no file.
  LogLine("lost");
  EXPECT_FALSE(LogChannelOpen());
  EXPECT_EQ("", ReadWholeFile(path_));
}

TEST_F(LogTest, OpeningInAMissingDirectoryFails) {
  EXPECT_FALSE(OpenLogChannel(dir_ + "/no/such/dir/run.log"));
  EXPECT_FALSE(LogChannelOpen());
}

// Without /WARNINGS the warnings are logged but not shown; notes are both.
TEST_F(LogTest, FlushLogsWarningsAndNotes) {
  Settings().LogFile = path_;
  ASSERT_TRUE(OpenLogChannel(path_));
  // The two equal warnings merge into one counted line; the zero-byte note reaches the console
  // without /WARNINGS, while the warnings go only to the log.
  Warn("  Mismatched </BLOCKQUOTE> entry; faking it.");
  Warn(std::string(1, '\0') + "  Graphic file (GIF).  Skipping.");
  Warn("  Mismatched </BLOCKQUOTE> entry; faking it.");
  ConsoleCapture capture;
  FlushWarnings();
  // The console line loses the zero byte and ends in LF; the log adds the stamp and four spaces
  // before each message, in order of first occurrence.
  EXPECT_EQ("  Graphic file (GIF).  Skipping.\n", capture.Finish());
  CloseLogChannel();
  EXPECT_EQ(
      "2002 Aug 10 14:03:22      Mismatched </BLOCKQUOTE> entry; faking it. "
      "(2 occurrences)\r\n"
      "2002 Aug 10 14:03:22      Graphic file (GIF).  Skipping.\r\n",
      ReadWholeFile(path_));
}

TEST_F(LogTest, FlushWithWarningsShowsAndLogsBoth) {
  Settings().LogFile = path_;
  // With /WARNINGS the same warning reaches both the console and the log.
  Settings().Warnings = true;
  ASSERT_TRUE(OpenLogChannel(path_));
  Warn("  W");
  ConsoleCapture capture;
  FlushWarnings();
  EXPECT_EQ("  W\n", capture.Finish());
  CloseLogChannel();
  EXPECT_EQ("2002 Aug 10 14:03:22      W\r\n", ReadWholeFile(path_));
}

}  // namespace
