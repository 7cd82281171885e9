// Tests of the numbered items of ordered lists under /HTML5: the labels of
// each style, the numbers START= and VALUE= give, and whole lists as the
// handlers and the line builder write them.  The number stands right-aligned
// in the ListIndent + 2 columns that the bullet "* " and the blanks before
// it fill, so that the items' text starts where a bulleted item's does.
// Every expected line is traced by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config.h"
#include "render/handlers.h"
#include "render/render.h"
#include "render/render_core_fixture.h"
#include "utf8_samples.h"

namespace {

using render_core_test::Blanks;
using render_core_test::Lines;
using utf8_samples::kZhong;
using utf8_samples::Repeat;

// ---------------------------------------------------------------------------
// Labels.

struct LabelCase {
  const char* name;
  int number;
  ItemStyle style;
  std::string label;
};

class ItemLabelOf : public ::testing::TestWithParam<LabelCase> {};

TEST_P(ItemLabelOf, Number) {
  EXPECT_EQ(GetParam().label, ItemLabel(GetParam().number, GetParam().style));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ItemLabelOf,
    ::testing::Values(
        LabelCase{"Bullet", 7, ItemStyle::Bullet, "*"},
        LabelCase{"Decimal", 12, ItemStyle::Decimal, "12."},
        LabelCase{"DecimalZero", 0, ItemStyle::Decimal, "0."},
        LabelCase{"DecimalNegative", -3, ItemStyle::Decimal, "-3."},
        LabelCase{"FirstLetter", 1, ItemStyle::LowerAlpha, "a."},
        LabelCase{"LastLetter", 26, ItemStyle::LowerAlpha, "z."},
        // Past z the letters count on as two-letter names: 27 = aa,
        // 52 = 26 + 26 = az, 53 = ba, 702 = 26 * 26 + 26 = zz, 703 = aaa.
        LabelCase{"PastZ", 27, ItemStyle::LowerAlpha, "aa."},
        LabelCase{"TwoLettersEndInZ", 52, ItemStyle::LowerAlpha, "az."},
        LabelCase{"TwoLettersNext", 53, ItemStyle::LowerAlpha, "ba."},
        LabelCase{"LastTwoLetters", 702, ItemStyle::UpperAlpha, "ZZ."},
        LabelCase{"ThreeLetters", 703, ItemStyle::UpperAlpha, "AAA."},
        LabelCase{"LettersBelowOneInDecimal", 0, ItemStyle::LowerAlpha, "0."},
        LabelCase{"RomanOne", 1, ItemStyle::LowerRoman, "i."},
        LabelCase{"RomanFour", 4, ItemStyle::LowerRoman, "iv."},
        LabelCase{"RomanNine", 9, ItemStyle::UpperRoman, "IX."},
        LabelCase{"RomanFortyNine", 49, ItemStyle::UpperRoman, "XLIX."},
        // 1994 = M + CM + XC + IV.
        LabelCase{"RomanYear", 1994, ItemStyle::UpperRoman, "MCMXCIV."},
        LabelCase{"RomanLargest", 3999, ItemStyle::LowerRoman, "mmmcmxcix."},
        LabelCase{"RomanBeyondInDecimal", 4000, ItemStyle::UpperRoman,
                  "4000."},
        LabelCase{"RomanZeroInDecimal", 0, ItemStyle::UpperRoman, "0."}),
    [](const ::testing::TestParamInfo<LabelCase>& info) {
      return std::string(info.param.name);
    });

// ---------------------------------------------------------------------------
// Numbers of START= and VALUE=.

struct NumberCase {
  const char* name;
  std::string text;
  bool read;
  int number = 0;
};

class ListNumberOf : public ::testing::TestWithParam<NumberCase> {};

TEST_P(ListNumberOf, Text) {
  int number = -99;
  EXPECT_EQ(GetParam().read, ReadListNumber(GetParam().text, &number));
  EXPECT_EQ(GetParam().read ? GetParam().number : -99, number);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListNumberOf,
    ::testing::Values(
        NumberCase{"Digits", "42", true, 42},
        NumberCase{"Zero", "0", true, 0},
        NumberCase{"Negative", "-7", true, -7},
        NumberCase{"Plus", "+5", true, 5},
        NumberCase{"WhiteSpaceFirst", " \t 8", true, 8},
        NumberCase{"TextAfterDigits", "3rd", true, 3},
        NumberCase{"LeadingZeros", "007", true, 7},
        NumberCase{"Largest", "2147483647", true, 2147483647},
        NumberCase{"BeyondLargest", "99999999999999999999", true, 2147483647},
        NumberCase{"BeyondSmallest", "-2147483648", true, -2147483647},
        NumberCase{"Empty", "", false},
        NumberCase{"Letters", "abc", false},
        NumberCase{"SignAlone", "-", false},
        NumberCase{"BlankAfterSign", "- 4", false},
        NumberCase{"Fraction", ".5", false}),
    [](const ::testing::TestParamInfo<NumberCase>& info) {
      return std::string(info.param.name);
    });

// ---------------------------------------------------------------------------
// Whole lists, under /HTML5 unless a case says otherwise.

struct ListCase {
  const char* name;
  std::vector<std::string> steps;
  std::string output;
  int width = 80;
  bool html5 = true;
  bool utf8 = false;
};

class OrderedList : public RenderCoreTest,
                    public ::testing::WithParamInterface<ListCase> {};

TEST_P(OrderedList, WritesNumberedItems) {
  const ListCase& c = GetParam();
  SetWidth(c.width);
  Settings().Html5 = c.html5;
  Settings().Utf8 = c.utf8;
  Feed(c.steps);
  EXPECT_EQ(c.output, Output());
  EXPECT_EQ("", Warnings());
}

// The ten items "<LI>", "i1" ... "<LI>", "i10" of one list.
std::vector<std::string> TenItems() {
  std::vector<std::string> steps = {"<OL>"};
  for (int i = 1; i <= 10; ++i) {
    steps.push_back("<LI>");
    steps.push_back("i" + std::to_string(i));
  }
  steps.push_back("</OL>");
  return steps;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OrderedList,
    ::testing::Values(
        // In the outermost list the text starts after 4 columns: " 1. " as
        // "  * " of a bulleted item.
        ListCase{.name = "Decimal",
                 .steps = {"<OL>", "<LI>", "one", "<LI>", "two", "</OL>"},
                 .output = Lines({" 1. one", " 2. two", ""})},
        // Two digits fill the field; the text still starts in column 5.
        ListCase{.name = "TenItems",
                 .steps = TenItems(),
                 .output = Lines({" 1. i1", " 2. i2", " 3. i3", " 4. i4",
                                  " 5. i5", " 6. i6", " 7. i7", " 8. i8",
                                  " 9. i9", "10. i10", ""})},
        // A label longer than the field takes the columns it needs on its
        // item's first line; the item's other lines start in column 5.
        ListCase{.name = "LongNumberPushesFirstLine",
                 .steps = {"<OL START=99>", "<LI>", "a", "<LI>",
                           "one two three four five six", "</OL>"},
                 .output = Lines({"99. a", "100. one two three",
                                  "    four five six", ""}),
                 .width = 20},
        ListCase{.name = "StartWithLetters",
                 .steps = {"<OL START=3 TYPE=a>", "<LI>", "x", "<LI>", "y",
                           "</OL>"},
                 .output = Lines({" c. x", " d. y", ""})},
        ListCase{.name = "UpperLettersPastZ",
                 .steps = {"<ol type=\"A\" start=\"26\">", "<li>", "x",
                           "<li>", "y", "</ol>"},
                 .output = Lines({" Z. x", "AA. y", ""})},
        ListCase{.name = "LowerRoman",
                 .steps = {"<OL TYPE=i>", "<LI>", "a", "<LI>", "b", "<LI>",
                           "c", "<LI>", "d", "</OL>"},
                 .output = Lines({" i. a", "ii. b", "iii. c", "iv. d", ""})},
        ListCase{.name = "UpperRomanToItsEnd",
                 .steps = {"<OL TYPE=I START=3999>", "<LI>", "a", "<LI>",
                           "b", "</OL>"},
                 .output = Lines({"MMMCMXCIX. a", "4000. b", ""})},
        ListCase{.name = "TypeOne",
                 .steps = {"<OL TYPE=1 START=0>", "<LI>", "a", "<LI>", "b",
                           "</OL>"},
                 .output = Lines({" 0. a", " 1. b", ""})},
        // TYPE= is read as written: "x" and "disc" are no type, so the
        // numbers are decimal.
        ListCase{.name = "UnknownTypeIsDecimal",
                 .steps = {"<OL TYPE=x>", "<LI>", "a", "</OL>",
                           "<OL TYPE=\"disc\">", "<LI>", "b", "</OL>"},
                 .output = Lines({" 1. a", "", " 1. b", ""})},
        // Letters for numbers below 1 are decimal.
        ListCase{.name = "LettersFromBelowOne",
                 .steps = {"<OL TYPE=a START=-1>", "<LI>", "x", "<LI>", "y",
                           "<LI>", "z", "</OL>"},
                 .output = Lines({"-1. x", " 0. y", " a. z", ""})},
        // A START= without a number is no START=: the list counts from 1.
        ListCase{.name = "StartWithoutNumber",
                 .steps = {"<OL START=first>", "<LI>", "a", "</OL>",
                           "<OL START=\" 7th\">", "<LI>", "b", "</OL>"},
                 .output = Lines({" 1. a", "", " 7. b", ""})},
        ListCase{.name = "StartBeyondLargest",
                 .steps = {"<OL START=99999999999>", "<LI>", "x", "<LI>", "y",
                           "</OL>"},
                 .output = Lines({"2147483647. x", "2147483647. y", ""})},
        // VALUE= numbers its item and the items after it; one without a
        // number is passed over.
        ListCase{.name = "ItemValue",
                 .steps = {"<OL>", "<LI>", "a", "<LI VALUE=10>", "b", "<LI>",
                           "c", "<LI VALUE=x>", "d", "<LI VALUE=\"-5\">", "e",
                           "</OL>"},
                 .output = Lines({" 1. a", "10. b", "11. c", "12. d",
                                  "-5. e", ""})},
        // The nested list counts on its own, 2 columns further in, and the
        // outer list counts on after it.
        ListCase{.name = "NestedCountsOnItsOwn",
                 .steps = {"<OL>", "<LI>", "a", "<LI>", "b", "<OL TYPE=a>",
                           "<LI>", "c", "<LI>", "d", "</OL>", "<LI>", "e",
                           "</OL>"},
                 .output = Lines({" 1. a", " 2. b", "   a. c", "   b. d", "",
                                  " 3. e", ""})},
        ListCase{.name = "EachListStartsAgain",
                 .steps = {"<OL>", "<LI>", "a", "</OL>", "<OL>", "<LI>", "b",
                           "</OL>"},
                 .output = Lines({" 1. a", "", " 1. b", ""})},
        ListCase{.name = "BulletsInsideNumbers",
                 .steps = {"<OL>", "<LI>", "a", "<UL>", "<LI>", "b", "</UL>",
                           "<LI>", "c", "</OL>"},
                 .output = Lines({" 1. a", "    * b", "", " 2. c", ""})},
        ListCase{.name = "DirAndMenuKeepBullets",
                 .steps = {"<DIR>", "<LI>", "a", "</DIR>", "<MENU>", "<LI>",
                           "b", "</MENU>"},
                 .output = Lines({"  * a", "", "  * b", ""})},
        // Text before the first item of an ordered list has no marker and
        // lines up with the items' text.
        ListCase{.name = "TextBeforeFirstItem",
                 .steps = {"<UL>", "<LI>", "a", "<OL>", "b", "<LI>", "c",
                           "</OL>", "</UL>"},
                 .output = Lines({"  * a", "      b", "   1. c", ""})},
        ListCase{.name = "ItemOutsideListIsLineBreak",
                 .steps = {"a", "<LI VALUE=3>", "b"},
                 .output = Lines({"a", "b"})},
        ListCase{.name = "InQuote",
                 .steps = {"<BQ>", "<OL>", "<LI>", "item", "</OL>"},
                 .output = Lines({Blanks(6) + "1. item", ""})},
        // Columns, not bytes: "iii. " takes 5, each wide character 2.
        // 5 + 6 + 1 columns fill the limit of 12 up to the blank.
        ListCase{.name = "WideCharacters",
                 .steps = {"<OL TYPE=i START=3>", "<LI>",
                           Repeat(kZhong, 3) + " " + Repeat(kZhong, 2),
                           "<LI>", kZhong, "</OL>"},
                 .output = Lines({"iii. " + Repeat(kZhong, 3),
                                  Blanks(4) + Repeat(kZhong, 2),
                                  "iv. " + kZhong, ""}),
                 .width = 12,
                 .utf8 = true},
        // A paragraph that opens an item's text keeps the item's marker and
        // indent: the items read as "<LI>a" and "<LI>b" do.
        ListCase{.name = "ParagraphOpensItems",
                 .steps = {"<OL>", "<LI>", "<P>", "a", "<LI>", "<P>", "b",
                           "</OL>"},
                 .output = Lines({" 1. a", " 2. b", ""})},
        // Its continuation lines start under the text, as an item's do.
        ListCase{.name = "ParagraphOpensWrappedItem",
                 .steps = {"<OL>", "<LI>", "<P>", "one two three four",
                           "</OL>"},
                 .output = Lines({" 1. one two", "    three", "    four", ""}),
                 .width = 12},
        // The paragraph's end ends the item's prefixes, as it always did:
        // the item's second paragraph starts in column 1.
        ListCase{.name = "SecondParagraphOfItem",
                 .steps = {"<UL>", "<LI>", "<P>", "a", "</P>", "<P>", "b",
                           "</P>", "</UL>"},
                 .output = Lines({"  * a", "", "b", ""})},
        // After the item's text a paragraph ends the item's line and its
        // prefixes; the next item is numbered on.
        ListCase{.name = "TextThenParagraph",
                 .steps = {"<OL>", "<LI>", "a", "<P>", "b", "<LI>", "c",
                           "</OL>"},
                 .output = Lines({" 1. a", "", "b", " 2. c", ""})},
        ListCase{.name = "ParagraphsOpenNestedItems",
                 .steps = {"<OL>", "<LI>", "<P>", "a", "<UL>", "<LI>", "<P>",
                           "b", "</UL>", "<LI>", "<P>", "c", "</OL>"},
                 .output = Lines({" 1. a", "    * b", "", " 2. c", ""})},
        // Blanks between the item and the paragraph are no text: they are
        // dropped, and the item's prefix with them.
        ListCase{.name = "BlanksBeforeParagraph",
                 .steps = {"<UL>", "<LI>", " ", "<P>", "a", "</UL>"},
                 .output = Lines({"  * a", ""})},
        // A block start finishes no line that holds nothing, so a DIV
        // between the item and its paragraph changes nothing.
        ListCase{.name = "DivThenParagraph",
                 .steps = {"<UL>", "<LI>", "<DIV>", "<P>", "a", "</P>",
                           "</DIV>", "</UL>"},
                 .output = Lines({"  * a", ""})},
        // The bullet a list start promises belongs to no item: a paragraph
        // there ends the prefixes as before.
        ListCase{.name = "ParagraphAfterListStart",
                 .steps = {"<UL>", "<LI>", "a", "<UL>", "<P>", "b", "</UL>",
                           "</UL>"},
                 .output = Lines({"  * a", "", "b", ""})},
        ListCase{.name = "WithoutHtml5ParagraphEndsItem",
                 .steps = {"<OL>", "<LI>", "<P>", "a", "<LI>", "<P>", "b",
                           "</OL>"},
                 .output = Lines({"", "a", "", "b", ""}),
                 .html5 = false},
        // Without /HTML5 every list has bullets, and its start promises one
        // to the text that follows.
        ListCase{.name = "WithoutHtml5Bullets",
                 .steps = {"<OL START=5 TYPE=I>", "<LI VALUE=2>", "a", "<LI>",
                           "b", "</OL>"},
                 .output = Lines({"  * a", "  * b", ""}),
                 .html5 = false},
        ListCase{.name = "WithoutHtml5TextBeforeFirstItem",
                 .steps = {"<UL>", "<LI>", "a", "<OL>", "b", "<LI>", "c",
                           "</OL>", "</UL>"},
                 .output = Lines({"  * a", "    * b", "    * c", ""}),
                 .html5 = false}),
    [](const ::testing::TestParamInfo<ListCase>& info) {
      return std::string(info.param.name);
    });

// ---------------------------------------------------------------------------
// In a table cell an item's number goes into the cell text, even the first
// one's, where a bullet is left out.

TEST_F(RenderCoreTest, NumbersItemsInCell) {
  Settings().Html5 = true;
  RenderState().InTable = true;
  RenderState().InTableCell = true;
  RenderState().TableDepth = 1;
  HandleTag("<OL TYPE=A>");
  HandleTag("<LI>");
  AddText("a");
  HandleTag("<LI>");
  AddText("b");
  EXPECT_EQ("A. a\x01\x02\x01" "B. b", RenderState().LineBuffer);
  HandleTag("</OL>");
  HandleTag("<UL>");
  HandleTag("<LI>");
  // The list's end and the next list's start each end the cell line.
  EXPECT_EQ("A. a\x01\x02\x01" "B. b\x01\x01\x01\x02\x01* ",
            RenderState().LineBuffer);
  EXPECT_EQ("", Output());
}

// The list levels follow the list indent, however deep the lists nest.
TEST_F(RenderCoreTest, ListLevelsFollowListIndent) {
  Settings().Html5 = true;
  for (int i = 0; i < 20000; ++i) HandleTag("<OL>");
  EXPECT_EQ(32766, RenderState().ListIndent);
  EXPECT_EQ(16383u, RenderState().ListLevels.size());
  for (int i = 0; i < 20000; ++i) HandleTag("</OL>");
  EXPECT_EQ(0, RenderState().ListIndent);
  EXPECT_TRUE(RenderState().ListLevels.empty());
}

}  // namespace
