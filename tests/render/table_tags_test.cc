// The table tags: cell attributes, the warnings for misplaced tags, /-TABLE
// rows, and whole tables driven tag by tag (plain, nested, captioned, nested
// a hundred deep).
#include <vector>

#include "files/files.h"
#include "render/handlers.h"
#include "tables/table_test_util.h"

namespace {

using table_test::Blanks;
using table_test::CrLf;
using table_test::LB;
using table_test::TableFixture;

// Runs the table handler of a tag, or adds a text run.
void Feed(const std::string& step) {
  struct TagHandler {
    const char* Name;
    void (*Handler)(const std::string&);
  };
  // TD and TH share one handler, and so do TR and /TR. A tag not listed, such as "</TD>", finds no
  // handler and is dropped.
  static const TagHandler kHandlers[] = {
      {"<TABLE>", HandleTableStart},   {"</TABLE>", HandleTableEnd},
      {"<TD>", HandleCellStart},       {"<TH>", HandleCellStart},
      {"<TR>", HandleRowTag},          {"</TR>", HandleRowTag},
      {"<CAPTION>", HandleCaptionStart}, {"</CAPTION>", HandleCaptionEnd},
  };
  if (!step.empty() && step[0] == '<') {
    // The RowEndOutsideTable case feeds "</tr>" and expects its warning, so this name must match
    // the upper-case entries.
    std::string name = TagName(step);
    for (const TagHandler& entry : kHandlers) {
      if (name == entry.Name) entry.Handler(step);
    }
    return;
  }
  // Anything not starting with "<" is a text run for the current cell or line.
  AddText(step);
}

class TableTags : public TableFixture {
 protected:
  void Run(const std::vector<std::string>& steps) {
    for (const std::string& step : steps) Feed(step);
  }
};

// ---------------------------------------------------------------------------
// Cell attributes.

struct CellCase {
  const char* name;
  const char* tag;
  bool noSpan;
  int align;
  int colSpan;
  int rowSpan;
};

class CellAttributes : public TableTags,
                       public ::testing::WithParamInterface<CellCase> {};

TEST_P(CellAttributes, ReadsAlignmentAndSpans) {
  const CellCase& c = GetParam();
  Settings().NoSpan = c.noSpan;
  Run({"<TABLE>"});
  // Preformatted mode is switched on first, to show that a cell start turns it off.
  RenderState().InPre = true;
  HandleCellStart(c.tag);
  EXPECT_TRUE(RenderState().InTableCell);
  EXPECT_TRUE(RenderState().CellPending);
  EXPECT_FALSE(RenderState().InPre);
  EXPECT_EQ(c.align, RenderState().CellAlign);
  EXPECT_EQ(c.colSpan, RenderState().CellColSpan);
  EXPECT_EQ(c.rowSpan, RenderState().CellRowSpan);
}

// Only a tag named exactly TH is a header cell and is centred, so THX and THEAD are data cells. A
// span of 0, a negative span, a non-number or a name with no value gives 1, and spans above 250
// are cut to 250. Halves round to even: 2.5 gives 2 and 3.5 gives 4. /NOSPAN forces both spans to
// 1.
INSTANTIATE_TEST_SUITE_P(
    Table, CellAttributes,
    ::testing::Values(
        CellCase{"DataCellIsLeft", "<TD>", false, AlignLeft, 1, 1},
        CellCase{"HeaderCellIsCentred", "<TH>", false, AlignCenter, 1, 1},
        CellCase{"HeaderCellAlignRight", "<TH ALIGN=RIGHT>", false, AlignRight, 1, 1},
        CellCase{"LowerCaseHeaderCell", "<th>", false, AlignCenter, 1, 1},
        CellCase{"MixedCaseHeaderWithAttribute", "<tH class=x>", false,
                 AlignCenter, 1, 1},
        CellCase{"NameLongerThanThIsNoHeader", "<THX>", false, AlignLeft, 1, 1},
        CellCase{"NameLongerThanThBeforeBlankIsNoHeader", "<THEAD x>", false,
                 AlignLeft, 1, 1},
        CellCase{"MixedCaseAlign", "<td aLiGn=Right>", false, AlignRight, 1, 1},
        CellCase{"MixedCaseRowSpan", "<td RowSpan=3>", false, AlignLeft, 1, 3},
        CellCase{"DataCellAlignRight", "<TD ALIGN=RIGHT>", false, AlignRight, 1, 1},
        CellCase{"Justify", "<TD ALIGN=JUSTIFY>", false, AlignJustify, 1, 1},
        CellCase{"LowerCaseColSpan", "<td colspan=3>", false, AlignLeft, 3, 1},
        CellCase{"ColSpanZeroIsOne", "<TD COLSPAN=0>", false, AlignLeft, 1, 1},
        CellCase{"NegativeColSpanIsOne", "<TD COLSPAN=-4>", false, AlignLeft, 1, 1},
        CellCase{"ColSpanAboveLimitIs250", "<TD COLSPAN=999>", false, AlignLeft,
                 250, 1},
        CellCase{"QuotedColSpan", "<TD COLSPAN=\"2\">", false, AlignLeft, 2, 1},
        CellCase{"HalfGoesToEvenDown", "<TD COLSPAN=2.5>", false, AlignLeft, 2, 1},
        CellCase{"HalfGoesToEvenUp", "<TD COLSPAN=3.5>", false, AlignLeft, 4, 1},
        CellCase{"NotANumberIsOne", "<TD COLSPAN=x>", false, AlignLeft, 1, 1},
        CellCase{"WordWithoutValueIsOne", "<TD NOCOLSPAN>", false, AlignLeft, 1, 1},
        CellCase{"RowAndColSpan", "<TD ROWSPAN=4 COLSPAN=2>", false, AlignLeft,
                 2, 4},
        CellCase{"NoSpanIgnoresSpans", "<TD ROWSPAN=4 COLSPAN=2>", true,
                 AlignLeft, 1, 1},
        // The value of a span is read with the blanks around "=" closed
        // up; an alignment is only read where "ALIGN=" stands as such.
        CellCase{"BlanksAroundTheSpanEqualsSign", "<td colspan = 3>", false,
                 AlignLeft, 3, 1},
        CellCase{"AlignWithBlanksAroundEqualsSignIsNotRead",
                 "<TD ALIGN = RIGHT>", false, AlignLeft, 1, 1},
        CellCase{"SpanNamesWithoutAnEqualsSignAreOne", "<TD COLSPAN ROWSPAN>",
                 false, AlignLeft, 1, 1},
        CellCase{"AlignAfterALongAttribute",
                 "<td class=\"a wide cell\" align=center>", false, AlignCenter,
                 1, 1},
        CellCase{"HeaderWithSpanAndAlign", "<TH COLSPAN=2 ALIGN=LEFT>", false,
                 AlignLeft, 2, 1}),
    [](const ::testing::TestParamInfo<CellCase>& info) {
      return info.param.name;
    });

// ---------------------------------------------------------------------------
// Misplaced tags.

struct MisplacedCase {
  const char* name;
  std::vector<std::string> steps;
  bool plainTables;
  const char* warnings;
};

class MisplacedTags : public TableTags,
                      public ::testing::WithParamInterface<MisplacedCase> {};

TEST_P(MisplacedTags, WarnOrIgnore) {
  const MisplacedCase& c = GetParam();
  Settings().PlainTables = c.plainTables;
  RenderState().LineBuffer = "text";
  Run(c.steps);
  EXPECT_EQ(c.warnings, Warnings());
}

// </TABLE> without a table warns unless /-TABLE is on. TR and /TR outside a table warn with the
// upper-case name, while TD and TH outside a table are quiet.
INSTANTIATE_TEST_SUITE_P(
    Table, MisplacedTags,
    ::testing::Values(
        MisplacedCase{"TableEndWithoutTable", {"</TABLE>"}, false,
                      "  </TABLE> without <TABLE>; skipping.\n"},
        MisplacedCase{"TableEndWithPlainTablesIsQuiet", {"</TABLE>"}, true, ""},
        MisplacedCase{"RowOutsideTable", {"<TR>"}, false,
                      "  <TR> declaration outside of valid <TABLE> block; "
                      "skipping.\n"},
        MisplacedCase{"RowEndOutsideTable", {"</tr>"}, false,
                      "  </TR> declaration outside of valid <TABLE> block; "
                      "skipping.\n"},
        MisplacedCase{"CellOutsideTableIsQuiet", {"<TD>", "<TH>"}, false, ""}),
    [](const ::testing::TestParamInfo<MisplacedCase>& info) {
      return info.param.name;
    });

// A cell tag outside a table changes neither the pending line nor the cell state.
TEST_F(TableTags, CellOutsideTableLeavesTheLineAlone) {
  RenderState().LineBuffer = "abc";
  HandleCellStart("<TD>");
  EXPECT_EQ("abc", RenderState().LineBuffer);
  EXPECT_FALSE(RenderState().InTableCell);
}

// Every </TABLE> puts the page width back to 80, even with no table open and under /-TABLE.
TEST_F(TableTags, EveryTableEndRestoresThePageWidth) {
  Settings().PageWidth = 120;
  Run({"</TABLE>"});
  EXPECT_EQ(80, Settings().PageWidth);
  Settings().PlainTables = true;
  Settings().PageWidth = 120;
  Run({"</TABLE>"});
  EXPECT_EQ(80, Settings().PageWidth);
}

// Each cell is its text plus a blank on each side, which gives 48 and 44; with three edges the
// table is 95 wide. That is wider than 80, so the table is written with no centring padding and
// the page returns to 80 after </TABLE>.
TEST_F(TableTags, WideTableWidensThePageUntilItsEnd) {
  Run({"<TABLE>", "<TR>", "<TD>", std::string(46, 'w'), "<TD>",
       std::string(42, 'v')});
  // Lay out through the handler; the page was 95 wide while writing.
  Run({"</TABLE>"});
  EXPECT_EQ(80, Settings().PageWidth);
  std::string edge = "+" + std::string(48, '-') + "+" + std::string(44, '-') + "+";
  EXPECT_EQ(CrLf({"", edge,
                  "| " + std::string(46, 'w') + " | " + std::string(42, 'v') + " |",
                  edge}),
            Output());
}

// ---------------------------------------------------------------------------
// /-TABLE.

struct PlainCase {
  const char* name;
  const char* border;
  std::string line;
};

class PlainTableRows : public TableTags,
                       public ::testing::WithParamInterface<PlainCase> {};

// Each row becomes one line with the cells joined by the separator of the border code, and a TH
// cell is joined like a TD. An empty line precedes the first row and separates the rows.
TEST_P(PlainTableRows, RowsBecomeLinesWithSeparators) {
  Settings().PlainTables = true;
  Settings().BorderCode = GetParam().border;
  Run({"<TABLE>", "<TR>", "<TD>", "a", "<TD>", "b", "<TH>", "c", "</TR>",
       "<TR>", "<TD>", "d", "</TR>", "</TABLE>"});
  EXPECT_FALSE(RenderState().InTable);
  EXPECT_EQ(CrLf({"", GetParam().line, "", "d"}), Output());
}

// T and TV give the same " | " separator, and B and N both give three blanks.
INSTANTIATE_TEST_SUITE_P(
    Table, PlainTableRows,
    ::testing::Values(PlainCase{"Text", "T", "a | b | c"},
                      PlainCase{"TextVertical", "TV", "a | b | c"},
                      PlainCase{"Single", "S", "a \xB3 b \xB3 c"},
                      PlainCase{"Double", "DV", "a \xBA b \xBA c"},
                      PlainCase{"Blank", "B", "a   b   c"},
                      PlainCase{"None", "N", "a   b   c"}),
    [](const ::testing::TestParamInfo<PlainCase>& info) {
      return info.param.name;
    });

// ---------------------------------------------------------------------------
// Whole tables.

TEST_F(TableTags, SimpleTableFollowsAnEmptyLine) {
  // Each cell is 3 wide, so the table is 9 wide and is centred by (80 - 9) / 2 = 35.5, rounded to
  // even 36. The "</TD>" step has no handler and is dropped.
  Run({"<TABLE>", "<TR>", "<TD>", "a", "<TD>", "b", "</TD>", "</TR>", "<TR>",
       "<TD>", "c", "<TD>", "d", "</TABLE>"});
  EXPECT_FALSE(RenderState().InTable);
  EXPECT_EQ(0, RenderState().TableDepth);
  std::string pad = Blanks(36);
  EXPECT_EQ(CrLf({"", pad + "+---+---+", pad + "| a | b |", pad + "+---+---+",
                  pad + "| c | d |", pad + "+---+---+"}),
            Output());
}

// A TR right after TABLE, and one right before </TABLE>, open no empty row. The single cell gives
// a width of 5, centred by 37.5, rounded to even 38.
TEST_F(TableTags, RowTagRightAfterTableOpensNoEmptyRow) {
  Run({"<TABLE>", "<TR>", "<TR>", "<TD>", "a", "</TR>", "<TR>", "</TABLE>"});
  std::string pad = Blanks(38);
  EXPECT_EQ(CrLf({"", pad + "+---+", pad + "| a |", pad + "+---+"}), Output());
}

TEST_F(TableTags, NestedTableContinuesTheOuterRow) {
  Run({"<TABLE>", "<TR>", "<TD>", "x", "<TABLE>", "<TR>", "<TD>", "n1", "<TD>",
       "n2", "</TABLE>", "y", "<TD>", "z", "</TABLE>"});
  // The nested table's first cell starts a new row in column 1. Its cells and the outer text after
  // it continue that row in columns 2 to 4.
  EXPECT_EQ("1Y:x 1Y:n1 2N:n2 3N:y 4N:z", Records());
  // Widths 6, 5, 4 and 4 (19), centred by (80 - 19) / 2 = 30.5, even 30.
  std::string pad = Blanks(30);
  std::string edge = "+----+----+---+---+";
  EXPECT_EQ(CrLf({"", pad + edge, pad + "| x  |    |   |   |", pad + edge,
                  pad + "| n1 | n2 | y | z |", pad + edge}),
            Output());
}

TEST_F(TableTags, NestedTableClosedByRowTagPutsTheRestOnANewRow) {
  Run({"<TABLE>", "<TR>", "<TD>", "x", "<TABLE>", "<TR>", "<TD>", "n", "</TR>",
       "</TABLE>", "y", "<TD>", "z", "</TABLE>"});
  // The </TR> inside the nested table ends the row, so "y" starts a new row and "z" follows it in
  // column 2.
  EXPECT_EQ("1Y:x 1Y:n 1Y:y 2N:z", Records());
}

TEST_F(TableTags, CaptionIsWrittenBeforeTheTable) {
  Run({"<TABLE>", "<CAPTION>", "one"});
  // LB breaks the caption into two lines; both are written above the table, after the empty line
  // that opens it.
  RenderState().LineBuffer += LB;
  Run({"two", "</CAPTION>", "<TR>", "<TD>", "a", "</TABLE>"});
  EXPECT_FALSE(RenderState().InCaption);
  std::string pad = Blanks(38);
  EXPECT_EQ(CrLf({"", "one", "two", pad + "+---+", pad + "| a |", pad + "+---+"}),
            Output());
}

TEST_F(TableTags, HundredNestedTablesFoldIntoOne) {
  std::vector<std::string> steps;
  for (int i = 0; i < 100; ++i) {
    for (const char* step : {"<TABLE>", "<TR>", "<TD>", "a"}) steps.push_back(step);
  }
  for (int i = 0; i < 100; ++i) steps.push_back("</TABLE>");
  Run(steps);
  EXPECT_FALSE(RenderState().InTable);
  EXPECT_EQ(0, RenderState().TableDepth);
  // A hundred rows of "a" in one column of width 5 (centred by 38); the
  // reopened outer cells are empty and the ones beyond column 50 dropped.
  std::string pad = Blanks(38);
  std::vector<std::string> lines = {"", pad + "+---+"};
  for (int i = 0; i < 100; ++i) {
    lines.push_back(pad + "| a |");
    lines.push_back(pad + "+---+");
  }
  EXPECT_EQ(CrLf(lines), Output());
  EXPECT_EQ("Program limited to 50 columns in tables.  Skipping extras.\n",
            Warnings());
}

// ---------------------------------------------------------------------------
// Tables read from HTML lines by the line scanner, which takes bare table
// tags and plain cell texts itself and hands everything else to the
// dispatcher: the cells come out the same either way.

struct ScannedCase {
  const char* name;
  std::vector<std::string> lines;
  bool html5;
  // Each stored cell as column, "Y" or "N", alignment code, ":" and text.
  const char* cells;
};

class ScannedTables : public TableTags,
                      public ::testing::WithParamInterface<ScannedCase> {
 protected:
  // Reads the cells kept in the table file back; each text is the slice of kept.Text at the cell's
  // offset and length. "(not kept)" is returned when the file cannot be read.
  std::string StoredCells() {
    KeptTable kept;
    if (!KeptTableCells(TableFile, &kept)) return "(not kept)";
    std::string out;
    for (size_t i = 0; i < kept.Count; ++i) {
      const KeptCell& cell = kept.Cells[i];
      if (!out.empty()) out += ' ';
      out += std::to_string(cell.Column) + (cell.RowStart ? "Y" : "N") +
             std::to_string(cell.Align) + ":" +
             std::string(kept.Text + cell.Offset, cell.Length);
    }
    return out;
  }
};

TEST_P(ScannedTables, StoreTheCellsOfTheLines) {
  const ScannedCase& c = GetParam();
  // The HTML5 switch is set before the scanner is reset and a row is started, and every line goes
  // through the scanner in order.
  Settings().Html5 = c.html5;
  ResetScanner();
  StartRow();
  for (const std::string& line : c.lines) ScanHtmlLine(line);
  EXPECT_EQ(c.cells, StoredCells());
}

// In these cases data cells have alignment code 2 and TH cells 4; align=right gives 5, center 4
// and left 2. Blanks inside a cell close up, text over two lines is joined by one blank, entities
// are decoded, other tags dropped and outer blanks trimmed. A list adds "* ". A colspan of 2 moves
// the next cell to column 4, and a cell tag split over two lines is still read.
INSTANTIATE_TEST_SUITE_P(
    Table, ScannedTables,
    ::testing::Values(
        ScannedCase{"BareCellsInAnyCase",
                    {"<table>", "<tr><td>a</td><TH>b</th></tr>",
                     "<TR><Td>c  d</tD><td>e</td></tR>"},
                    false,
                    "1Y2:a 2N4:b 1Y2:c d 2N2:e"},
        ScannedCase{"CellTextOverTwoLines",
                    {"<table><tr><td>first", "second</td><td>x</td></tr>"},
                    false,
                    "1Y2:first second 2N2:x"},
        ScannedCase{"EntityInACell",
                    {"<table><tr><td>x &amp; y</td><td>z</td></tr>"},
                    false,
                    "1Y2:x & y 2N2:z"},
        ScannedCase{"CellAttributes",
                    {"<table><tr><td align=right>r</td><td colspan=2>s</td>"
                     "<td>t</td></tr>"},
                    false,
                    "1Y5:r 2N2:s 4N2:t"},
        ScannedCase{"OtherTagsInACell",
                    {"<table><tr><td>a<b>b</b>c</td></tr>"},
                    false,
                    "1Y2:abc"},
        ScannedCase{"BlanksAroundCellTexts",
                    {"<table><tr><td> lead</td><td>x </td></tr>"},
                    false,
                    "1Y2:lead 2N2:x"},
        ScannedCase{"NestedTable",
                    {"<table><tr><td>out<table><tr><td>in</td></tr></table>"
                     "after</td><td>z</td></tr>"},
                    false,
                    "1Y2:out 1Y2:in 1Y2:after 2N2:z"},
        ScannedCase{"CellsInAList",
                    {"<ul>", "<table><tr><td>a</td><td>b</td></tr>"},
                    false,
                    "1Y2:* a 2N2:* b"},
        ScannedCase{"CellTagOverTwoLines",
                    {"<table><tr><td>a</td><td", ">b</td></tr>"},
                    false,
                    "1Y2:a 2N2:b"},
        // "<td/>" opens a cell only under /HTML5; otherwise its text stays
        // outside any cell and nothing is stored.
        ScannedCase{"SelfClosedCellTagUnderHtml5",
                    {"<table><tr><td/>x</td></tr>"},
                    true,
                    "1Y2:x"},
        ScannedCase{"SelfClosedCellTagWithoutHtml5",
                    {"<table><tr><td/>x</td></tr>"},
                    false,
                    ""},
        // Rows and cells with attributes, as pages write them.
        ScannedCase{"AttributesOnRowsAndCells",
                    {"<table border=\"1\"><tr class=\"odd\"><td class=\"num\" "
                     "align=\"right\">12</td><th class=h>h</th></tr>",
                     "<tr class=even><TD ALIGN=center>c</TD>"
                     "<td valign=center align=left>l</td></tr>"},
                    false,
                    "1Y5:12 2N4:h 1Y4:c 2N2:l"},
        // Columns 1 and 2 stay held in the second row, whose cell goes to
        // column 3.
        ScannedCase{"SpansWithBlanksBeforeTheEqualsSign",
                    {"<table><tr><td colspan = 2 rowspan=2>a</td><td>b</td>"
                     "</tr><tr><td>c</td></tr>"},
                    false,
                    "1Y2:a 3N2:b 3Y2:c"},
        ScannedCase{"AttributedCellTagOverTwoLines",
                    {"<table><tr><td>a</td><td align=right", ">b</td></tr>"},
                    false,
                    "1Y2:a 2N5:b"},
        // The first ">" ends the tag, inside quotes too.
        ScannedCase{"GreaterThanInAQuotedValue",
                    {"<table><tr><td title=\"a>b\" align=right>x</td></tr>"},
                    false,
                    "1Y2:b\" align=right>x"},
        ScannedCase{"SelfClosedAttributedCellUnderHtml5",
                    {"<table><tr><td align=\"right\" />x</td></tr>"},
                    true,
                    "1Y5:x"},
        ScannedCase{"SlashAtTheEndOfAnAttributedCellWithoutHtml5",
                    {"<table><tr><td align=\"right\" />x</td></tr>"},
                    false,
                    "1Y5:x"}),
    [](const ::testing::TestParamInfo<ScannedCase>& info) {
      // Each instance is named after its case, so a failure names the case that failed.
      return info.param.name;
    });

}  // namespace
