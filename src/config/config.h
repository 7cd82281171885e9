// Configuration: the settings record, the option sources and parser, the
// character-code strings, the help screens and the input/output checks.
#ifndef KALMOTEX_CONFIG_CONFIG_H_
#define KALMOTEX_CONFIG_CONFIG_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct OsFile;

// The one-character string holding the byte 0: no value was supplied and the
// built-in choice applies.  Distinct from the empty string.
inline const std::string UnsetMarker(1, '\0');

// The command-line word for standard input (as the input) and standard
// output (as the output name).
inline const std::string StandardStreamWord("-");

// Reference kinds indexing NoteMode and FullAddress.
constexpr int KindLink = 1;
constexpr int KindImage = 2;
constexpr int KindMap = 3;

// Link, image and map modes.
constexpr int ModeFullSite = 1;
constexpr int ModeFullSiteNote = 2;
constexpr int ModeSite = 3;
constexpr int ModeSiteNote = 4;
constexpr int ModeSymbol = 0;
constexpr int ModeAltSymbol = -5;
constexpr int ModeNone = -10;

// Run-time settings.  Written during configuration only, except PageWidth,
// TempDir, InitFile, the symbols, InputTemplate and TagTexts (loaders).
struct SettingsRecord {
  // Input and output selection.
  std::string InputSpec;                 // first free word, "(" list ")" or "@" file
  std::string OutputSpec;                // second free word
  std::string InputPath;                 // /Cpath; full directory ending "\" after checks
  std::string OutputExtension = ".OUT";  // /EXT=.xxx
  std::string CopyPath = UnsetMarker;    // /COPY=path; UnsetMarker: beside each input
  bool CreateDirs = false;               // /CREATE
  std::string AttrSpec = "-H-S";         // /ATTR= text as written
  int AttrInclude = 0;                   // derived from AttrSpec
  int AttrExclude = 6;                   // derived from AttrSpec
  bool ConvertAll = false;               // /ALL
  std::string TempDir;                   // /T=dir; the chosen work directory later

  // Layout of the output text.
  int Width = 80;                  // /WIDTH=n
  int PageWidth = 80;              // Width after parsing; widened by wide tables
  bool Force = false;              // /FORCE
  bool NoCenter = false;           // /-CENTER
  bool NoIndent = false;           // /-INDENT
  bool SqueezeSpaces = true;       // false with /SPACES
  std::string RuleString = "-";    // /RULE=s; repeated to Width after parsing
  bool RuleSpace = false;          // /RSPACE
  bool NoInput = false;            // /-INPUT
  bool NoSpan = false;             // /-SPAN

  // Tables.
  bool PlainTables = false;        // /-TABLE
  std::string BorderCode = "T";    // /BORDER=c
  int BarPadding = 1;              // /BUFF=n, kept within 0 to 100

  // Links, images and image maps.
  int LinkMode = ModeNone;             // /A=
  int ImageMode = ModeNone;            // /IMG=, /IMGALT=
  int MapMode = ModeNone;              // /MAP=, /MAPALT=
  bool AltOnly = false;                // /ALTONLY
  std::string SiteBrackets = "[]";     // /HTTP=cc
  std::string SiteOpen = " [";         // derived from SiteBrackets
  std::string SiteClose = "] ";        // derived from SiteBrackets
  std::string LinkSymbol = "(link)";   // may be replaced by a lookup file
  std::string ImageSymbol = "(image)"; // may be replaced by a lookup file
  bool NoteMode[4] = {false, false, false, false};     // by kind 1..3
  bool FullAddress[4] = {false, true, true, true};     // by kind 1..3

  // Characters, entities and filters.
  int CodePage = 1;                    // /CP1, /CP2, /CP3
  std::string InitFile;                // resolved init file, "" for none
  std::string LookupFile;              // /Lfile; UnsetMarker after /-L
  bool FilterOn = true;                // /FILTER, /-FILTER
  std::string FilterFile;              // /FILTER=file
  std::string InputTemplate = "5<+@>"; // form field template
  std::string TagTexts[22];            // texts for <B>...</H6>, see render.h

  // Diagnostics and console.
  bool Warnings = false;   // /WARNINGS
  bool Debug1 = false;     // /DEBUG1
  bool Debug2 = false;     // /DEBUG2, /DEBUG
  bool Debug3 = false;     // /DEBUG3
  bool DebugOn = false;    // any of the three
  std::string LogFile;     // /LOG, /LOG=file
  bool UseColor = true;    // /COLOR; false with /MONO

  // Today's pages and Linux files.
  bool Utf8 = false;       // /UTF8: decode to UTF-8, widths in display columns
  bool Html5 = false;      // /HTML5: self-closing tags and the HTML5 elements
  bool LineFeedOnly = false;  // /LF: output lines end with "\n" alone

  // The run.
  int Threads = 0;         // /THREADS=n, 1 to 256; 0: the cores it may use
};

// The settings of the conversion that runs on this thread: the program's
// own record, or the record of the converter that is converting (see
// driver/records.h).  Reached through one pointer per thread, so that
// converters in different threads never share a record.
[[gnu::tls_model("initial-exec")]] extern constinit thread_local SettingsRecord*
    ActiveSettings;
