// Console: colour sequences, code page 437 glyphs, cursor tracking, and what
// reaches a pipe and a terminal from a child process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/platform.h"
#include "platform/platform_internal.h"

namespace {

// ---------------------------------------------------------------------------
// Colours

struct ColorCase {
  // One colour case: the foreground and background numbers passed to AnsiColorSequence and the
  // exact escape text expected back.
  const char* label;
  int foreground;
  int background;
  std::string sequence;
};

class PlatformAnsiColor : public testing::TestWithParam<ColorCase> {};

// The table shows the pattern: 7 on 0 is a bare reset; 0 to 7 give codes 30 to 37 with blue and
// red swapped (1 gives 34, 4 gives 31); 8 to 15 give the bright codes 90 to 97. A non-zero
// background adds 40 to 47, and foreground 7 drops out on a coloured background. Bits above the
// low four, as in 23, are ignored, so 23 is treated like 7.
TEST_P(PlatformAnsiColor, ByMeaning) {
  EXPECT_EQ(GetParam().sequence,
            AnsiColorSequence(GetParam().foreground, GetParam().background));
}

INSTANTIATE_TEST_SUITE_P(
    Platform, PlatformAnsiColor,
    testing::Values(
        ColorCase{"NormalIsPlainReset", 7, 0, "\x1b[0m"},
        ColorCase{"Black", 0, 0, "\x1b[0;30m"},
        ColorCase{"Blue", 1, 0, "\x1b[0;34m"},
        ColorCase{"Green", 2, 0, "\x1b[0;32m"},
        ColorCase{"Cyan", 3, 0, "\x1b[0;36m"},
        ColorCase{"Red", 4, 0, "\x1b[0;31m"},
        ColorCase{"Magenta", 5, 0, "\x1b[0;35m"},
        ColorCase{"BrownAsYellow", 6, 0, "\x1b[0;33m"},
        ColorCase{"DarkGrey", 8, 0, "\x1b[0;90m"},
        ColorCase{"BrightBlue", 9, 0, "\x1b[0;94m"},
        ColorCase{"BrightGreen", 10, 0, "\x1b[0;92m"},
        ColorCase{"BrightCyan", 11, 0, "\x1b[0;96m"},
        ColorCase{"BrightRed", 12, 0, "\x1b[0;91m"},
        ColorCase{"BrightMagenta", 13, 0, "\x1b[0;95m"},
        ColorCase{"Yellow", 14, 0, "\x1b[0;93m"},
        ColorCase{"White", 15, 0, "\x1b[0;97m"},
        ColorCase{"YellowOnBlue", 14, 1, "\x1b[0;93;44m"},
        ColorCase{"BlackOnLightGrey", 0, 7, "\x1b[0;30;47m"},
        ColorCase{"NormalOnRed", 7, 4, "\x1b[0;41m"},
        ColorCase{"BlinkBitIgnored", 23, 0, "\x1b[0m"}),
    [](const testing::TestParamInfo<ColorCase>& info) {
      // Labels become test names and so must be unique identifiers.
      return std::string(info.param.label);
    });

// ---------------------------------------------------------------------------
// Glyphs

struct GlyphCase {
  // One glyph case: byte is held as int so the table can list 0 to 255 directly, utf8 picks
  // between the code page 437 picture and plain output, and shown is the exact text appended.
  const char* label;
  int byte;
  bool utf8;
  std::string shown;
};

class PlatformGlyph : public testing::TestWithParam<GlyphCase> {};

TEST_P(PlatformGlyph, CodePage437) {
  // AppendGlyph appends rather than returns, so starting from an empty string makes out hold
  // exactly the one glyph.
  std::string out;
  AppendGlyph(static_cast<unsigned char>(GetParam().byte), GetParam().utf8,
              &out);
  // Without UTF-8, printable ASCII passes through and every control byte, 127 and any byte above
  // 127 shows as "."; with UTF-8, control bytes get their pictures and NUL alone becomes a blank.
  EXPECT_EQ(GetParam().shown, out);
}

INSTANTIATE_TEST_SUITE_P(
    Platform, PlatformGlyph,
    testing::Values(
        GlyphCase{"LetterUtf8", 65, true, "A"},
        GlyphCase{"NulIsBlank", 0, true, " "},
        GlyphCase{"BellIsBullet", 7, true, "\xE2\x80\xA2"},       // U+2022
        GlyphCase{"LineFeedIsInverseDot", 10, true, "\xE2\x97\x99"},  // U+25D9
        GlyphCase{"EscIsLeftArrow", 27, true, "\xE2\x86\x90"},    // U+2190
        GlyphCase{"DeleteIsHouse", 127, true, "\xE2\x8C\x82"},   // U+2302
        GlyphCase{"CCedilla", 128, true, "\xC3\x87"},             // U+00C7
        GlyphCase{"EAcute", 130, true, "\xC3\xA9"},               // U+00E9
        GlyphCase{"SingleVertical", 179, true, "\xE2\x94\x82"},   // U+2502
        GlyphCase{"SingleHorizontal", 196, true, "\xE2\x94\x80"}, // U+2500
        GlyphCase{"TopLeftCorner", 218, true, "\xE2\x94\x8C"},    // U+250C
        GlyphCase{"DoubleCross", 206, true, "\xE2\x95\xAC"},      // U+256C
        GlyphCase{"FullBlock", 219, true, "\xE2\x96\x88"},        // U+2588
        GlyphCase{"SharpS", 225, true, "\xC3\x9F"},               // U+00DF
        GlyphCase{"NoBreakSpace", 255, true, "\xC2\xA0"},         // U+00A0
        GlyphCase{"LetterPlain", 65, false, "A"},
        GlyphCase{"ControlPlain", 7, false, "."},
        GlyphCase{"DeletePlain", 127, false, "."},
        GlyphCase{"HighBytePlain", 155, false, "."}),
    [](const testing::TestParamInfo<GlyphCase>& info) {
      return std::string(info.param.label);
    });

// One locale string and whether LocaleIsUtf8 should accept it.
struct LocaleCase {
  const char* label;
  std::string locale;
  bool utf8;
};

class PlatformLocale : public testing::TestWithParam<LocaleCase> {};

// The cases show the code set after the dot being matched with or without its dash and in either
// case, with an "@" modifier ignored; a locale without such a code set, and the empty string,
// count as not UTF-8.
TEST_P(PlatformLocale, Utf8OrNot) {
  EXPECT_EQ(GetParam().utf8, LocaleIsUtf8(GetParam().locale));
}

INSTANTIATE_TEST_SUITE_P(
    Platform, PlatformLocale,
    testing::Values(LocaleCase{"Dashed", "en_US.UTF-8", true},
                    LocaleCase{"LowerNoDash", "C.utf8", true},
                    LocaleCase{"WithModifier", "de_DE.UTF-8@euro", true},
                    LocaleCase{"Latin1", "de_DE.ISO-8859-1", false},
                    LocaleCase{"Posix", "POSIX", false},
                    LocaleCase{"Empty", "", false}),
    [](const testing::TestParamInfo<LocaleCase>& info) {
      return std::string(info.param.label);
    });

// ---------------------------------------------------------------------------
// Cursor tracking

struct TrackCase {
  // One tracking case: the starting state, the text passed through TrackConsoleText, and the row
  // and column expected afterwards, both counted from 1.
  const char* label;
  CursorTrack start;
  std::string text;
  int row;
  int column;
};

// Sets every field of CursorTrack explicitly, so each table line gives position, screen size, row
// mode and UTF-8 handling in one call.
CursorTrack At(int row, int column, int width, int height, bool absolute,
               bool utf8) {
  CursorTrack cursor;
  cursor.Row = row;
  cursor.Column = column;
  cursor.Width = width;
  cursor.Height = height;
  cursor.RowIsAbsolute = absolute;
  cursor.Utf8 = utf8;
  return cursor;
}

class PlatformCursorTrack : public testing::TestWithParam<TrackCase> {};

// TrackConsoleText only moves the copy of the track it is given; nothing is written anywhere, so
// only Row and Column are checked.
TEST_P(PlatformCursorTrack, FollowsTheText) {
  CursorTrack cursor = GetParam().start;
  TrackConsoleText(GetParam().text, &cursor);
  EXPECT_EQ(GetParam().row, cursor.Row);
  EXPECT_EQ(GetParam().column, cursor.Column);
}

// Traces: after "a" the tab jumps from column 2 to 9 and "b" leaves 10, while a tab at 9 goes on
// to 17. With width 4, "abcd" leaves column 5 on row 1 and only the next letter wraps to row 2.
// Relative rows run past the height, 25 plus 2 giving 27; absolute rows stop at 25. Two UTF-8
// bytes take one column, or two when not UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Platform, PlatformCursorTrack,
    testing::Values(
        TrackCase{"Letters", At(1, 1, 80, 25, false, false), "abc", 1, 4},
        TrackCase{"LineEnd", At(1, 4, 80, 25, false, false), "x\n", 2, 1},
        TrackCase{"CarriageReturn", At(3, 1, 80, 25, false, false), "ab\rc", 3,
                  2},
        TrackCase{"Tab", At(1, 1, 80, 25, false, false), "a\tb", 1, 10},
        TrackCase{"TabAtStop", At(1, 9, 80, 25, false, false), "\t", 1, 17},
        TrackCase{"Backspace", At(1, 1, 80, 25, false, false), "ab\b", 1, 2},
        TrackCase{"BackspaceAtStart", At(1, 1, 80, 25, false, false), "\b", 1,
                  1},
        TrackCase{"OtherControlsTakeNothing", At(1, 1, 80, 25, false, false),
                  "\x07\x1b", 1, 1},
        TrackCase{"FullRowWaitsToWrap", At(1, 1, 4, 25, false, false), "abcd",
                  1, 5},
        TrackCase{"WrapsOnTheNextLetter", At(1, 1, 4, 25, false, false),
                  "abcde", 2, 2},
        TrackCase{"RowsCountOnBeforeClearing", At(25, 1, 80, 25, false, false),
                  "\n\n", 27, 1},
        TrackCase{"LastRowScrollsAfterClearing", At(24, 1, 80, 25, true, false),
                  "\n\n\n", 25, 1},
        TrackCase{"Utf8LetterIsOneColumn", At(1, 1, 80, 25, false, true),
                  "\xC3\xA9", 1, 2},
        TrackCase{"BytesWithoutUtf8", At(1, 1, 80, 25, false, false),
                  "\xC3\xA9", 1, 3}),
    [](const testing::TestParamInfo<TrackCase>& info) {
      return std::string(info.param.label);
    });

