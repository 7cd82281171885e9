// The warning collector: merging, counting, the eight-entry limit, notes,
// the /WARNINGS switch and the debug echo.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config.h"
#include "diag/clean_warnings.h"
#include "diag/console_capture.h"
#include "diag/diag.h"

namespace {

// A message whose first byte is this zero is a note: shown even without /WARNINGS, printed without
// the byte, and never merged with another.
const std::string kZero(1, '\0');

// One case: the messages given in order, the switches, and what the flush
// (and, for the echo cases, the Warn calls) print.
struct WarnCase {
  const char* Name;
  std::vector<std::string> Messages;
  bool Warnings;
  bool Debug3;
  std::string Expected;
};

// Makes `times` copies of text, used to reach counts such as 254, 255 and 300.
std::vector<std::string> Repeat(const std::string& text, int times) {
  return std::vector<std::string>(static_cast<size_t>(times), text);
}

std::vector<std::string> Join(std::vector<std::string> first,
                              const std::vector<std::string>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// Nine distinct warnings fill the eight entries and lose the ninth; the final "  W1" shows a
// repeat still counts once the list is full.
std::vector<std::string> NineDistinctThenFirst() {
  std::vector<std::string> messages;
  for (int i = 1; i <= 9; ++i) messages.push_back("  W" + std::to_string(i));
  messages.push_back("  W1");
  return messages;
}

// One occurrence has no suffix, more add " (n occurrences)", and counting stops at 255: 254 stays
// exact while 255 and 300 both show "255+". Messages match byte for byte, so case differences make
// separate entries. Eight notes fill every entry, so a later warning and note are both lost. A
// note and a warning with the same text stay separate. Debug echoes keep the zero byte and come
// before the flushed lines.
const WarnCase kWarnCases[] = {
    // Counting.
    {"OnceHasNoSuffix", {"  Odd tag."}, true, false, "  Odd tag.\n"},
    {"ThreeTimes", Repeat("  Odd tag.", 3), true, false,
     "  Odd tag. (3 occurrences)\n"},
    {"TwoHundredFiftyFour", Repeat("  W", 254), true, false,
     "  W (254 occurrences)\n"},
    {"TwoHundredFiftyFiveIsTheCeiling", Repeat("  W", 255), true, false,
     "  W (255+ occurrences)\n"},
    {"ThreeHundred", Repeat("  W", 300), true, false,
     "  W (255+ occurrences)\n"},
    {"OrderOfFirstOccurrence", {"  B", "  A", "  B"}, true, false,
     "  B (2 occurrences)\n  A\n"},
    {"LetterCaseMatters", {"  abc", "  ABC", "  abc"}, true, false,
     "  abc (2 occurrences)\n  ABC\n"},

    // The eight-entry limit.
    {"NinthDistinctIsLostButRepeatsCount", NineDistinctThenFirst(), true, false,
     "  W1 (2 occurrences)\n  W2\n  W3\n  W4\n  W5\n  W6\n  W7\n  W8\n"},
    {"NotesTakeEntriesToo",
     Join(Repeat(kZero + "N", 8), {"  late warning", kZero + "late note"}),
     true, false, "N\nN\nN\nN\nN\nN\nN\nN\n"},

    // Notes and the /WARNINGS switch.
    {"WarningsHiddenWithoutSwitch", {"  W1", "  W2", "  W1"}, false, false, ""},
    {"NoteShownWithoutSwitch",
     {"  W1", kZero + "  Binary  file (EXE).  Skipping."}, false, false,
     "  Binary  file (EXE).  Skipping.\n"},
    {"IdenticalNotesAreNotMerged", {kZero + "  N", kZero + "  N"}, false, false,
     "  N\n  N\n"},
    {"NotesAndWarningsInOrder", {"  W", kZero + "  N", "  W"}, true, false,
     "  W (2 occurrences)\n  N\n"},
    {"WarningEqualToANoteTextStaysAWarning", {kZero + "X", "X", "X"}, true,
     false, "X\nX (2 occurrences)\n"},

    // The debug echo comes at once, before the collected lines.
    {"Debug3EchoesEveryWarn", {"  W", "  W", kZero + "N"}, true, true,
     "--DEBUG ERROR:   W\n--DEBUG ERROR:   W\n--DEBUG ERROR: " + kZero +
         "N\n  W (2 occurrences)\nN\n"},
    {"Debug3WithoutWarningsShowsOnlyTheEcho", {"  W"}, false, true,
     "--DEBUG ERROR:   W\n"},
};

// Takes the per-test reset of settings and warnings from CleanWarningsTest, plus the WarnCase
// parameter.
class WarnTest : public CleanWarningsTest,
                 public testing::WithParamInterface<WarnCase> {};

TEST_P(WarnTest, FlushShowsTheCollectedMessages) {
  const WarnCase& c = GetParam();
  Settings().Warnings = c.Warnings;
  Settings().Debug3 = c.Debug3;
  ConsoleCapture capture;
  // The capture starts before the Warn calls, so echoes printed at once are caught ahead of the
  // flush.
  for (const std::string& message : c.Messages) Warn(message);
  FlushWarnings();
  EXPECT_EQ(c.Expected, capture.Finish());
}

INSTANTIATE_TEST_SUITE_P(Table, WarnTest, testing::ValuesIn(kWarnCases),
                         [](const testing::TestParamInfo<WarnCase>& info) {
                           return std::string(info.param.Name);
                         });

// The second flush prints nothing, and the later "  W" shows without a count, so the first flush
// emptied the list.
TEST_F(WarnTest, FlushEmptiesTheList) {
  Settings().Warnings = true;
  Warn("  W");
  ConsoleCapture capture;
  FlushWarnings();
  FlushWarnings();
  Warn("  W");
  FlushWarnings();
  EXPECT_EQ("  W\n  W\n", capture.Finish());
}

// An empty message flushes what was collected; the capture starts after the note is collected, so
// only the flush output is seen.
TEST_F(WarnTest, EmptyTextFlushes) {
  Warn(kZero + "  N");
  ConsoleCapture capture;
  Warn("");
  EXPECT_EQ("  N\n", capture.Finish());
}

// Debug1 echoes each warning at once, as Debug3 does.
TEST_F(WarnTest, Debug1EchoesToo) {
  Settings().Debug1 = true;
  ConsoleCapture capture;
  Warn("  W");
  EXPECT_EQ("--DEBUG ERROR:   W\n", capture.Finish());
}

// Clearing drops even a note, which a flush would otherwise always show.
TEST_F(WarnTest, ClearForgetsWithoutShowing) {
  Warn(kZero + "  N");
  ClearWarnings();
  ConsoleCapture capture;
  FlushWarnings();
  EXPECT_EQ("", capture.Finish());
}

// Helpers of the debug echoes.
TEST_F(WarnTest, ShowBlanksMarksEveryBlank) {
  // Each space becomes byte 0xFA, and a tab stays as it is; the literal is split because b and c
  // are hex digits that "\xFA" would swallow.
  EXPECT_EQ("a\xFA" "b\xFA\xFA" "c", ShowBlanks("a b  c"));
  EXPECT_EQ("", ShowBlanks(""));
  EXPECT_EQ("\t", ShowBlanks("\t"));
}

TEST_F(WarnTest, PrintInColorWithoutColourIsPlain) {
  ConsoleCapture capture;
  // With colour off (set by the fixture) the colour argument leaves no trace and no line end is
  // added.
  PrintInColor("tag <B>", 4);
  EXPECT_EQ("tag <B>", capture.Finish());
}

}  // namespace