inline SettingsRecord& Settings() { return *ActiveSettings; }

// True when links, images or maps are listed as site notes.
bool AnyNoteMode();

// Stores every default (also the attribute masks of "-H-S").
void SetDefaultSettings();

// Full configuration: defaults, option sources, parsing, checks, derived
// fields, option summary and the filter and entity tables.  Returns only with
// a usable configuration; help and errors end the run with 255.  A non-zero
// helpOnly shows the help screens at once (exit 255).
void ReadSettings(int helpOnly);

// Gathers the option words of the init file, the KALMOTEX variable and the
// command line as one upper-case text (or "/?" / "/MONO /?" for help on the
// command line).  Sets Settings().InitFile.
std::string GatherOptionText(const std::string& defaultInitName);

// The name under which converters read the init file built into the
// library: the shipped KALMOTEX.INI as it stood when the library was built.
// It holds lower-case letters, which the upper-cased option words never
// do, so no word of a user names it.
inline const std::string BuiltInInitName("(built-in KALMOTEX.INI)");

// The bytes of the built-in init file (generated by the build).
std::string_view BuiltInInitText();

// Opens an init, filter or lookup file for reading: BuiltInInitName gives
// the built-in bytes, any other name the file on disk.  nullptr when a file
// on disk cannot be opened.
OsFile* OpenInitFileRead(const std::string& name);

// The option text of a converter of the library: the option lines of its
// init file followed by words, upper-cased, with the paths of file words
// in DOS form as in the environment variable.  The init file is the one
// named by the /I words of words, none for /-I, or else the built-in one
// (BuiltInInitName); Settings().InitFile is set to it.  Neither the
// environment nor the console is used, and no init file is looked for
// unless words name one.  Returns false with the reason in *error for a
// help word or a named init file that is missing.
bool GatherConverterOptionText(const std::string& words, std::string* text,
                               std::string* error);

// Applies a converter's option text (GatherConverterOptionText) to
// Settings(): the words, then the derived fields and the filter and entity
// tables, as for a run of the command but without its checks of
// directories, its prompts and its option summary.  Words that only make
// sense for a run of the command (an input or output name, /Cpath, /COPY=,
// /LOG) are refused.  Returns false with the reason in *error: the message
// the command shows for the same words, or the refusal.  Prints nothing.
bool ApplyConverterOptionText(const std::string& text, std::string* error);

// Full name of the first file called name in the current directory, the
// program's directory and the PATH entries; "" when there is none.
std::string FindOnPath(const std::string& name);

// The data directory of the installation the running program belongs to:
// share\kalmotex beside the program's own directory, in DOS form
// ("C:\usr\share\kalmotex"); "" when the program's path cannot be told.
std::string InstalledDataDirectory();

// Full name of the first file called name in the places of an installed
// program, after FindOnPath: $XDG_CONFIG_HOME/kalmotex (~/.config/kalmotex
// when that is unset, empty or relative), then share\kalmotex beside the
// program's own directory.  Long names are kept; "" when there is none.
std::string FindInDataPlaces(const std::string& name);

// Applies one option text (already gathered and upper-cased) to Settings as
// ReadSettings does after gathering: split, apply, checks, derived fields,
// summary and loaders.  Returns false after printing an error message, and
// without a message for a help word (/?, /HELP, HELP) or an empty answer to
// the input prompt; the caller then shows the help.
bool ApplyOptionText(const std::string& optionText);

// Computes the derived fields (site brackets, rule, DebugOn, PageWidth, note
// modes, symbols) from the current option values.
void ComputeDerivedSettings();

// ---------------------------------------------------------------------------
// The steps of configuration, one by one (ReadSettings runs them in order).

// Number of word slots of the option parser: slots 1 to 25 receive the
// words, slot 0 whatever text is left after slot 25.
constexpr int OptionSlots = 26;

// Splits an option text at blanks into *words (resized to OptionSlots).
// Quoted words ("..." or '...') lose their quotes, "(" is a word of its own
// and every ")" at the end of an unquoted word becomes a word ")".  A ")"
// that would need a slot beyond 25 is dropped.
void SplitOptionWords(const std::string& text, std::vector<std::string>* words);

// text with each "=" before a double quote or an apostrophe turned into a
// blank, so that /RULE="* *" splits into /RULE and the word "* *".
std::string PrepareQuotedValues(const std::string& text);

// Turns each "=" before a double quote or an apostrophe into a blank (so
// /RULE="* *" gives /RULE and the word "* *"), splits the text and applies
// the words of slots 1 to 25 to Settings in order.  Returns false after an
// error message, or at once for a help word.
bool ApplyOptionWords(const std::string& optionText);

// The final steps after the words: checks of /Cpath and /COPY=, site
// brackets, the prompt for a missing input, ".HTM" for a bare input, the
// one-output rule, the filter table, the rule default, the option summary,
// the derived fields and the entity table.  Returns false after a message
// (or an empty answer to the prompt); the caller then shows the help.
bool FinishSettings();

