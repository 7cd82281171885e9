// Run control: the whole run from banner to exit code, the exit path and the
// work directory for temporary files.
#ifndef KALMOTEX_DRIVER_DRIVER_H_
#define KALMOTEX_DRIVER_DRIVER_H_

#include <string>

// Exit codes seen by the caller.
constexpr int ExitNothingConverted = 251;
constexpr int ExitEscape = 253;
constexpr int ExitNoWorkDir = 254;
constexpr int ExitHelp = 255;

// Run-wide items.
extern int ExitCode;              // internal code handed to ExitProgram
extern int SavedForeground;       // console colours found at start
extern int SavedBackground;
extern const std::string TabChar;        // the byte 9
extern const std::string BackspaceChar;  // the byte 8
extern std::string TableFile;     // TempDir + "{KALMOTE.TAB"
extern std::string NotesFile;     // TempDir + "{KALMOTE.FSI"

// The banner text, including the revision tag.
std::string BannerLine();

// Runs the program; never returns.
[[noreturn]] void RunProgram();

// Closes every open file, maps code (1 or less gives 0), echoes the code with
// /DEBUG and ends the process.
[[noreturn]] void ExitProgram(int code);

// The console colours in which text currently prints: 7 on 0 here.
void GETCOLOR(int* foreground, int* background);

// Chooses a writable work directory from /T=, TEMP, TMP, $TMPDIR (or /tmp)
// and "/", makes the run's private directory inside it and sets
// Settings().TempDir to that directory (ending with "\").  Ends the process with
// 254 when none works.
void PrepareWorkDir();

// A clock-based file name of 5 to 9 characters: "$", the hour letter, the
// minute*256+second and the hundredths in hexadecimal, then ".".
std::string RANDFILE();

#endif  // KALMOTEX_DRIVER_DRIVER_H_
