// The one door to the operating system.  Everything above this layer speaks
// of a disk operating system with drive C:, "\" separators, eight-plus-three
// names, attribute bits and a text console; this layer presents Linux that
// way.  Drive C: is the root "/", names are resolved component by component
// (exact, then ignoring ASCII case, then by short alias), and the console is
// standard output with ANSI colours only on a terminal.
//
// Only src/platform/*.cc include POSIX headers.
#ifndef KALMOTEX_PLATFORM_PLATFORM_H_
#define KALMOTEX_PLATFORM_PLATFORM_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// ---------------------------------------------------------------------------
// Files.  Names are DOS-style ("C:\WEB\INDEX.HTM", "index.htm", "OUT\A.TXT");
// "/" is accepted as a separator as well, "C:" may be left out, and a name
// that does not begin with a separator is relative to the working directory.
// "CON:" names standard output and "NUL:" the null device when a file is
// created or appended to; "NUL:" also reads as an empty file.  Another drive,
// another device name or a ":" inside a name reaches nothing.
//
// Reading, testing and searching resolve every component (exact name, else
// the same name ignoring ASCII case, first in byte order, else the one entry
// with that short alias; several entries sharing the alias are nothing,
// unless exactly one of them lies on the way to the working directory).
// Creating, appending, deleting and making directories resolve the last
// component by exact name or ignoring case only, else take it as given, so
// that such an operation never reaches a file of another name.  A last
// component that ends with "." names the entry without that dot.

// An open file.  Writes are buffered; CloseFile reports a write error that a
// buffered write met.
struct OsFile;

// Opens an existing regular file for reading.  Returns nullptr when it
// cannot (missing, a directory, a named pipe...).
OsFile* OpenFileRead(const std::string& name);

// Creates a file, or empties it when it exists, for writing.  "CON:" is
// standard output: written through the console, or straight to standard
// output once the console has moved to standard error.  With noFollow
// the final component is never followed when it is a symbolic link (temporary
// files); the open then fails.  Returns nullptr on failure, also for names
// holding "*" or "?" and for anything but a regular file or a device.
OsFile* OpenFileCreate(const std::string& name, bool noFollow);

// Opens the bytes in memory for reading as a file, without copying them:
// they must stay as they are until the file is closed.
OsFile* OpenMemoryInput(std::string_view bytes);

// Creates a file in memory: every byte written to it is appended to *sink
// (at the latest when the file is closed).
OsFile* OpenMemoryOutput(std::string* sink);

// Opens standard input for reading as a file of its own (closing it leaves
// standard input alone).  nullptr when standard input is closed.  Its
// length is unknown: read it to its end.
OsFile* OpenStandardInput();

// True when name resolves to the very file that standard input reads
// (device and inode), so that it is never opened for writing.
bool SameAsStandardInput(const std::string& name);

// Opens a file for appending, creating it when missing.  nullptr on failure.
OsFile* OpenFileAppend(const std::string& name);

// Length in bytes of an open file.
int64_t FileLength(OsFile* file);

// Reads up to count bytes into buffer.  Returns the number read, 0 at the end
// of the file, -1 on a read error.
long ReadFileBytes(OsFile* file, char* buffer, long count);

// Reads one text line without its line end (LF, CR LF or a lone CR).
// Returns false at the end of the file when nothing was left to read.
bool ReadFileLine(OsFile* file, std::string* line);

// Appends bytes.  Returns false once a write has failed (disk full...).
bool WriteFileText(OsFile* file, const std::string& text);
bool WriteFileBytes(OsFile* file, const char* bytes, size_t count);

// Hands the bytes waiting in the file's buffer to the system.  Returns false
// once a write has failed.
bool FlushFile(OsFile* file);

// Appends text followed by the file's line end (FileLineEnd).
bool WriteFileLine(OsFile* file, std::string_view text);

// Chooses the line end of a file opened for writing: a line feed alone when
// lineFeedOnly is true, otherwise carriage return and line feed, which every
// file has until this is called.  nullptr is allowed and does nothing.
void SetFileLineEnd(OsFile* file, bool lineFeedOnly);

// The line end of file: "\r\n" or "\n" (SetFileLineEnd); "\r\n" for nullptr.
std::string_view FileLineEnd(const OsFile* file);