// SiteOpen and SiteClose from SiteBrackets.
void DeriveSiteBrackets();

// FilterFile from LookupFile or InitFile when none was given; FilterOn goes
// off when no file is left.  Nothing happens while FilterOn is off.
void CompleteFilterFile();

// An UnsetMarker rule becomes the single or double line for borders S and D
// and "-" for any other border.
void ResolveRuleString();

// DebugOn, the rule repeated to Width, PageWidth, NoteMode, FullAddress and
// the built-in symbols and input template.
void ComputeFinalSettings();

// rule repeated and cut to width columns, never inside a character; "" for
// an empty rule (or one of zero-width characters only) or a width of 0 or
// less.
std::string RepeatRule(const std::string& rule, int width);

// The texts of the lookup file that the program writes itself (the link and
// image symbols, the input template after its width byte, the tag texts)
// as they go to the output: under /UTF8 each becomes UTF-8 (ProgramText).
void ConvertLookupTexts();

// ---------------------------------------------------------------------------
// The command line's own requests (looked at before the banner).

// What a command line asks of the standard streams and the usage words.
struct CommandHabits {
  bool ReadsStandardInput = false;    // the input is "-"
  bool WritesStandardOutput = false;  // input "-" without an output name, or
                                      // the output name "-" or "CON:"
  bool AsksForVersion = false;        // the word --version (any case)
};

// Reads *habits from the command tail: the free words are found as the
// option parser finds them (the first is the input, the second the output).
void ReadCommandHabits(const std::string& commandText, CommandHabits* habits);

// True when the command tail holds the word --help or -h (any case): the
// help screens, ending with exit code 0.
bool AsksForUsage(const std::string& commandText);

// Exit code of the help screens: 255, or 0 when the command line asked for
// them with --help or -h.
extern int HelpExitCode;

// ---------------------------------------------------------------------------
// Pieces of the option sources.

// "/MONO /?" or "/?" when the command-line text holds the word /?, /HELP,
// --HELP or -H (with /MONO or /-COLOR anywhere for the first), "" otherwise.
std::string HelpRequest(const std::string& commandText);

// The value of the program's environment variable with every "," outside
// double quotes turned into "=".
std::string VariableOptionText(const std::string& value);

// The init file named by the /I words of the upper-cased scan text (command
// line and variable): "NULL" for none (/-I, /INULL, /INUL:), the name after
// "/I" of the last /I word holding ".", or "" when no word chooses.
std::string ChooseInitFile(const std::string& scanText);

// Looks at one init file line: a header line sets *inSection (true for
// section, compared upper-case); an option line inside the section is
// appended to *options, upper-cased, without its trailing comment, followed
// by one blank.  Other lines are left to the lookup loaders.
void TakeInitFileLine(const std::string& rawLine, const std::string& section,
                      bool* inSection, std::string* options);

// Replaces every %NAME% whose name is valid and whose lookup(NAME) is not
// empty by that value, from left to right.  Inserted values are never
// searched again.
std::string ExpandReferences(const std::string& text,
                             std::string (*lookup)(const std::string&));

// Decodes "&H" hexadecimal pairs and "\ddd" decimal codes; NULL, NONE,
// (NULL) and (NONE) in any case give "".  A decimal code above 255 names no
// byte and stays as the four characters written.
std::string DecodeCharCodes(const std::string& text);

// Prints the syntax help pages and ends the run with HelpExitCode.
[[noreturn]] void ShowHelp();

// Prints the character code table and ends the process with 255.
[[noreturn]] void ShowCodeTable();

// Paging prompt: shows text (plus " -- press any key, Esc to abort" unless
// text begins with byte 0), waits for a key, clears the prompt; Esc ends the
// process with 255.  clearAfter -1 clears the screen afterwards.
void PausePrompt(const std::string& text, int clearAfter);

// Turns an /ATTR= text into the include and exclude masks.  Returns false
// after printing "Invalid attribute specified in /ATTR=...".
bool ParseAttributeFilter(const std::string& text, int* include, int* exclude);

// Checks a directory name (mode -2 must exist, -1 create without asking,
// 0 ask) and rewrites *path to a full directory name ending with "\".
// UnsetMarker passes unchanged.  Returns false after printing a message.
bool CheckOutputDirectory(std::string* path, int mode);

// Shows prompt and waits for one of allowed (upper-case; "\x1b" for Esc).
// Enter gives defaultAnswer when that is not empty.  Echoes the key ("Esc"
// for Esc) and a line end when lineEnd is non-zero.  At the end of input the
// answer is Esc.
char AskKey(const std::string& prompt, const std::string& allowed,
            const std::string& defaultAnswer, int lineEnd);

// The three "Options: " summary lines, each ending with a line end.
std::string OptionSummary();

// The value of a numeric option or attribute text: an optional sign, digits
// with fraction and exponent, or "&H" hexadecimal, or "&O" octal; reading
// stops at the first character that does not fit; rounded half to even;
// clamped to the 16-bit range.  0 when the text does not begin with a number.
int NumberOfText(const std::string& text);

#endif  // KALMOTEX_CONFIG_CONFIG_H_
