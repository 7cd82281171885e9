// Pieces shared by the source files of the platform layer, and the seams
// its own tests use.  Nothing outside src/platform and tests/platform
// includes this header.
#ifndef KALMOTEX_PLATFORM_PLATFORM_INTERNAL_H_
#define KALMOTEX_PLATFORM_PLATFORM_INTERNAL_H_

#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// ---------------------------------------------------------------------------
// Names (paths.cc).

// What a DOS-style name stands for.
enum class NameKind {
  Path,     // a file or directory
  Console,  // "CON:": standard output
  Null,     // "NUL:": the null device
  Invalid,  // another drive, another device, an embedded NUL byte, a stray ":"
};

// A DOS-style name taken apart: optional "C:" (any case), "\" or "/"
// separators, empty components dropped.
struct DosName {
  NameKind Kind = NameKind::Invalid;
  bool Absolute = false;            // began with a separator after the drive
  std::vector<std::string> Parts;   // components in order, "." and ".." kept
  bool EndsWithSeparator = false;   // the name ended with "\" or "/"
};

// Takes name apart.  An empty name is Invalid.
DosName ParseDosName(const std::string& name);

// How the last component of a name is matched.
enum class ResolveMode {
  // Every component must exist: exact name, else the same name ignoring ASCII
  // case (first in byte order), else the one entry with that short alias.
  Existing,
  // The directories as for Existing; the last component only by exact name or
  // ignoring case, else it is kept as given.  Used for everything that
  // creates, empties or removes, so that a short alias never points such an
  // operation at a file of another name.
  ForWriting,
};

// Resolves a DOS-style path name to an absolute native path.  A last
// component ending with "." loses that dot.  Returns false when a component
// cannot be found (or is ambiguous), when name is not a Path, or when the
// working directory is needed and cannot be told.
bool ResolveDosName(const std::string& name, ResolveMode mode,
                    std::string* nativePath);

// Finds the entry of native directory dir that component names (exact, then
// ignoring case, then unique short alias when allowAlias).  Stores its real
// name in *realName.  Returns false when there is none or it is ambiguous.
bool FindDirectoryEntry(const std::string& dir, const std::string& component,
                        bool allowAlias, std::string* realName);

// True when the native directory path dir is this run's private directory.
bool IsPrivateDirectory(const std::string& dir);

// True when the native path is this run's private directory and it has not
// been made yet: nothing there is the run's.
bool IsUnmadePrivateDirectory(const std::string& path);

// Makes the private directory if the DOS-style name lies in it and it has
// not been made yet.  False when it had to be made and could not be (the
// name was taken meanwhile): nothing may then be created there.
bool ReadyPrivateDirectoryFor(const std::string& name);

// Joins a native directory and an entry name with one "/".
std::string JoinNativePath(const std::string& dir, const std::string& entry);

// The DOS form of an absolute native path: "/home/ann" gives "C:\home\ann",
// "/" gives "C:\".
std::string NativeToDos(const std::string& nativePath);

// The working directory as a native path, "" when it cannot be told.
std::string NativeWorkingDirectory();

// True when the two strings are equal ignoring ASCII case.
bool EqualsIgnoringCase(const std::string& first, const std::string& second);

// text with the ASCII letters a to z upper-cased.
std::string UpperCased(const std::string& text);

// The entries of a native directory, for name resolution.
struct DirectoryListing {
  // Every entry but "." and "..", in byte order once NamesInOrder has been
  // asked for (entries come in the directory's own order, and entries added
  // later are appended).
  mutable std::vector<std::string> Names;
  mutable bool NamesSorted = false;
  // The indexes below are built once the listing has answered a few
  // questions (or is followed through change notifications); until then it
  // is looked through, which costs far less for a directory asked only a
  // few times, as those searched for the init file.
  mutable bool Indexed = false;
  mutable int Lookups = 0;
  // Upper-cased name -> the first entry in byte order with that name.
  mutable std::unordered_map<std::string, std::string> ByUpperName;
  // Short alias -> the entries with that alias, in byte order.
  mutable std::unordered_map<std::string, std::vector<std::string>> ByAlias;
};

// The entries of listing in byte order.
const std::vector<std::string>& NamesInOrder(const DirectoryListing& listing);

// The first entry in byte order whose upper-cased name is upperName, or
// nullptr.
const std::string* CaseBlindEntry(const DirectoryListing& listing,
                                  const std::string& upperName);

// The entries whose short alias is alias, in byte order.
std::vector<std::string> AliasEntries(const DirectoryListing& listing,
                                      const std::string& alias);