// Flushes and closes; nullptr is allowed and does nothing, and so is a file
// that CloseAllFiles already closed.  Returns false when any write to the
// file (or the close itself) failed.
bool CloseFile(OsFile* file);

// Closes every file this layer still has open.
void CloseAllFiles();

// True when name resolves to a regular file that can be opened for reading.
bool FileExists(const std::string& name);

// True when a file could be created in the directory dir, proved with a file
// that never gets a name there, so that the directory's entries and its
// modification time stay as they were (kept listings of it stay good).
// False when that cannot be proved this way (the file system keeps no
// unnamed files, or the creation failed): the caller then tries a named file.
bool CanCreateUnnamedFileIn(const std::string& dir);

// Creates a file without a name in the directory where the DOS-style name
// would be, open for writing, for LinkUnnamedFile to give it that name
// later; closed without a name, it vanishes.  nullptr when name is no plain
// path, when a file of that name exists already, or when the file system
// keeps no unnamed files: the caller then writes under the name itself.
OsFile* CreateUnnamedFileFor(const std::string& name);

// Writes out what the unnamed file holds and gives it name, which must not
// exist.  False when that failed (a write failed, the name was taken
// meanwhile, the system refused): the file is still open and unnamed.
bool LinkUnnamedFile(OsFile* file, const std::string& name);

// Appends to `to` every byte that `from` (a file on disk) holds, read from
// its start.  Returns false when a read or a write failed; a failed read
// counts as a failed write of `to`.
bool CopyFileBytes(OsFile* from, OsFile* to);

// Deletes a file (never a directory).  Returns 0 when deleted, 1 on failure.
int16_t DeleteFileNamed(const std::string& name);

// True when both names resolve to the same existing file (device and inode),
// whatever their spelling.
bool SameFile(const std::string& first, const std::string& second);

// True when name resolves to an entry that other names may reach as well:
// a symbolic link, or a file with more than one link.  Any other file can be
// the same as a file of another name only when the two names end alike.
// False when nothing is there.
bool MayHaveOtherNames(const std::string& name);

// ---------------------------------------------------------------------------
// Charsets: the system's converters to UTF-8 (iconv).

// An open converter from one charset to UTF-8.
struct CharsetConverter;

// Opens a converter from the named charset to UTF-8.  Returns nullptr when
// the system does not know the name.  The caller checks the name's
// characters first; this layer hands it on as it is.
CharsetConverter* OpenCharsetConverter(const std::string& charset);

// Converts bytes[0..count) to UTF-8, appending to *out, and stores in *used
// how many bytes were taken.  Returns 0 when all were taken, 1 when the
// bytes end inside a character (*used stops before it), 2 when the bytes at
// *used are not a character of the charset.
int ConvertCharset(CharsetConverter* converter, const char* bytes,
                   size_t count, size_t* used, std::string* out);

// Closes a converter; nullptr is allowed and does nothing.
void CloseCharsetConverter(CharsetConverter* converter);

// ---------------------------------------------------------------------------
// Drives and directories.

// Makes a directory (mode 0777 less the umask).  Returns 0 when done, 1 when
// it exists already or cannot be made.
int16_t MakeDirectory(const std::string& path);

// Changes the current directory.  Returns 0 when done, 1 on failure.
int16_t ChangeDirectory(const std::string& path);

// True when path resolves to a directory.
bool DirectoryExists(const std::string& path);

// The current drive letter: always 'C'.
char CurrentDrive();

// Selects a drive.  Only C can be selected; returns true when the drive is
// then current.
bool SelectDrive(char drive);

// Current directory of a drive in DOS form, beginning with "\" ("\" alone for
// the root), in the case of the names on disk: /home/ann/web is
// "\home\ann\web".
std::string CurrentDirectory(char drive);

// Attribute bits of directory entries.
constexpr int AttrReadOnly = 1;
constexpr int AttrHidden = 2;
constexpr int AttrSystem = 4;
constexpr int AttrDirectory = 16;
constexpr int AttrArchive = 32;

// One entry found by a directory search: its real name and attribute byte.
struct DirEntry {
  std::string Name;
  int Attributes = 0;
};

