// Placeholder bodies until the platform layer is written.
#include "platform/platform.h"
#include <cstdlib>
#include <cstdio>
// Nothing here ever creates an OsFile, because every open call below returns nullptr.
struct OsFile { int unused; };
// Each open call fails, so callers always take their open-failure path.
OsFile* OpenFileRead(const std::string&) { return nullptr; }
OsFile* OpenFileCreate(const std::string&, bool) { return nullptr; }
OsFile* OpenFileAppend(const std::string&) { return nullptr; }
int64_t FileLength(OsFile*) { return 0; }
long ReadFileBytes(OsFile*, char*, long) { return 0; }
bool ReadFileLine(OsFile*, std::string*) { return false; }
bool WriteFileText(OsFile*, const std::string&) { return false; }
bool WriteFileBytes(OsFile*, const char*, size_t) { return false; }
bool WriteFileLine(OsFile*, const std::string&) { return false; }
// Closing reports success even though no file can be open.
bool CloseFile(OsFile*) { return true; }
void CloseAllFiles() {}
bool FileExists(const std::string&) { return false; }
int16_t DeleteFileNamed(const std::string&) { return 1; }
bool SameFile(const std::string&, const std::string&) { return false; }
int16_t MakeDirectory(const std::string&) { return 1; }
int16_t ChangeDirectory(const std::string&) { return 1; }
bool DirectoryExists(const std::string&) { return false; }
// Only drive C can be selected, and it is always the current drive.
char CurrentDrive() { return 'C'; }
bool SelectDrive(char d) { return d == 'C'; }
// The root "\\" comes back for any drive letter asked about.
std::string CurrentDirectory(char) { return "\\"; }
std::vector<DirEntry> SearchDirectory(const std::string&, int) { return {}; }
bool WildcardMatches(const std::string&, const std::string&) { return false; }
// The alias is the name itself, unchanged.
std::string ShortAlias(const std::string& n) { return n; }
bool MakePrivateDirectory(const std::string&, std::string*) { return false; }
void RemovePrivateDirectory() {}
void SetCommandLine(int, char**) {}
std::string CommandTail() { return ""; }
std::string EnvironmentValue(const std::string&) { return ""; }
std::string OwnProgramPath() { return ""; }
bool OutputIsScreen() { return false; }
// stdout is flushed first because std::_Exit skips the stdio flushing that exit performs; without
// it, buffered console text would be lost.
void EndProcess(int code) { std::fflush(stdout); std::_Exit(code); }
ClockReading ReadClock() { return ClockReading(); }
void SetTestClock(const ClockReading*) {}
// This is the only console call that produces output: it writes raw bytes to stdout and adds no
// newline.
void ConsoleWrite(const std::string& t) { std::fwrite(t.data(), 1, t.size(), stdout); }
void ConsoleSetColor(int, int) {}
void ConsoleClearScreen() {}
int ConsoleCursorRow() { return 0; }
int ConsoleCursorColumn() { return 0; }
void ConsoleMoveCursor(int, int) {}
void ConsoleClearToEndOfRow() {}
void ConsoleWriteRow(int, const std::string&) {}
void ConsoleResetFont() {}
void ConsoleFlush() { std::fflush(stdout); }
int PollKey() { return -1; }
// WaitKey returns -1 at once, like PollKey, so it never blocks.
int WaitKey() { return -1; }
void DiscardWaitingKeys() {}
// The line is emptied before reporting failure, so callers never see stale text.
bool ReadTypedLine(std::string* l) { l->clear(); return false; }
void QueueTestKeys(const std::string&) {}
