// Placeholder bodies until the program driver is written.
#include "driver/driver.h"
#include "platform/platform.h"
// Fixed values for the driver's globals and calls; RunProgram ends the process with code 0 at
// once.
int ExitCode = 1;
int SavedForeground = 7;
int SavedBackground = 0;
const std::string TabChar(1, '\t');
const std::string BackspaceChar(1, '\b');
std::string TableFile;
std::string NotesFile;
std::string BannerLine() { return "KALMOTEX (/? for help)"; }
void RunProgram() { EndProcess(0); }
// Any code of 1 or below ends with 0; 3 ends with 3.
void ExitProgram(int code) { EndProcess(code <= 1 ? 0 : code); }
void GETCOLOR(int* f, int* b) { *f = 7; *b = 0; }
void PrepareWorkDir() {}
std::string RANDFILE() { return "$A00."; }