// Searches the directory part of spec for entries whose short alias matches
// its last component by the eight-plus-three wildcard rules.  attributeMask
// 39 finds files (read-only, hidden, system, archive included); adding 16
// finds directories too.  Entries come in byte order of their real names;
// "." and ".." are never returned.  Without "*" or "?" at most one entry is
// found: the one that name resolution would open.  Only regular files and
// directories are ever found.  Attributes: hidden for names beginning with
// ".", read-only when the owner may not write, archive for every regular
// file, system never.
std::vector<DirEntry> SearchDirectory(const std::string& spec,
                                      int attributeMask);

// The eight-plus-three wildcard match of one name against one pattern
// component: name and extension compared separately without regard to case,
// each filled with blanks to 8 and 3 characters, "?" matching any one
// character, "*" the rest of its part.
bool WildcardMatches(const std::string& pattern, const std::string& name);

// The short alias of a real name: upper-cased, at most 8 characters before
// the first "." and at most 3 after it ("page.html" gives "PAGE.HTM").
std::string ShortAlias(const std::string& name);

// Chooses a private directory (mode 0700) inside parent (a DOS-style
// directory name, normally ending with "\") and remembers it so that it and
// the files in it are removed on every way out of the process (normal exit,
// EndProcess, SIGINT, SIGTERM, SIGHUP, SIGPIPE).  Its name is "KX" and six
// random upper-case letters or digits.  Stores its full DOS-style name,
// ending with "\", in *privateDir ("C:\tmp\KX4F0Q2Z\").  The directory is
// made when the first file is created in it; until then nothing is found
// there, and if the name has been taken by then, no file can be created
// there.  Returns false when parent is not a directory.  A second call
// replaces (and removes) the first one.
bool MakePrivateDirectory(const std::string& parent, std::string* privateDir);

// Removes the private directory and its files now (also done at exit).
void RemovePrivateDirectory();

// ---------------------------------------------------------------------------
// Process.

// Records argv; must be called first by main.
void SetCommandLine(int argc, char** argv);

// The command tail: argv[1..], each in DOS form (DosCommandWord with
// absolute paths), joined with single blanks; an argument holding a blank
// and no double quote is wrapped in double quotes.  Case unchanged.
std::string CommandTail();

// One command-line word with its paths in DOS form: in a word that does not
// begin with "/" (a file specification, an output name, a list entry, an
// @list name) every "/" becomes "\"; so does every "/" in the value of
// /COPY=, /LOG=, /T= and /FILTER= (any case).  With absolutePaths, a word
// beginning with "/" whose part before its last "/" is not empty and names
// an existing directory is a path: it becomes "C:" and the word with "\"
// separators ("/srv/web/a.htm" gives "C:\srv\web\a.htm"); so does the
// path of an /I word written "/I" and such a path ("/I/srv/kx/a.ini" gives
// "/IC:\srv\kx\a.ini").  Every other word keeps its "/".  A leading
// double quote or apostrophe is passed over.
std::string DosCommandWord(const std::string& word, bool absolutePaths);

// The blank-separated words of text (a blank inside double quotes does not
// separate) each through DosCommandWord; the blanks stay as they are.  For
// the words of the environment variable (without absolute paths) and of a
// converter of the library (with them, as on the command line).
std::string DosOptionWords(const std::string& text, bool absolutePaths);

// Value of an environment variable, "" when unset.  When no variable has
// exactly that name, the first one whose name equals it ignoring ASCII case
// is taken.  PATH is presented with ";" between its entries.
std::string EnvironmentValue(const std::string& name);

// Full DOS-style name of the running program file ("C:\usr\bin\kalmotex"),
// "" when it cannot be told.
std::string OwnProgramPath();

// True when the console stream is a terminal: standard output, or
// standard error after UseErrorStreamForConsole.
bool OutputIsScreen();

// Moves every console message to standard error, because standard output
// carries the converted text; what depends on a terminal (colours, cursor
// work, paging) is decided from standard error from then on.
void UseErrorStreamForConsole();

// The processor cores this process may use: its CPU affinity, held down
// to the CPU quota of its control group (v2 or v1) when one is set; at
// least 1.
int UsableCores();

// The number of files this process may hold open at once (its soft limit),
// at most 1 << 20; 1024 when the system does not tell.
int OpenFileLimit();

// A thread started by StartThread.
struct OsThread;

// Starts a thread that runs routine(argument).  nullptr when the system
// cannot start one.
OsThread* StartThread(void (*routine)(void*), void* argument);

