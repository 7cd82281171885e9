// The work directory of the run and the clock-based probe name.
#include <algorithm>

#include "config/config.h"
#include "driver/driver.h"
#include "platform/platform.h"

namespace {

const int kCandidateCount = 5;

// Upper-case hexadecimal digits of n without leading zeros ("0" for zero).
std::string Hex(int n) {
  static const char kDigits[] = "0123456789ABCDEF";
  if (n <= 0) return "0";
  std::string digits;
  while (n > 0) {
    digits.insert(digits.begin(), kDigits[n % 16]);
    n /= 16;
  }
  return digits;
}

// The system's temporary directory as a DOS name: $TMPDIR, or /tmp when it
// is unset or empty.
std::string SystemTempDir() {
  std::string dir = EnvironmentValue("TMPDIR");
  if (dir.empty()) dir = "/tmp";
  std::replace(dir.begin(), dir.end(), '/', '\\');
  if (dir[0] == '\\') dir = "C:" + dir;
  return dir;
}

bool EndsWithSeparator(const std::string& dir) {
  return dir.back() == '\\' || dir.back() == '/';
}

// True when a file can be created in dir (ending with a separator).  The
// probe never follows a symbolic link, and a file that happens to carry the
// probe name already is left alone: the private directory made next proves
// the directory writable in that case.  Where the file system allows, the
// probe is a file without a name: the directory then does not change, and
// what the run has learnt of its entries stays good (a directory that
// changed lately is read again at each look, and then watched).
bool CanCreateFileIn(const std::string& dir) {
  std::string probe = dir + RANDFILE();
  if (FileExists(probe)) return true;
  if (CanCreateUnnamedFileIn(dir)) return true;
  OsFile* file = OpenFileCreate(probe, true);
  if (file == nullptr) return false;
  CloseFile(file);
  DeleteFileNamed(probe);
  return true;
}

}  // namespace

void PrepareWorkDir() {
  const std::string candidates[kCandidateCount] = {
      Settings().TempDir, EnvironmentValue("TEMP"), EnvironmentValue("TMP"),
      SystemTempDir(), "C:\\"};
  Settings().TempDir = "";
  for (int i = 0; i < kCandidateCount; ++i) {
    std::string dir = candidates[i];
    if (dir.empty()) continue;
    if (!EndsWithSeparator(dir)) dir += '\\';
    // The temporary files go into a private directory of this run, so that
    // no other user's link is followed and two runs never share them.
    if (CanCreateFileIn(dir) && MakePrivateDirectory(dir, &Settings().TempDir)) {
      return;
    }
    Settings().TempDir = "";
    if (i == 0) ConsoleWrite("Could not write to " + dir + ", resetting...\n");
  }
  ConsoleWrite("Could not find an acceptable drive to write to.\n");
  EndProcess(ExitNoWorkDir);
}

std::string RANDFILE() {
  ClockReading now = ReadClock();
  int hour = std::clamp(now.Hour, 0, 23);
  int minute = std::clamp(now.Minute, 0, 59);
  int second = std::clamp(now.Second, 0, 59);
  int hundredths = std::clamp(now.Hundredths, 0, 99);
  return std::string("$") + static_cast<char>('A' + hour) +
         Hex(minute * 256 + second) + Hex(hundredths) + ".";
}
