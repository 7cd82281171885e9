// The help screens: the command syntax in four pages, the character code
// table, and the paging prompt between pages.
#include <cstdio>
#include <string>

#include "config/config.h"
#include "driver/driver.h"
#include "platform/platform.h"

// HelpExitCode starts as ExitHelp and is the code ShowHelp ends the run with. PausePrompt and
// ShowCodeTable end with ExitHelp itself, so a help page left with Esc ends with ExitHelp whatever
// this holds.
int HelpExitCode = ExitHelp;

namespace {

// The key code that PausePrompt compares the result of WaitKey with to abort the help screens.
constexpr int kEscKey = 27;
// Console colour numbers: the paging prompt is drawn bright white, and a light grey background is
// swapped for black so that the white text stands out.
constexpr int kBrightWhite = 15;
constexpr int kLightGrey = 7;
constexpr int kBlack = 0;

// The syntax help, page by page.
const char* const kPageOne[] = {
    "KALMOTEX.  Command syntax:",
    "  KALMOTEX [ filespec | (filelist) | @listfile ] [ /Cpath ] [ outfile ]",
    "    [ /EXT=.xxx ] [ /COPY=path ] [ /CREATE ] [ /ALL ] [ /ATTR=attribs ]",
    "    [ /WIDTH=n ] [ /FORCE ] [ /RULE=s ] [ /BORDER=c ] [ /BUFF=n ]",
    "    [ /SPACES ] [ /RSPACE ] [ /WARNINGS ] [ /-TABLE ] [ /-INDENT ] ",
    "    [ /-CENTER ] [ /CPn ] [ /A=spec ] [ /IMG=spec | /IMGALT=spec ]",
    "    [ /MAP=spec | /MAPALT=spec ] [ /ALTONLY ] [ /HTTP=cc ] [ /-INPUT ]",
    "    [ /Linitfile ] [ /FILTER | /FILTER=filename ] ",
    "    [ /LOG=logfile ] [ /T=temp_dir ] [ /MONO ] ",
    "    [ /Iinitfile | /-I ] [ /-ENV ] [ /? ] [ /?HEX ]",
    "where:",
    "  filespec is the specification for the files to be processed; can include",
    "    wildcards if outfile not provided; prompts if no filespec provided",
    "  (filelist) allows multiple filespecs separated by spaces",
    "  @listfile provides file name that contains a list of files to be processed",
    "  /Cpath provides alternate way of passing in input file path specification",
    "  outfile is the file to create; defaults to original file with *.OUT ",
    "    extension (can be overridden using /EXT=.xxx parameter)",
    "  /EXT=.xxx says the default output extension is \".xxx\"; defaults to /EXT=.OUT",
};

// ShowHelp writes each page whole and then waits at a paging prompt, so lines added to a page
// lengthen the screen shown before that prompt.
const char* const kPageTwo[] = {
    "  /COPY=path specifies the subdirectory where output files should be created;",
    "    defaults to same path as input file(s)",
    "  /CREATE automatically creates output path if necessary; def /-CREATE prompts",
    "  /ALL says that if it runs into a file it expects is just a text file,",
    "    it should just fix up the CR/LF problem and that's it; init def is /-ALL",
    "  /ATTR=attribs allows you to include/exclude files by attrib; use any ",
    "    combination of R (read-only), H (hidden), S (system), A (archive bit);",
    "    precede with \"-\" to exclude instead of include; init def /ATTR=-H-S-R",
    "  /WIDTH=n specifies line length for wrapping; initially defaults to /WIDTH=80",
    "  /FORCE requires all lines fit within specified WIDTH even if ugly",
    "  /RULE=s specifies the repeated string to use in case of a request",
    "    for a horizontal rule; can include decimal and hexadecimal characters",
    "  /BORDER=c specifies the type of border to use (D=double line, S=single line,",
    "    T=text, B=blanks, N=none, DV=dbl vert only, SV, or TV); initially defaults",
    "    to /BORDER=T",
    "  /BUFF=n specifies the number of spaces to allow on each side of vertical bars",
    "  /SPACES retains extra horizontal spacing within lines",
    "  /RSPACE forces a blank line before <HR> (rule) lines; init def /-RFORCE",
    "  /WARNINGS turns on warning messages (e.g. bad HTML coding)",
    "  /-TABLE writes text in tables as plain text instead of tabular; def /TABLE",
    "  /-INDENT skips block indent statements so saves space; init def is /INDENT",
};

const char* const kPageThree[] = {
    "  /-CENTER turns off all centering requests in the file; init def /CENTER",
    "  /CPn specifies the character page to use: /CP1=7-bit DOS ASCII, /CP2=8-bit DOS",
    "    ASCII, /CP3=ISO 8859/1 8-bit single-byte (Windows); init def is /CP1",
    "  /A=spec says how to handle <A...> links.  \"spec\" is one of:",
    "    SITE = give site name           FSITE = give site name (full url)",
    "    SITEFN = give site as footnote  FSITEFN = full url site as footnote",
    "    NONE = don't show (default)     SYMBOL = use defined symbol instead",
    "  /IMG=spec says how to handle <IMG...> specs.  See /A=spec above",
    "  /IMGALT=spec is same as /IMG=spec but uses ALT=alias first if available",
    "  /MAP=spec says how to handle <MAP...> specs.  See /A=spec above (but",
    "    /MAP=SYMBOL and /MAPALT=SYMBOL aren't supported)",
    "  /MAPALT=spec is the same as /MAP=spec but uses ALT=alias first if available",
    "  /ALTONLY uses ALT=alias in <IMG...> and MAP specs and skips otherwise",
    "  /HTTP=cc lets you specify characters around site names, def /HTTP=[]",
    "  /-INPUT skips showing input fields; init default is /INPUT",
};

const char* const kPageFour[] = {
    "  /Linitfile says to load a different initfile for \"entity\" lookups",
    "  /-FILTER says to not process any character-translation lookups; default is",
    "    to process any lookups found in the entity lookup file or initfile",
    "  /FILTER=filename says the filter lookup is in \"filename\"",
    "  /LOG=logfile creates/appends to log file; /-LOG skips it; /LOG is same as",
    "    /LOG=KALMOTEX.LOG in default subdirectory; defaults to /-LOG",
    "  /T=temp_dir specifies where to write temporary files",
    "  /MONO does not alter screen colors; init def is /COLOR",
    "  /Iinitfile says to load an initfile for default values and such;",
    "    searches throughout your path for it; defaults to /IKALMOTEX.INI",
    "  /-I says to skip loading the init file",
    "  /-ENV says to not resolve possible environmental variables; def is /ENV",
    "  /? or /HELP or HELP gives you this syntactical help",
    "  /?HEX gives you help with hexadecimal and decimal codes",
    "",
};

// The array is taken by reference so that N comes from the table itself; each entry is written
// followed by "\n", so every entry must be a valid string.
template <size_t N>
void PrintLines(const char* const (&lines)[N]) {
  for (const char* line : lines) ConsoleWrite(std::string(line) + "\n");
}

// Printed before the first prompt of ShowCodeTable, which clears the screen before the table parts
// follow.
const char* const kCodeTableIntroduction[] = {
    "The following table shows the hexadecimal and decimal codes for all "
    "characters",
    "in the IBM character set.  Hexadecimal codes consist of sets of two "
    "characters",
    "preceded by &H.  Decimal codes are entered as a three-digit number "
    "preceded by",
    "a backslash (\\).  For example, the code for an equal sign can be entered "
    "into",
    "this program either by &H3D or \\061.  NOTE--Do not use &Hxx under WinNT.",
    ""};

// Printed once, after the third part of the code table and just before the process ends.
const char* const kSpecialCodes[] = {
    "Note:  Special codes:",
    "",
    "  Tab                  \\009  &H09",
    "  Line feed            \\010  &H0A",
    "  Carriage return      \\013  &H0D",
    "  Page eject           \\012  &H0C",
    "  End of file          \\026  &H1A",
    "  Escape               \\027  &H1B",
    "  Null                 \\000  &H00",
    "  Space                \\032  &H20",
    "  Invisible space      \\255  &HFF"};

// Box-drawing characters of the code table (code page 437).
constexpr char kHorizontal = static_cast<char>(196);
constexpr char kVertical = static_cast<char>(179);
constexpr char kTopLeft = static_cast<char>(218);
constexpr char kTopTee = static_cast<char>(194);
constexpr char kTopRight = static_cast<char>(191);
constexpr char kLeftTee = static_cast<char>(195);
constexpr char kCross = static_cast<char>(197);
constexpr char kRightTee = static_cast<char>(180);

// Five columns of twenty rows give 100 codes per part, and three parts cover codes 0 to 299.
// kCellWidth must match the 13 characters of kColumnHeading and of each cell after its bar, or the
// borders and rows stop lining up.
constexpr int kTableColumns = 5;
constexpr int kTableRows = 20;
constexpr int kCellWidth = 13;
const char kColumnHeading[] = " dec  hex ch ";

// A border line of the table: the left end, five runs of horizontal line
// joined by the middle piece, the right end.
std::string BorderLine(char left, char middle, char right) {
  // Width is 1 + 5 × 13 + 4 joins + 1 = 71 characters, the same as the heading and each table row.
  std::string line(1, left);
  for (int column = 0; column < kTableColumns; ++column) {
    if (column > 0) line += middle;
    line += std::string(kCellWidth, kHorizontal);
  }
  return line + right;
}

// One cell of the table: the code in decimal and hexadecimal and the
// character itself; blank beyond code 255.
std::string CodeCell(int code) {
  // Each cell begins with its own left bar; the row's final bar is added by ShowCodeTable.
  std::string cell(1, kVertical);
  // Codes 256 to 299 of the last part keep the row at full width with blanks.
  if (code > 255) return cell + std::string(kCellWidth, ' ');
  char digits[32];
  // The text is 11 characters, for example " \061 &H3D " for code 61, so 32 bytes leave room; the
  // character itself and a blank then bring the cell to 13.
  std::snprintf(digits, sizeof digits, " \\%03d &H%02X ", code, code);
  return cell + digits + static_cast<char>(code) + " ";
}

}  // namespace

