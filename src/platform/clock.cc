// The local date and time and the monotonic clock, each with a fixed
// reading that tests can set.
#include <time.h>

#include "platform/platform.h"
#include "platform/platform_internal.h"

namespace {

// The fixed test clock and whether it is in use.
ClockReading g_testClock;
bool g_testClockSet = false;

// The fixed monotonic reading and whether it is in use.
MonotonicReading g_testMonotonic;
bool g_testMonotonicSet = false;

}  // namespace

ClockReading ReadClock() {
  if (g_testClockSet) return g_testClock;
  ClockReading reading;
  struct timespec now;
  if (clock_gettime(CLOCK_REALTIME, &now) != 0) return reading;
  struct tm local;
  if (localtime_r(&now.tv_sec, &local) == nullptr) return reading;
  reading.Year = local.tm_year + 1900;
  reading.Month = local.tm_mon + 1;
  reading.Day = local.tm_mday;
  reading.Hour = local.tm_hour;
  reading.Minute = local.tm_min;
  // A leap second shows as the last second of its minute.
  reading.Second = local.tm_sec > 59 ? 59 : local.tm_sec;
  reading.Hundredths = static_cast<int>(now.tv_nsec / 10000000L);
  return reading;
}

void SetTestClock(const ClockReading* fixed) {
  g_testClockSet = fixed != nullptr;
  if (fixed != nullptr) g_testClock = *fixed;
}

MonotonicReading ReadMonotonicClock() {
  if (g_testMonotonicSet) return g_testMonotonic;
  MonotonicReading reading;
  struct timespec now;
  // The coarse clock costs no system call; a rest of ten milliseconds needs
  // no finer one.
  if (clock_gettime(CLOCK_MONOTONIC_COARSE, &now) != 0) return reading;
  reading.Seconds = now.tv_sec;
  reading.Nanoseconds = now.tv_nsec;
  return reading;
}

void SetTestMonotonicClock(const MonotonicReading* fixed) {
  g_testMonotonicSet = fixed != nullptr;
  if (fixed != nullptr) g_testMonotonic = *fixed;
}
