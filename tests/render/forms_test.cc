// Form fields: input types, the input template, selection lists in and out
// of tables and centred blocks.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/links_harness.h"

namespace {

// One form row: the steps fed to RunSteps and all the text they are expected to write.
struct FormCase {
  const char* Name;
  void (*Prepare)();  // state or settings changes after the reset
  std::vector<std::string> Steps;
  std::string Expected;
};

// Input fields then show nothing, as NoInputShowsNothing expects, while selection lists still
// show.
void NoInput() { Settings().NoInput = true; }
// Selection lists then line their markers up in one column, 37 blanks in from the left.
void Centred() { RenderState().Centering = true; }
// Maximum width 10, value before the widening.
void BracketTemplate() { Settings().InputTemplate = "\x0a[@+]"; }
// The width byte alone, without the bracket and marks of BracketTemplate. With it,
// EmptyTemplateShowsNothing expects a field to write nothing at all.
void WidthOnlyTemplate() { Settings().InputTemplate = "\x05"; }

// Traced rows: a field shows two fewer underscores than its size, less the value's length. So
// size=10 with "abc" gives 5 underscores, and size=4 gives 2. size=4.5 and size=5.5 round half to
// even, to 4 and 6. size=100 is capped at 51 underscores. When the size does not exceed the
// value's length, only the value shows.
const FormCase kCases[] = {
    // Text fields and buttons.
    {"SizeTenWithValue", nullptr,
     {"<input type=text size=10 value=\"abc\">"}, "<_____abc>\r\n"},
    {"SizeTenWithoutValue", nullptr, {"<input type=text size=10>"},
     "<________>\r\n"},
    {"NeitherValueNorSizeShowsNothing", nullptr,
     {"A", "<input type=text name=q>", "B"}, "AB\r\n"},
    {"SubmitShowsValue", nullptr, {"<input type=submit value=\"Go\">"},
     "<Go>\r\n"},
    {"SizeCappedAtTemplateWidth", nullptr, {"<input size=100>"},
     "<" + std::string(51, '_') + ">\r\n"},
    {"PlusInValueIsWidenedToo", nullptr,
     {"<input size=10 value=\"a+b\">"}, "<_____a_____b>\r\n"},
    {"NoTypeIsTextField", nullptr, {"<input size=4>"}, "<__>\r\n"},
    {"SizeHalfGoesToEvenBelow", nullptr, {"<input size=4.5>"}, "<__>\r\n"},
    {"SizeHalfGoesToEvenAbove", nullptr, {"<input size=5.5>"},
     "<____>\r\n"},
    {"UnquotedValue", nullptr, {"<input value=x>"}, "<x>\r\n"},
    {"SizeEqualToLengthRemovesPlus", nullptr,
     {"<input size=5 value=\"ab\">"}, "<ab>\r\n"},
    {"SizeBelowLengthRemovesPlus", nullptr,
     {"<input size=2 value=\"long\">"}, "<long>\r\n"},
    {"OwnTemplateAndCap", BracketTemplate,
     {"<input size=20 value=\"ab\">"}, "[ab______]\r\n"},
    {"EmptyTemplateShowsNothing", WidthOnlyTemplate,
     {"A", "<input size=20 value=\"ab\">", "B"}, "AB\r\n"},
    {"ValueIsDecoded", nullptr, {"<input value=\"a&lt;b\">"}, "<a<b>\r\n"},

    // Check boxes, radio buttons, hidden and image fields.
    {"CheckBox", nullptr, {"<input type=\"checkbox\" name=x>", "Label"},
     "[_] Label\r\n"},
    {"CheckBoxChecked", nullptr, {"<INPUT TYPE=CHECKBOX CHECKED>", "Label"},
     "[X] Label\r\n"},
    {"Radio", nullptr, {"<input type=radio>", "Label"}, "(_) Label\r\n"},
    {"RadioChecked", nullptr, {"<input type=radio checked>", "Label"},
     "(X) Label\r\n"},
    {"TypeWithBlanksAndQuotes", nullptr, {"<INPUT TYPE = \"Radio\">", "L"},
     "(_) L\r\n"},
    {"HiddenShowsNothing", nullptr, {"A", "<input type=hidden value=v>", "B"},
     "AB\r\n"},
    {"ImageShowsNothing", nullptr,
     {"A", "<input type=image src=x.gif value=v>", "B"}, "AB\r\n"},
    {"NoInputShowsNothing", NoInput,
     {"A", "<input type=checkbox>", "<input value=x>", "B"}, "AB\r\n"},

    // Selection lists.
    {"SingleChoiceAfterSixCharacters", nullptr,
     {"Pick: ", "<select name=c>", "<option>", "Red", "<option value=g>",
      "Green", "<option>", "Blue", "</select>"},
     "Pick: (_)Red\r\n      (_)Green\r\n      (_)Blue\r\n"},
    {"MultipleChoiceMarkers", nullptr,
     {"<select multiple>", "<option>", "One", "<option>", "Two", "</select>"},
     "[_]One\r\n[_]Two\r\n"},
    {"SelectListsShownWithoutInput", NoInput,
     {"<select>", "<option>", "One", "</select>"}, "(_)One\r\n"},
    {"OptionWithoutListShowsMarkerInline", nullptr,
     {"A ", "<option>", "B"}, "A (_)B\r\n"},
    {"CentredListKeepsMarkersInOneColumn", Centred,
     {"<select>", "<option>", "One", "<option>", "Three", "</select>"},
     std::string(37, ' ') + "(_)One\r\n" + std::string(37, ' ') +
         "(_)Three\r\n"},
    // After </SELECT> centred text is centred again, and a stray option
    // stands inline instead of at the closed list's column.
    {"CentredTextAfterClosedList", Centred,
     {"<select>", "<option>", "One", "<option>", "Three", "</select>", "abc",
      "<option>", "x"},
     std::string(37, ' ') + "(_)One\r\n" + std::string(37, ' ') +
         "(_)Three\r\n" + std::string(36, ' ') + "abc(_)x\r\n"},
};

class FormTest : public ::testing::TestWithParam<FormCase> {
 protected:
  // The Prepare functions change global settings and state, so the defaults are restored after
  // every row.
  void TearDown() override { RestoreDefaults(); }
};

TEST_P(FormTest, WritesExpectedText) {
  const FormCase& c = GetParam();
  // Every row starts from the same modes and the built-in entities. ValueIsDecoded relies on
  // "&lt;" being present.
  UseModes(ModeNone, ModeNone, ModeNone);
  UseBuiltInEntities();
  EXPECT_EQ(c.Expected, RunSteps(c.Steps, c.Prepare));
}

INSTANTIATE_TEST_SUITE_P(Fields, FormTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                           return std::string(info.param.Name);
                         });