// ---------------------------------------------------------------------------
// What a child process writes to a pipe and to a terminal.

// Runs the console calls of one scenario in a child whose standard output is
// fd, with NO_COLOR set to noColor (nullptr: unset).
void RunScenario(int fd, const char* noColor) {
  // Redirecting standard output before any console call means everything the scenario produces
  // reaches the pipe or terminal the parent reads.
  dup2(fd, STDOUT_FILENO);
  if (noColor == nullptr) {
    unsetenv("NO_COLOR");
  } else {
    setenv("NO_COLOR", noColor, 1);
  }
  // The UTF-8 locale is what makes the terminal cases expect box-drawing glyphs in UTF-8;
  // ForgetConsoleState comes after this and the NO_COLOR setting, so state carried from the parent
  // does not decide this run's output.
  setenv("LC_ALL", "C.UTF-8", 1);
  ForgetConsoleState();
  // Both cursor reports and the trailing "screen" or "plain" word are written into the output
  // itself, so a single string comparison checks colours, glyphs, cursor tracking and
  // OutputIsScreen together.
  ConsoleSetColor(4, 0);
  ConsoleWrite("hi\n");
  ConsoleSetColor(7, 0);
  ConsoleWrite("[" + std::to_string(ConsoleCursorRow()) + "," +
               std::to_string(ConsoleCursorColumn()) + "]");
  ConsoleClearScreen();
  ConsoleWriteRow(4, "\xDA\x07");
  ConsoleWrite("ab");
  ConsoleMoveCursor(24, 1);
  ConsoleClearToEndOfRow();
  ConsoleWrite("[" + std::to_string(ConsoleCursorRow()) + "," +
               std::to_string(ConsoleCursorColumn()) + "]" +
               (OutputIsScreen() ? "screen" : "plain"));
  ConsoleFlush();
  // _exit ends the child without running the rest of the test program or its exit handlers, so
  // gtest results and stdio buffers are not emitted a second time.
  _exit(0);
}