// Waiting keys are dropped first so that a key pressed earlier does not skip a page. When output
// is not a screen, nothing is shown and nothing is awaited, so the pages run on without stopping.
void PausePrompt(const std::string& text, int clearAfter) {
  DiscardWaitingKeys();
  if (!OutputIsScreen()) return;
  // A text that starts with byte 0 is shown without that byte and without the key hint, for
  // example "\0Ready" shows "Ready".
  const std::string prompt = (!text.empty() && text[0] == '\0')
                                 ? text.substr(1)
                                 : text + " -- press any key, Esc to abort";
  if (Settings().UseColor) {
    int foreground = 0;
    int background = 0;
    // The current colours are read so that they can be restored once the prompt is written.
    GETCOLOR(&foreground, &background);
    ConsoleSetColor(kBrightWhite,
                    background == kLightGrey ? kBlack : background);
    ConsoleWrite(prompt);
    ConsoleSetColor(foreground, background);
  } else {
    ConsoleWrite(prompt);
  }
  // Flushed so that the prompt is visible before WaitKey blocks.
  ConsoleFlush();
  const int key = WaitKey();
  // Column 1 of the current row is cleared, so the prompt does not stay on the screen under the
  // next page.
  ConsoleMoveCursor(ConsoleCursorRow(), 1);
  ConsoleClearToEndOfRow();
  // Esc ends with ExitHelp, not HelpExitCode.
  if (key == kEscKey) {
    ConsoleWrite("Escape pressed.  Aborting...\n");
    EndProcess(ExitHelp);
  }
  // Every caller in this file passes -1, so each page and table part starts on a cleared screen.
  if (clearAfter == -1) ConsoleClearScreen();
}