// Inside a table cell the options go to cell lines of their own; the cell
// text is looked at directly, since nothing is written before the table
// ends.
struct CellCase {
  const char* Name;
  std::vector<std::string> Steps;
  // The expected LineBuffer, where "\x01" ends each cell line.
  std::string Cell;
};

// In the second row, "x " comes before the first option, so the next option is indented by two
// blanks to stand under the first marker.
const CellCase kCellCases[] = {
    {"ListStartsNewCellLine",
     {"Pick:", "<select>", "<option>", "Red", "<option>", "Green",
      "</select>"},
     "Pick:\x01(_)Red\x01(_)Green\x01"},
    {"BlanksKeptWhenColumnAboveZero",
     {"Pick:", "<select>", "x ", "<option>", "A", "<option>", "B",
      "</select>"},
     "Pick:\x01x (_)A\x01  (_)B\x01"},
};

class FormCellTest : public ::testing::TestWithParam<CellCase> {
 protected:
  void TearDown() override { RestoreDefaults(); }
};

TEST_P(FormCellTest, CollectsCellText) {
  const CellCase& c = GetParam();
  UseModes(ModeNone, ModeNone, ModeNone);
  // RunSteps is not used here, so the state is reset by hand before the table and cell flags are
  // set.
  ResetRenderState();
  RenderState().InTable = true;
  RenderState().InTableCell = true;
  for (const std::string& step : c.Steps) {
    // Steps that open with "<" go to the tag handler; all other steps are added as text.
    if (step[0] == '<') {
      RunHandler(step);
    } else {
      AddText(step);
    }
  }
  EXPECT_EQ(c.Cell, RenderState().LineBuffer);
  // Both rows expect SelectColumn to be -2 once </select> has run inside the cell.
  EXPECT_EQ(-2, RenderState().SelectColumn);
}

INSTANTIATE_TEST_SUITE_P(Cells, FormCellTest, ::testing::ValuesIn(kCellCases),
                         [](const auto& info) {
                           return std::string(info.param.Name);
                         });

}  // namespace