// Reads everything from fd until its writers are gone.
std::string Drain(int fd) {
  // read returns 0 only once every write end is closed, which is why the parent closes its own
  // write end before calling this.
  std::string all;
  char buffer[1024];
  ssize_t count;
  while ((count = read(fd, buffer, sizeof buffer)) > 0) {
    all.append(buffer, count);
  }
  return all;
}

TEST(PlatformConsoleOutput, PipeGetsPlainLines) {
  int ends[2];
  ASSERT_EQ(0, pipe(ends));
  // Flushing before fork keeps output buffered in the parent from being written a second time by
  // the child.
  std::fflush(nullptr);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ends[0]);
    RunScenario(ends[1], nullptr);
  }
  // Without closing the parent's copy of the write end, Drain would wait forever after the child
  // exits.
  close(ends[1]);
  std::string out = Drain(ends[0]);
  close(ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // On a pipe no escape sequence appears: both the colours and the cursor work are dropped, the
  // row bytes 0xDA and 0x07 pass through raw followed by a line end, and both cursor reports read
  // 0,0.
  EXPECT_EQ("hi\n[0,0]\xDA\x07\nab[0,0]plain", out);
}

// The terminal output of the scenario; colours unless NO_COLOR has a value.
std::string TerminalScenario(const char* noColor) {
  // O_NOCTTY keeps the test process from taking the new terminal as its controlling terminal, and
  // grantpt and unlockpt must both succeed before the slave side can be opened; on failure the
  // returned marker text makes the caller's comparison fail readably.
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    return "<no terminal>";
  }
  std::string slaveName = ptsname(master);
  std::fflush(nullptr);
  pid_t child = fork();
  if (child == 0) {
    // The child holds the only slave descriptor once it has opened it, so the master has no writer
    // left after the child exits.
    close(master);
    int slave = open(slaveName.c_str(), O_RDWR | O_NOCTTY);
    if (slave < 0) _exit(1);
    RunScenario(slave, noColor);
  }
  // The child's few hundred bytes fit the terminal's buffer: read after it
  // ended, up to the error that says no writer is left.
  int status = 0;
  waitpid(child, &status, 0);
  std::string out;
  char buffer[1024];
  for (;;) {
    ssize_t count = read(master, buffer, sizeof buffer);
    if (count <= 0) break;
    out.append(buffer, count);
  }
  close(master);
  return out;
}