// Each of the four pages is followed by a prompt except the last, after which the run ends at
// once.
void ShowHelp() {
  PrintLines(kPageOne);
  PausePrompt("-- more --", -1);
  PrintLines(kPageTwo);
  PausePrompt("-- more --", -1);
  PrintLines(kPageThree);
  PausePrompt("-- more --", -1);
  PrintLines(kPageFour);
  ExitProgram(HelpExitCode);
}

void ShowCodeTable() {
  ConsoleResetFont();
  PrintLines(kCodeTableIntroduction);
  PausePrompt("--more--  The three-part table follows", -1);
  // A bar, then five headings each closed by a bar: 71 characters, matching BorderLine.
  std::string heading(1, kVertical);
  for (int column = 0; column < kTableColumns; ++column) {
    heading += std::string(kColumnHeading) + kVertical;
  }
  // Each part redraws the head of the table, because the prompt at the end of the previous part
  // cleared the screen.
  for (int part = 0; part < 3; ++part) {
    // The screen was cleared by the prompt: the head of the table takes rows
    // 1 to 3, written like the rows so that the line characters show.
    ConsoleWriteRow(1, BorderLine(kTopLeft, kTopTee, kTopRight));
    ConsoleWriteRow(2, heading);
    ConsoleWriteRow(3, BorderLine(kLeftTee, kCross, kRightTee));
    for (int row = 0; row < kTableRows; ++row) {
      std::string line;
      for (int column = 0; column < kTableColumns; ++column) {
        // Codes run down each column, then across: part 1, row 3, column 2 gives 20 × 2 + 100 + 3
        // = 143.
        line += CodeCell(kTableRows * column + 100 * part + row);
      }
      // The rows take screen rows 4 to 23, below the three head rows. The last bar closes the
      // fifth cell.
      ConsoleWriteRow(row + 4, line + kVertical);
    }
    // Row 24 is just below the table, so the prompt appears under it.
    ConsoleMoveCursor(24, 1);
    PausePrompt("--more-- ", -1);
  }
  // The special codes follow the third part, and the process ends with ExitHelp rather than
  // returning to the caller.
  PrintLines(kSpecialCodes);
  EndProcess(ExitHelp);
}
