// The whole run from banner to exit code, and the exit path.
#include "config/config.h"
#include "diag/diag.h"
#include "driver/driver.h"
#include "driver/side_by_side.h"
#include "files/files.h"
#include "platform/platform.h"

int ExitCode = 1;
int SavedForeground = 7;
int SavedBackground = 0;
const std::string TabChar(1, '\t');
const std::string BackspaceChar(1, '\b');
std::string TableFile;
std::string NotesFile;

namespace {

// Names of the two temporary files inside the work directory.
const char kTableFileName[] = "{KALMOTE.TAB";
const char kNotesFileName[] = "{KALMOTE.FSI";

// Announces the log, opens it and writes the two header lines.  A log that
// cannot be opened is reported and the run goes on without one.
void StartLog() {
  ConsoleWrite(TimeOfDayText() + ": Log file: /LOG=" + Settings().LogFile +
               "\n");
  if (!OpenLogChannel(Settings().LogFile)) {
    ConsoleWrite("Could not open log file " + Settings().LogFile +
                 "; going on without a log.\n");
    return;
  }
  LogLine(std::string(40, '-'));
  LogLine(" KALMOTEX " + UpperCase(TrimLeft(CommandTail())));
}

// Closes the log and every file still open.
void CloseEverything() {
  CloseLogChannel();
  CloseAllFiles();
}

// Removes a temporary file that an aborted file left behind.
void DeleteIfPresent(const std::string& name) {
  if (!name.empty() && FileExists(name)) DeleteFileNamed(name);
}

// Acts on what the command line asks of the standard streams before the
// first console line: a run whose text goes to standard output speaks on
// standard error, and a document on standard input is never read for keys.
// --version ends the run after the banner.
void TakeCommandHabits() {
  CommandHabits habits;
  ReadCommandHabits(CommandTail(), &habits);
  if (habits.WritesStandardOutput) UseErrorStreamForConsole();
  if (habits.ReadsStandardInput) DetachKeyboard();
  ConsoleWrite(BannerLine() + "\n");
  if (habits.AsksForVersion) ExitProgram(0);
}

}  // namespace

std::string BannerLine() { return "KALMOTEX (/? for help)   Rev 2026-12-12"; }

void RunProgram() {
  TakeCommandHabits();
  GETCOLOR(&SavedForeground, &SavedBackground);
  ReadSettings(0);
  PrepareWorkDir();
  TableFile = Settings().TempDir + kTableFileName;
  NotesFile = Settings().TempDir + kNotesFileName;
  ConsoleWrite(TimeOfDayText() +
               ": Processing HTML files...  Press Esc to abort early\n");
  if (!Settings().LogFile.empty()) StartLog();

  ExitCode = 1;
  const int threads = RunThreads();
  if (threads > 1) StartSideBySide(threads);
  bool goOn = WalkFileSet(&Settings().InputSpec, true, Settings().AttrInclude,
                          Settings().AttrExclude);
  if (threads > 1) goOn = FinishSideBySide(goOn);
  if (!goOn) ExitCode = ExitEscape;
  // Checked after the walk, so that a run which converted nothing reports
  // 251 even when the walk itself stopped early.
  if (FilesConverted == 0 && !EscAborted) ExitCode = ExitNothingConverted;

  CloseEverything();
  DeleteIfPresent(TableFile);
  DeleteIfPresent(NotesFile);
  RemovePrivateDirectory();
  if (Settings().UseColor) ConsoleSetColor(SavedForeground, SavedBackground);
  ConsoleWrite(TimeOfDayText() + ": Done\n");
  ExitProgram(ExitCode);
}

void ExitProgram(int code) {
  CloseEverything();
  if (code <= 1) code = 0;
  if (Settings().DebugOn) {
    ConsoleWrite("DEBUG: Return code: " + ConsoleNumber(code) + "\n");
  }
  EndProcess(code);
}

void GETCOLOR(int* foreground, int* background) {
  // The terminal's cells cannot be read back, so the colours in which text
  // prints are always the default ones: 7 on 0.
  *foreground = 7;
  *background = 0;
}
