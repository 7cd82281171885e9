// Tests of the line builder and the form handlers under /UTF8 beyond the
// wrapping table of line_builder_test.cc: long runs of zero-width texts,
// centring, no-break spaces written as blanks, the indented rule, the
// option column and field widths.  Every expected line is traced by hand.
#include <gtest/gtest.h>

#include <string>

#include "config/config.h"
#include "render/render.h"
#include "render/render_core_fixture.h"
#include "utf8_samples.h"

namespace {

using utf8_samples::kEAcute;
using utf8_samples::kMark;
using utf8_samples::kZhong;
using utf8_samples::kNbsp;
using utf8_samples::Repeat;

using render_core_test::Blanks;
using render_core_test::Lines;

class Utf8LineTest : public RenderCoreTest {};

// Marks added one text at a time take no room: the line they join is
// measured from where the last measurement stopped, and none is lost.
TEST_F(Utf8LineTest, ManyZeroWidthTextsJoinOneLine) {
  Settings().Utf8 = true;
  RenderState().LineLimit = 4;
  AddText("ab");
  for (int i = 0; i < 5000; ++i) AddText(kMark);
  AddText("c de");
  EndLine(EndMode::Plain, false);
  EXPECT_EQ(Lines({"ab" + Repeat(kMark, 5000) + "c", "de"}), Output());
}

TEST_F(Utf8LineTest, CentringCountsColumns) {
  Settings().Utf8 = true;
  RenderState().LineLimit = 20;
  RenderState().Centering = true;
  AddText(Repeat(kZhong, 3));
  EndLine(EndMode::Plain, false);
  AddText("e" + kMark + "t" + "e" + kMark);
  EndLine(EndMode::Plain, false);
  // (20 - 6) / 2 = 7; (20 - 3) / 2 = 8.5, even neighbour 8.
  EXPECT_EQ(Lines({Blanks(7) + Repeat(kZhong, 3), Blanks(8) + "e" + kMark + "te" + kMark}),
            Output());
}

TEST_F(Utf8LineTest, NoBreakSpacesAreWrittenAsBlanksAndNotTrimmed) {
  Settings().Utf8 = true;
  AddText("a" + kNbsp);
  EndLine(EndMode::Plain, false);
  AddText(kNbsp);
  EndLine(EndMode::Plain, false);
  EXPECT_EQ(Lines({"a ", " "}), Output());
}

TEST_F(Utf8LineTest, NoBreakSpacesStayWithoutUtf8) {
  AddText("a" + kNbsp + "b");
  EndLine(EndMode::Plain, false);
  EXPECT_EQ(Lines({"a" + kNbsp + "b"}), Output());
}

TEST_F(Utf8LineTest, IndentedRuleIsCutToTheLimitInColumns) {
  Settings().Utf8 = true;
  Settings().RuleString = RepeatRule("\xE2\x94\x80", 80);
  RenderState().IndentLeft = 5;
  RenderState().LineLimit = 8;
  HandleTag("<HR>");
  EXPECT_EQ(Lines({Blanks(5) + Repeat("\xE2\x94\x80", 3)}), Output());
}

TEST_F(Utf8LineTest, OptionColumnCountsColumns) {
  Settings().Utf8 = true;
  AddText(kZhong + kEAcute + ": ");
  HandleTag("<SELECT>");
  HandleTag("<OPTION>");
  AddText("x");
  HandleTag("<OPTION>");
  AddText("y");
  HandleTag("</SELECT>");
  EXPECT_EQ(Lines({kZhong + kEAcute + ": (_)x", Blanks(5) + "(_)y"}), Output());
}

TEST_F(Utf8LineTest, FieldWidensToItsSizeInColumns) {
  Settings().Utf8 = true;
  HandleTag("<INPUT VALUE=\"" + kZhong + kEAcute + "\" SIZE=7>");
  EndLine(EndMode::Plain, false);
  // "<+" + 3 columns + ">" is 6 columns, below 7: the "+" becomes 7 - 6 + 1
  // underscores.
  EXPECT_EQ(Lines({"<__" + kZhong + kEAcute + ">"}), Output());
}

}  // namespace