// Waits until the thread's routine has returned and frees the thread;
// nullptr is allowed and does nothing.
void JoinThread(OsThread* thread);

// Ends the process at once with code: flushes the console, closes files,
// removes the private directory and restores the terminal (its keyboard
// mode, and its own colours when this run changed them).
[[noreturn]] void EndProcess(int code);

// ---------------------------------------------------------------------------
// Clock.

struct ClockReading {
  int Year = 0;        // four digits
  int Month = 1;       // 1 to 12
  int Day = 1;         // 1 to 31
  int Hour = 0;        // 0 to 23
  int Minute = 0;
  int Second = 0;
  int Hundredths = 0;  // 0 to 99
};

// The local date and time, or the fixed test clock when one is set.
ClockReading ReadClock();

// Test hook: a fixed clock (nullptr goes back to the real one).
void SetTestClock(const ClockReading* fixed);

// ---------------------------------------------------------------------------
// Console.  Colours are the 16 text colours (foreground 0 to 15, background 0
// to 7); they reach the terminal as ANSI sequences only when standard output
// is a terminal and NO_COLOR is unset or empty.  Callers still check UseColor
// before setting colours.

// Writes text (bytes as they are; "\n" ends a line).
void ConsoleWrite(const std::string& text);

// Sends the console text of this thread to *sink instead (nullptr: to the
// console again).  While captured, the console is no screen and shows no
// colours, so nothing but the text itself reaches *sink.  Returns the
// sink that was set before (nullptr for the console).
std::string* CaptureConsole(std::string* sink);

// Sets the current colours.
void ConsoleSetColor(int foreground, int background);

// Clears the screen (terminal only).
void ConsoleClearScreen();

// Cursor position, 1-based, on a terminal; both are 0 when standard output is
// not a terminal, so that position-dependent figures are left out.  The
// column is tracked from this layer's own output.
int ConsoleCursorRow();
int ConsoleCursorColumn();

// Moves the cursor (terminal only).
void ConsoleMoveCursor(int row, int column);

// Clears from the cursor to the end of its row (terminal only).
void ConsoleClearToEndOfRow();

// Writes text into screen row row at column 1 without acting on control
// characters: on a terminal each byte is shown as its code page 437 glyph;
// otherwise the text is written as an ordinary line.
void ConsoleWriteRow(int row, const std::string& text);

// The Unicode code point of the code page 437 glyph of byte: the console's
// own character set, in which the program's built-in texts (the border and
// line characters) are written.  Control codes give their pictures.
uint16_t CodePage437Glyph(unsigned char byte);

// Resets the display font: nothing to do here.
void ConsoleResetFont();

// Pushes buffered console output to the terminal or pipe.
void ConsoleFlush();

// ---------------------------------------------------------------------------
// Keyboard: standard input.

// True while no key can come: standard input has ended, no test key is
// queued and the console is not a screen (whose output a poll would first
// push out).  PollKey then answers at once.
// Kept for each thread: a thread that converts in memory sets it.
[[gnu::tls_model("initial-exec")]] extern constinit thread_local bool
    KeyboardSilent;

// PollKey when it has to look.
int PollKeyNow();

// Takes one waiting key without waiting: its byte (27 is Esc), or -1 when no
// key is waiting or input has ended.  A line feed is the Enter key (13); on
// a terminal a cursor or function key (an escape sequence) is 0.
inline int PollKey() { return KeyboardSilent ? -1 : PollKeyNow(); }

// Waits for one key and returns its byte, or -1 at the end of input.
int WaitKey();

// Discards keys already waiting, on a terminal only (bytes in a pipe are
// answers and stay, and so do queued test keys).
void DiscardWaitingKeys();

// Reads a typed line without its line end; at the end of input the line is
// empty.  Returns false at the end of input.  On a terminal the line is
// typed in the terminal's own mode, with echo and editing.
bool ReadTypedLine(std::string* line);

// Standard input holds the document being converted: from now on no key is
// ever read from it, as at the end of input (polls find no key, a wait
// ends at once, a typed line is empty).
void DetachKeyboard();

// Test hook: keys handed out by PollKey, WaitKey and ReadTypedLine before
// standard input is looked at.
void QueueTestKeys(const std::string& keys);

#endif  // KALMOTEX_PLATFORM_PLATFORM_H_
