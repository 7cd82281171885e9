// The console: standard output (standard error while the converted text
// goes to standard output) through stdio.  Whether it is a terminal,
// whether colours are allowed and whether the terminal speaks UTF-8 is
// decided once, here; on a terminal the cursor is tracked from this layer's
// own output, so that figures can be put back at a remembered place without
// asking the terminal.
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/platform.h"
#include "platform/platform_internal.h"

namespace {

// What this layer knows about standard output.
struct ConsoleState {
  bool Decided = false;       // the fields below have been filled
  bool Screen = false;        // standard output is a terminal
  bool ColorAllowed = false;  // a terminal, and NO_COLOR unset or empty
  CursorTrack Cursor;         // where the cursor stands (terminal only)
};

ConsoleState g_console;

// Where this thread's console text goes instead of the console while it is
// captured (CaptureConsole), and the console such a thread sees: decided,
// no screen, no colours.  Neither is ever written while captured.
constinit thread_local std::string* g_capture = nullptr;
constinit thread_local ConsoleState g_capturedConsole = {true, false, false, {}};

// The console stream: standard output, or standard error while the
// converted text goes to standard output.
bool g_consoleOnErrorStream = false;

FILE* ConsoleStream() { return g_consoleOnErrorStream ? stderr : stdout; }

int ConsoleDescriptor() {
  return g_consoleOnErrorStream ? STDERR_FILENO : STDOUT_FILENO;
}

// Set while the terminal shows colours other than its own; read by the
// signal handler.
volatile sig_atomic_t g_colorsChanged = 0;

void ReadWindowSize(CursorTrack* cursor) {
  struct winsize size;
  if (ioctl(ConsoleDescriptor(), TIOCGWINSZ, &size) == 0) {
    cursor->Width = size.ws_col;
    cursor->Height = size.ws_row;
  }
}

// The first of LC_ALL, LC_CTYPE and LANG that is set and not empty.
std::string CharacterLocale() {
  static const char* const kNames[] = {"LC_ALL", "LC_CTYPE", "LANG"};
  for (const char* name : kNames) {
    const char* value = getenv(name);
    if (value != nullptr && value[0] != '\0') return value;
  }
  return "";
}

ConsoleState& Console() {
  if (g_capture != nullptr) return g_capturedConsole;
  if (!g_console.Decided) {
    g_console.Decided = true;
    g_console.Screen = isatty(ConsoleDescriptor()) == 1;
    const char* noColor = getenv("NO_COLOR");
    g_console.ColorAllowed =
        g_console.Screen && (noColor == nullptr || noColor[0] == '\0');
    g_console.Cursor.Utf8 = LocaleIsUtf8(CharacterLocale());
    if (g_console.Screen) ReadWindowSize(&g_console.Cursor);
  }
  return g_console;
}

// Writes control text that does not move the tracked cursor.
void Emit(const std::string& text) {
  if (g_capture != nullptr) return;
  std::fwrite(text.data(), 1, text.size(), ConsoleStream());
}

// The sequence that takes the cursor from where it is tracked to row and
// column.  Before the screen was first cleared the rows are only known
// relative to each other, so the move is relative.
std::string CursorMove(const CursorTrack& cursor, int row, int column) {
  std::string columnText = std::to_string(column);
  if (cursor.RowIsAbsolute) {
    return "\x1b[" + std::to_string(row) + ";" + columnText + "H";
  }
  std::string move;
  int delta = row - cursor.Row;
  if (delta < 0) move = "\x1b[" + std::to_string(-delta) + "A";
  if (delta > 0) move = "\x1b[" + std::to_string(delta) + "B";
  return move + "\x1b[" + columnText + "G";
}

int ClampPosition(int value) {
  if (value < 1) return 1;
  return value > 9999 ? 9999 : value;
}

}  // namespace

void TrackConsoleText(const std::string& text, CursorTrack* cursor) {
  auto nextRow = [cursor]() {
    ++cursor->Row;
    if (cursor->RowIsAbsolute && cursor->Height > 0 &&
        cursor->Row > cursor->Height) {
      cursor->Row = cursor->Height;
    }
  };
  for (char c : text) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte == '\n') {
      nextRow();
      cursor->Column = 1;
    } else if (byte == '\r') {
      cursor->Column = 1;
    } else if (byte == '\b') {
      if (cursor->Column > 1) --cursor->Column;
    } else if (byte == '\t') {
      cursor->Column = ((cursor->Column - 1) / 8 + 1) * 8 + 1;
      if (cursor->Width > 0 && cursor->Column > cursor->Width) {
        cursor->Column = cursor->Width;
      }
    } else if (byte < 32 || byte == 127) {
      continue;
    } else if (cursor->Utf8 && (byte & 0xC0) == 0x80) {
      continue;
    } else {
      if (cursor->Width > 0 && cursor->Column > cursor->Width) {
        nextRow();
        cursor->Column = 1;
      }
      ++cursor->Column;
    }
  }
}

