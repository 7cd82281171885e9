// Tests of the line builder under /UTF8: wrapping counts display columns,
// a cut never splits a character, a character wider than the line still
// moves on, no-break spaces hold words together and are written as blanks,
// centring and the option column count columns.  Every expected line is
// traced by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config.h"
#include "render/render.h"
#include "render/render_core_fixture.h"

namespace {

using render_core_test::Blanks;
using render_core_test::Lines;

const std::string kEAcute = "\xC3\xA9";         // é, one column
const std::string kMark = "\xCC\x81";           // combining acute, none
const std::string kZhong = "\xE4\xB8\xAD";      // 中, two columns
const std::string kWen = "\xE6\x96\x87";        // 文, two columns
const std::string kZeroSpace = "\xE2\x80\x8B";  // zero width space
const std::string kNbsp = "\xC2\xA0";           // no-break space

std::string Repeat(const std::string& text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

struct Utf8WrapCase {
  const char* name;
  int lineLimit;
  std::vector<std::string> texts;
  std::vector<std::string> lines;
  int indentLeft = 0;
  int listIndent = 0;
  bool inListItem = false;
  bool bulletPending = false;
};

class Utf8Wrap : public RenderCoreTest,
                 public ::testing::WithParamInterface<Utf8WrapCase> {};

TEST_P(Utf8Wrap, WritesLines) {
  const Utf8WrapCase& c = GetParam();
  Settings.Utf8 = true;
  RenderState.LineLimit = c.lineLimit;
  RenderState.IndentLeft = c.indentLeft;
  RenderState.ListIndent = c.listIndent;
  RenderState.InListItem = c.inListItem;
  RenderState.BulletPending = c.bulletPending;
  for (const std::string& text : c.texts) AddText(text);
  EndLine(EndMode::Plain, false);
  EXPECT_EQ(Lines(c.lines), Output());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Wrap,
    ::testing::Values(
        Utf8WrapCase{.name = "AccentedWordsBreakAtTheLastBlank",
                     .lineLimit = 10,
                     .texts = {"caf" + kEAcute + " caf" + kEAcute + " caf" + kEAcute},
                     .lines = {"caf" + kEAcute + " caf" + kEAcute, "caf" + kEAcute}},
        Utf8WrapCase{.name = "LineOfExactlyTheLimit",
                     .lineLimit = 4,
                     .texts = {Repeat(kEAcute, 4)},
                     .lines = {Repeat(kEAcute, 4)}},
        Utf8WrapCase{.name = "WideCharactersCutAtTheLimit",
                     .lineLimit = 4,
                     .texts = {Repeat(kZhong, 5)},
                     .lines = {Repeat(kZhong, 2), Repeat(kZhong, 2), kZhong}},
        Utf8WrapCase{.name = "WideCharacterCrossingTheLimitStartsTheNextLine",
                     .lineLimit = 5,
                     .texts = {"a" + Repeat(kZhong, 3)},
                     .lines = {"a" + Repeat(kZhong, 2), kZhong}},
        Utf8WrapCase{.name = "CombiningMarksStayWithTheirBase",
                     .lineLimit = 3,
                     .texts = {Repeat("e" + kMark, 7)},
                     .lines = {Repeat("e" + kMark, 3), Repeat("e" + kMark, 3),
                               "e" + kMark}},
        Utf8WrapCase{.name = "ZeroWidthCharactersAtTheCut",
                     .lineLimit = 2,
                     .texts = {"ab" + kZeroSpace + kZeroSpace + "cd"},
                     .lines = {"ab" + kZeroSpace + kZeroSpace, "cd"}},
        Utf8WrapCase{.name = "WideCharactersAtWidthOneGoOneByOne",
                     .lineLimit = 1,
                     .texts = {kZhong + kWen + "x"},
                     .lines = {kZhong, kWen, "x"}},
        Utf8WrapCase{.name = "WideCharacterAtWidthZeroStillMovesOn",
                     .lineLimit = 0,
                     .texts = {kZhong + kZhong},
                     .lines = {kZhong, kZhong}},
        Utf8WrapCase{.name = "NoBreakSpaceIsNoBreakPoint",
                     .lineLimit = 8,
                     .texts = {"ab 12" + kNbsp + "345 cd"},
                     .lines = {"ab", "12 345", "cd"}},
        Utf8WrapCase{.name = "NoBreakSpaceOnlyWordIsCutLikeAWord",
                     .lineLimit = 3,
                     .texts = {"a" + kNbsp + "b" + kNbsp + "c"},
                     .lines = {"a b", " c"}},
        Utf8WrapCase{.name = "StrayBytesTakeOneColumnEach",
                     .lineLimit = 3,
                     .texts = {"\xE9\xE9\xE9\xE9"},
                     .lines = {"\xE9\xE9\xE9", "\xE9"}},
        Utf8WrapCase{.name = "SequenceCompletedByTheNextText",
                     .lineLimit = 3,
                     .texts = {"a\xE4\xB8", "\xAD", "b"},
                     .lines = {"a" + kZhong, "b"}},
        Utf8WrapCase{.name = "IndentAndBulletBeforeWideText",
                     .lineLimit = 10,
                     .texts = {Repeat(kZhong, 5)},
                     .lines = {"     * " + kZhong, Blanks(7) + kZhong,
                               Blanks(7) + kZhong, Blanks(7) + kZhong,
                               Blanks(7) + kZhong},
                     .indentLeft = 5,
                     .listIndent = 0,
                     .inListItem = true,
                     .bulletPending = true}),
    [](const ::testing::TestParamInfo<Utf8WrapCase>& info) {
      return std::string(info.param.name);
    });

// Marks added one text at a time take no room: the line they join is
// measured from where the last measurement stopped, and none is lost.
TEST_F(RenderCoreTest, ManyZeroWidthTextsJoinOneLine) {
  Settings.Utf8 = true;
  RenderState.LineLimit = 4;
  AddText("ab");
  for (int i = 0; i < 5000; ++i) AddText(kMark);
  AddText("c de");
  EndLine(EndMode::Plain, false);
  EXPECT_EQ(Lines({"ab" + Repeat(kMark, 5000) + "c", "de"}), Output());
}

TEST_F(RenderCoreTest, CentringCountsColumns) {
  Settings.Utf8 = true;
  RenderState.LineLimit = 20;
  RenderState.Centering = true;
  AddText(Repeat(kZhong, 3));
  EndLine(EndMode::Plain, false);
  AddText("e" + kMark + "t" + "e" + kMark);
  EndLine(EndMode::Plain, false);
  // (20 - 6) / 2 = 7; (20 - 3) / 2 = 8.5, even neighbour 8.
  EXPECT_EQ(Lines({Blanks(7) + Repeat(kZhong, 3), Blanks(8) + "e" + kMark + "te" + kMark}),
            Output());
}

TEST_F(RenderCoreTest, NoBreakSpacesAreWrittenAsBlanksAndNotTrimmed) {
  Settings.Utf8 = true;
  AddText("a" + kNbsp);
  EndLine(EndMode::Plain, false);
  AddText(kNbsp);
  EndLine(EndMode::Plain, false);
  EXPECT_EQ(Lines({"a ", " "}), Output());
}

TEST_F(RenderCoreTest, NoBreakSpacesStayWithoutUtf8) {
  AddText("a" + kNbsp + "b");
  EndLine(EndMode::Plain, false);
  EXPECT_EQ(Lines({"a" + kNbsp + "b"}), Output());
}

TEST_F(RenderCoreTest, IndentedRuleIsCutToTheLimitInColumns) {
  Settings.Utf8 = true;
  Settings.RuleString = RepeatRule("\xE2\x94\x80", 80);
  RenderState.IndentLeft = 5;
  RenderState.LineLimit = 8;
  HandleTag("<HR>");
  EXPECT_EQ(Lines({Blanks(5) + Repeat("\xE2\x94\x80", 3)}), Output());
}

TEST_F(RenderCoreTest, OptionColumnCountsColumns) {
  Settings.Utf8 = true;
  AddText(kZhong + kEAcute + ": ");
  HandleTag("<SELECT>");
  HandleTag("<OPTION>");
  AddText("x");
  HandleTag("<OPTION>");
  AddText("y");
  HandleTag("</SELECT>");
  EXPECT_EQ(Lines({kZhong + kEAcute + ": (_)x", Blanks(5) + "(_)y"}), Output());
}

TEST_F(RenderCoreTest, FieldWidensToItsSizeInColumns) {
  Settings.Utf8 = true;
  HandleTag("<INPUT VALUE=\"" + kZhong + kEAcute + "\" SIZE=7>");
  EndLine(EndMode::Plain, false);
  // "<+" + 3 columns + ">" is 6 columns, below 7: the "+" becomes 7 - 6 + 1
  // underscores.
  EXPECT_EQ(Lines({"<__" + kZhong + kEAcute + ">"}), Output());
}

}  // namespace