// True when ShortAlias(name) would be alias.
bool HasShortAlias(std::string_view name, std::string_view alias);

// Lists native directory dir, or takes the listing kept from an earlier
// call when the directory has provably not changed since (same identity and
// modification time, and that time lay well before the listing was taken).
// Returns nullptr when it cannot be read.  The listing stays valid until the
// next call.
const DirectoryListing* ListDirectory(const std::string& dir);

// Held while a kept listing is used: ListDirectory and every use of what
// it returns, so that threads that resolve names at once (converters being
// made) never see a listing replaced under them.
std::mutex& ListingMutex();

// ---------------------------------------------------------------------------
// Console (console.cc, console_glyphs.cc).

// Where the terminal cursor stands, as this layer tracks it from its output.
struct CursorTrack {
  int Row = 1;               // 1-based
  int Column = 1;            // 1-based
  bool RowIsAbsolute = false;  // true once the screen was cleared
  int Width = 0;             // columns of the terminal, 0 when unknown
  int Height = 0;            // rows of the terminal, 0 when unknown
  bool Utf8 = false;         // continuation bytes take no column
};

// Moves *cursor over text as a terminal would print it: printable bytes take
// one column and wrap at Width, "\n" starts the next row (the last row
// scrolls once the row is absolute), "\r" goes to column 1, "\b" one column
// back, "\t" to the next multiple of 8 plus 1; other control bytes take none.
void TrackConsoleText(const std::string& text, CursorTrack* cursor);

// The ANSI SGR sequence for a foreground (0 to 15, blink bit ignored) and a
// background (0 to 7) text colour.  7 on 0 is the terminal's own colours,
// "\x1b[0m"; other colours add their codes after a reset.
std::string AnsiColorSequence(int foreground, int background);

// Appends how byte shows on a terminal: its code page 437 glyph in UTF-8
// when utf8, otherwise the byte itself when printable ASCII and "." for
// anything a terminal might act upon.
void AppendGlyph(unsigned char byte, bool utf8, std::string* out);

// True when a locale name (the first set of LC_ALL, LC_CTYPE, LANG) says
// UTF-8.
bool LocaleIsUtf8(const std::string& locale);

// Resets the terminal colours when this run changed them; safe inside a
// signal handler.
void ResetConsoleColorsNow();

// True once UseErrorStreamForConsole was called.
bool ConsoleOnErrorStream();

// Forgets what was decided about standard output, so that it is looked at
// again (tests that put a pipe or a terminal there in a child process).
void ForgetConsoleState();

// ---------------------------------------------------------------------------
// Monotonic clock (clock.cc).

// A reading of a clock that never goes back.
struct MonotonicReading {
  long long Seconds = 0;
  long Nanoseconds = 0;  // 0 to 999,999,999
};

// The monotonic clock, or the fixed test reading when one is set.
MonotonicReading ReadMonotonicClock();

// Test hook: a fixed monotonic reading (nullptr goes back to the real clock).
void SetTestMonotonicClock(const MonotonicReading* fixed);

// ---------------------------------------------------------------------------
// Keyboard (keyboard.cc).

// The keyboard's rest: a poll of standard input that found no key starts
// one, and until it has lasted ten milliseconds by ReadMonotonicClock the
// keyboard is not asked again.
void StartKeyboardRest();

// True while the last rest started has not lasted its time; the first call
// that finds it over ends it.
bool KeyboardResting();

// A source of key presses: standard input, or a pipe in tests.
struct KeySource {
  int Descriptor = 0;
  bool Terminal = false;  // a terminal: key mode, escape sequences, flushing
  bool Ended = false;     // the end of input was met
};

// Takes one key from source.  With wait false it never blocks: -1 when no
// byte is ready.  Returns -1 at the end of input.  A line feed is the Enter
// key (13); on a terminal a multi-byte key (cursor, function keys) is 0.
int TakeKey(KeySource* source, bool wait);

// Reads one line from source, without its line end.  Returns false, with an
// empty line, at the end of input.
bool TakeTypedLine(KeySource* source, std::string* line);

// Gives the terminal back its own mode when this layer changed it; safe
// inside a signal handler.
void RestoreKeyboardMode();

// ---------------------------------------------------------------------------
// Process (process.cc).

// Makes sure that the private directory is removed and the terminal restored
// on every way out: normal exit and the termination signals.
void InstallExitCleanup();

#endif  // KALMOTEX_PLATFORM_PLATFORM_INTERNAL_H_