// Red sets "0;31" before "hi", and returning to 7 on 0 gives the reset before "[2,1]"; clearing is
// home then erase; the row glyphs for 0xDA and 0x07 are the same ones the glyph table expects;
// ConsoleMoveCursor(24, 1) and ConsoleClearToEndOfRow give "[24;1H" and "[K", and the next report
// then reads [24,1].
TEST(PlatformConsoleOutput, TerminalGetsColoursAndCursorWork) {
  // Output processing turns "\n" into CR LF.  Before the clearing the row
  // count starts at 1; after it rows are absolute.  The row text is written
  // as glyphs between saving and restoring the cursor.
  EXPECT_EQ(
      "\x1b[0;31mhi\r\n\x1b[0m[2,1]"
      "\x1b[H\x1b[2J"
      "\x1b" "7\x1b[4;1H\xE2\x94\x8C\xE2\x80\xA2\x1b" "8"
      "ab\x1b[24;1H\x1b[K[24,1]screen",
      TerminalScenario(nullptr));
}

// NO_COLOR with a value removes both colour sequences, the reset included, while clearing, cursor
// saving, moves and glyph output are unchanged.
TEST(PlatformConsoleOutput, NoColorKeepsCursorWorkOnly) {
  EXPECT_EQ(
      "hi\r\n[2,1]"
      "\x1b[H\x1b[2J"
      "\x1b" "7\x1b[4;1H\xE2\x94\x8C\xE2\x80\xA2\x1b" "8"
      "ab\x1b[24;1H\x1b[K[24,1]screen",
      TerminalScenario("1"));
}

// A NO_COLOR that is set but empty still allows colours; find returning 0 means the output starts
// with the red sequence, and the whole output is printed if it does not.
TEST(PlatformConsoleOutput, EmptyNoColorAllowsColours) {
  std::string out = TerminalScenario("");
  EXPECT_EQ(0u, out.find("\x1b[0;31mhi")) << out;
}

}  // namespace