std::string AnsiColorSequence(int foreground, int background) {
  // DOS colour numbers count blue, green, red as bits; ANSI counts red,
  // green, blue.
  static const int kAnsiOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  int fg = foreground & 15;
  int bg = background & 7;
  std::string sequence = "\x1b[0";
  if (fg != 7) {
    int code = fg < 8 ? 30 + kAnsiOrder[fg] : 90 + kAnsiOrder[fg - 8];
    sequence += ";" + std::to_string(code);
  }
  if (bg != 0) sequence += ";" + std::to_string(40 + kAnsiOrder[bg]);
  return sequence + "m";
}

void ResetConsoleColorsNow() {
  if (!g_colorsChanged) return;
  g_colorsChanged = 0;
  static const char kReset[] = "\x1b[0m";
  ssize_t ignored = write(ConsoleDescriptor(), kReset, sizeof kReset - 1);
  (void)ignored;
}

void ForgetConsoleState() {
  g_console = ConsoleState();
  g_colorsChanged = 0;
  // A poll looks again whether the console is a screen.
  KeyboardSilent = false;
}

bool OutputIsScreen() { return Console().Screen; }

void UseErrorStreamForConsole() {
  std::fflush(stdout);
  g_consoleOnErrorStream = true;
  g_console = ConsoleState();
  KeyboardSilent = false;
}

bool ConsoleOnErrorStream() { return g_consoleOnErrorStream; }

std::string* CaptureConsole(std::string* sink) {
  std::string* previous = g_capture;
  g_capture = sink;
  return previous;
}

void ConsoleWrite(const std::string& text) {
  if (g_capture != nullptr) {
    g_capture->append(text);
    return;
  }
  ConsoleState& console = Console();
  std::fwrite(text.data(), 1, text.size(), ConsoleStream());
  if (console.Screen) TrackConsoleText(text, &console.Cursor);
}

void ConsoleSetColor(int foreground, int background) {
  if (!Console().ColorAllowed) return;
  Emit(AnsiColorSequence(foreground, background));
  g_colorsChanged = !((foreground & 15) == 7 && (background & 7) == 0);
}

void ConsoleClearScreen() {
  ConsoleState& console = Console();
  if (!console.Screen) return;
  Emit("\x1b[H\x1b[2J");
  ReadWindowSize(&console.Cursor);
  console.Cursor.Row = 1;
  console.Cursor.Column = 1;
  console.Cursor.RowIsAbsolute = true;
}

int ConsoleCursorRow() {
  ConsoleState& console = Console();
  return console.Screen ? console.Cursor.Row : 0;
}

int ConsoleCursorColumn() {
  ConsoleState& console = Console();
  return console.Screen ? console.Cursor.Column : 0;
}

void ConsoleMoveCursor(int row, int column) {
  ConsoleState& console = Console();
  if (!console.Screen) return;
  row = ClampPosition(row);
  column = ClampPosition(column);
  Emit(CursorMove(console.Cursor, row, column));
  if (console.Cursor.RowIsAbsolute && console.Cursor.Height > 0 &&
      row > console.Cursor.Height) {
    row = console.Cursor.Height;
  }
  console.Cursor.Row = row;
  console.Cursor.Column = column;
}

void ConsoleClearToEndOfRow() {
  if (Console().Screen) Emit("\x1b[K");
}

void ConsoleWriteRow(int row, const std::string& text) {
  ConsoleState& console = Console();
  if (!console.Screen) {
    ConsoleWrite(text + "\n");
    return;
  }
  // Like a write into screen memory: the glyphs appear at the row and the
  // cursor stays where it was.
  std::string out =
      "\x1b" "7" + CursorMove(console.Cursor, ClampPosition(row), 1);
  size_t shown = text.size();
  if (console.Cursor.Width > 0 &&
      shown > static_cast<size_t>(console.Cursor.Width)) {
    shown = static_cast<size_t>(console.Cursor.Width);
  }
  for (size_t i = 0; i < shown; ++i) {
    AppendGlyph(static_cast<unsigned char>(text[i]), console.Cursor.Utf8, &out);
  }
  out += "\x1b" "8";
  Emit(out);
}

void ConsoleResetFont() {}

void ConsoleFlush() {
  if (g_capture == nullptr) std::fflush(ConsoleStream());
}
