// Keys from a pipe (and from a pipe treated as a terminal, for the escape
// sequences of cursor and function keys), typed lines and the test queue.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/platform.h"
#include "platform/platform_internal.h"

namespace {

// A pipe whose write end can stay open (input still to come) or be closed
// (input ended).
class Pipe {
 public:
  Pipe() {
    if (pipe(ends_) != 0) ends_[0] = ends_[1] = -1;
  }
  ~Pipe() {
    if (ends_[0] >= 0) close(ends_[0]);
    CloseWriter();
  }
  bool Ok() const { return ends_[0] >= 0; }
  int Reader() const { return ends_[0]; }
  void Send(const std::string& bytes) {
    ssize_t ignored = write(ends_[1], bytes.data(), bytes.size());
    (void)ignored;
  }
  void CloseWriter() {
    if (ends_[1] >= 0) close(ends_[1]);
    ends_[1] = -1;
  }

 private:
  int ends_[2];
};

// Polls keys until two polls in a row find none; shows them separated by
// blanks, "-1" marking the final empty poll.
std::string PolledKeys(KeySource* source) {
  std::string shown;
  for (int i = 0; i < 64; ++i) {
    int key = TakeKey(source, false);
    if (!shown.empty()) shown += " ";
    shown += std::to_string(key);
    if (key < 0) break;
  }
  return shown;
}

struct KeyCase {
  const char* label;
  std::string input;
  bool terminal;
  std::string keys;
};

class PlatformKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(PlatformKeys, PollEndedInput) {
  Pipe input;
  ASSERT_TRUE(input.Ok());
  input.Send(GetParam().input);
  input.CloseWriter();
  KeySource source;
  source.Descriptor = input.Reader();
  source.Terminal = GetParam().terminal;
  EXPECT_EQ(GetParam().keys, PolledKeys(&source));
  EXPECT_TRUE(source.Ended);
  EXPECT_EQ(-1, TakeKey(&source, true)) << "waiting after the end";
}

INSTANTIATE_TEST_SUITE_P(
    PlatformPipes, PlatformKeys,
    testing::Values(
        KeyCase{"Answer", "y", false, "121 -1"},
        KeyCase{"EscByte", "\x1b", false, "27 -1"},
        KeyCase{"LineFeedIsEnter", "a\nb", false, "97 13 98 -1"},
        KeyCase{"CarriageReturnIsEnter", "\r", false, "13 -1"},
        KeyCase{"NothingAtAll", "", false, "-1"},
        KeyCase{"SequenceBytesAreKeysInAPipe", "\x1b[A", false, "27 91 65 -1"},
        KeyCase{"HighByte", "\xE9", false, "233 -1"}),
    [](const testing::TestParamInfo<KeyCase>& info) {
      return std::string(info.param.label);
    });

INSTANTIATE_TEST_SUITE_P(
    PlatformTerminalSequences, PlatformKeys,
    testing::Values(
        KeyCase{"LoneEscIsEsc", "\x1b", true, "27 -1"},
        KeyCase{"CursorKeyIsNotEsc", "\x1b[A", true, "0 -1"},
        KeyCase{"FunctionKeyWithParameters", "\x1b[15~x", true, "0 120 -1"},
        KeyCase{"ApplicationModeKey", "\x1bOPq", true, "0 113 -1"},
        KeyCase{"AltKey", "\x1bx", true, "0 -1"},
        KeyCase{"EnterFromTerminal", "\n", true, "13 -1"}),
    [](const testing::TestParamInfo<KeyCase>& info) {
      return std::string(info.param.label);
    });

TEST(PlatformKeyInput, PollNeverWaitsOnAnOpenEmptyPipe) {
  Pipe input;
  ASSERT_TRUE(input.Ok());
  KeySource source;
  source.Descriptor = input.Reader();
  EXPECT_EQ(-1, TakeKey(&source, false));
  EXPECT_FALSE(source.Ended) << "an open pipe has not ended";
  input.Send("q");
  EXPECT_EQ('q', TakeKey(&source, false));
  EXPECT_EQ(-1, TakeKey(&source, false));
  input.CloseWriter();
  EXPECT_EQ(-1, TakeKey(&source, false));
  EXPECT_TRUE(source.Ended);
}

TEST(PlatformKeyInput, WaitTakesWhatIsThere) {
  Pipe input;
  ASSERT_TRUE(input.Ok());
  input.Send("zy");
  KeySource source;
  source.Descriptor = input.Reader();
  EXPECT_EQ('z', TakeKey(&source, true));
  EXPECT_EQ('y', TakeKey(&source, true));
  input.CloseWriter();
  EXPECT_EQ(-1, TakeKey(&source, true));
}

struct LineCase {
  const char* label;
  std::string input;
  std::string lines;  // each line read in brackets, "!" when false came back
};

class PlatformTypedLines : public testing::TestWithParam<LineCase> {};

TEST_P(PlatformTypedLines, LinesUntilTheEnd) {
  Pipe input;
  ASSERT_TRUE(input.Ok());
  input.Send(GetParam().input);
  input.CloseWriter();
  KeySource source;
  source.Descriptor = input.Reader();
  std::string shown;
  std::string line;
  for (int i = 0; i < 10; ++i) {
    if (!TakeTypedLine(&source, &line)) {
      shown += "!" + line;
      break;
    }
    shown += "[" + line + "]";
  }
  EXPECT_EQ(GetParam().lines, shown);
}

INSTANTIATE_TEST_SUITE_P(
    Platform, PlatformTypedLines,
    testing::Values(
        LineCase{"Lines", "first line\nsecond\n", "[first line][second]!"},
        LineCase{"CrLf", "a.htm\r\n", "[a.htm]!"},
        LineCase{"LastLineWithoutEnd", "x\ny", "[x][y]!"},
        LineCase{"EmptyLine", "\n", "[]!"},
        LineCase{"NoInput", "", "!"}),
    [](const testing::TestParamInfo<LineCase>& info) {
      return std::string(info.param.label);
    });

// The rest after an empty poll, timed by a fixed monotonic clock: it starts
// at Start and lasts ten milliseconds, seconds and nanoseconds read together.
struct RestCase {
  const char* label;
  MonotonicReading start;
  MonotonicReading now;
  bool resting;
};

class PlatformKeyboardRest : public testing::TestWithParam<RestCase> {
 protected:
  void TearDown() override {
    // Whatever rest is left ends here, and the real clock comes back.
    const MonotonicReading farLater = {1LL << 40, 0};
    SetTestMonotonicClock(&farLater);
    KeyboardResting();
    SetTestMonotonicClock(nullptr);
  }
};

TEST_P(PlatformKeyboardRest, RestEndsWhenItsTimeHasPassed) {
  SetTestMonotonicClock(&GetParam().start);
  StartKeyboardRest();
  SetTestMonotonicClock(&GetParam().now);
  EXPECT_EQ(GetParam().resting, KeyboardResting());
}

INSTANTIATE_TEST_SUITE_P(
    Platform, PlatformKeyboardRest,
    testing::Values(
        // Within one second: the rest ends at 8 s 110 ms.
        RestCase{"StartMoment", {8, 100000000}, {8, 100000000}, true},
        RestCase{"JustBeforeItsEnd", {8, 100000000}, {8, 109999999}, true},
        RestCase{"AtItsEnd", {8, 100000000}, {8, 110000000}, false},
        RestCase{"NextSecondFewerNanoseconds", {8, 100000000}, {9, 0}, false},
        // Across a second: the rest ends at 6 s 5 ms.
        RestCase{"SameSecondMoreNanoseconds", {5, 995000000}, {5, 999999999},
                 true},
        RestCase{"NextSecondBeforeItsEnd", {5, 995000000}, {6, 4999999},
                 true},
        RestCase{"NextSecondAtItsEnd", {5, 995000000}, {6, 5000000}, false},
        RestCase{"SecondsLaterFewerNanoseconds", {5, 995000000},
                 {7, 1000000}, false}),
    [](const testing::TestParamInfo<RestCase>& info) {
      return std::string(info.param.label);
    });

TEST(PlatformTestKeys, QueuedKeysComeFirst) {
  QueueTestKeys("ab\r\nc\x1b");
  std::string line;
  EXPECT_TRUE(ReadTypedLine(&line));
  EXPECT_EQ("ab", line);
  DiscardWaitingKeys();  // queued keys are answers too and stay
  EXPECT_EQ('c', WaitKey());
  EXPECT_EQ(27, PollKey());
}

}  // namespace
