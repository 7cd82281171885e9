// Tests of the block handlers, driven through HandleTag with text runs in
// between, as the per-file driver feeds them.  Expected bytes and warnings
// are traced by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config.h"
#include "render/render.h"
#include "render/render_core_fixture.h"

namespace {

using render_core_test::Blanks;
using render_core_test::Lines;

// A full-width rule at the default width of 80; inside one quote the rule is 70 dashes after 5
// blanks, ending at the limit of 75.
const std::string kRule80(80, '-');
// Eleven words of four letters: 54 columns.
const std::string kElevenWords =
    "abcd abcd abcd abcd abcd abcd abcd abcd abcd abcd abcd";

// One document fed through the handlers; the defaults let each case name only the settings it
// changes.
struct DocumentCase {
  const char* name;
  // Tags and text runs in the order they are fed.
  std::vector<std::string> steps;
  // The whole output, built from its lines with Lines.
  std::string output;
  // All warnings in order, each indented by two blanks and ending in a newline.
  std::string warnings = "";
  // Page width passed to SetWidth; the line limit starts from it.
  int width = 80;
  // Puts an empty line before and after a rule, but RuleWithSpaceAfterEmptyLine shows no second
  // empty line is added after one that is already there.
  bool ruleSpace = false;
  // Inverted into SqueezeSpaces, so true keeps runs of blanks and leading blanks.
  bool spaces = false;
  // With force on, a preformatted line longer than the width is wrapped too, as PreForced shows
  // against PreKeepsLongLine.
  bool force = false;
  // Tag texts for "<B>", "</B>", "<TITLE>", "</TITLE>", "<H2>", "</H2>".
  bool tagTexts = false;
};

class BlocksDocument : public RenderCoreTest,
                       public ::testing::WithParamInterface<DocumentCase> {};

// Settings are applied before any step, since the handlers read them while the document is fed.
TEST_P(BlocksDocument, WritesOutputAndWarnings) {
  const DocumentCase& c = GetParam();
  SetWidth(c.width);
  Settings().RuleSpace = c.ruleSpace;
  Settings().SqueezeSpaces = !c.spaces;
  Settings().Force = c.force;
  if (c.tagTexts) {
    // STRONG shows its bold texts through the <B> and </B> slots, as StrongUsesBoldTexts expects.
    Settings().TagTexts[TagTextIndex("<B>")] = "*";
    Settings().TagTexts[TagTextIndex("</B>")] = "*";
    Settings().TagTexts[TagTextIndex("<TITLE>")] = "== ";
    Settings().TagTexts[TagTextIndex("</TITLE>")] = " ==";
    Settings().TagTexts[TagTextIndex("<H2>")] = "[";
    Settings().TagTexts[TagTextIndex("</H2>")] = "]";
  }
  // In DefinitionList, <DL> starts with an empty line, the term sits at indent 2, the definition
  // at 4, and </DL> ends with an empty line before "after" returns to indent 0.
  Feed(c.steps);
  // In CentredBlock, "abc" gets 38 blanks, (80 - 3) / 2 rounded down; in CentreTwiceAndCloseTwice,
  // "ab" gets (80 - 2) / 2 = 39 even though the second <CENTER> was skipped.
  EXPECT_EQ(c.output, Output());
  // ElevenDefinitionLists yields one warning for eleven <DL> tags, so ten levels are accepted and
  // only the eleventh is skipped.
  EXPECT_EQ(c.warnings, Warnings());
}

// A quote is accepted while five times the current indent is at most twice the width. At width 80,
// six quotes reach indent 30, and 150 is at most 160, so the seventh is taken, giving 35; then 175
// exceeds 160 and the eighth warns. This is why SevenQuotesThenTooMany, which counts <BQ> as a
// quote, prints 35 blanks and one warning.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlocksDocument,
    ::testing::Values(
        // Paragraphs and breaks.
        DocumentCase{.name = "ParagraphStartAndBreaks",
                     .steps = {"a", "<P>", "b", "<BR>", "c", "<BR>", "<BR>",
                               "d"},
                     .output = Lines({"a", "", "b", "c", "", "d"})},
        // With /SPACES a leading blank is kept, and the cut at it makes an
        // empty line; empty lines are only merged when blanks are squeezed.
        DocumentCase{.name = "EmptyLinesKeptWithoutSqueezing",
                     .steps = {"x", "</P>", " abcdefgh"},
                     .output = Lines({"x", "", "", "abcde", "fgh"}),
                     .width = 5,
                     .spaces = true},
        DocumentCase{.name = "ParagraphEnd",
                     .steps = {"a", "</P>", "</P>", "b"},
                     .output = Lines({"a", "", "b"})},
        DocumentCase{.name = "ParagraphEndsListItemIndent",
                     .steps = {"<UL>", "<LI>", "one", "<P>", "two", "</UL>"},
                     .output = Lines({"  * one", "", "two", ""})},
        DocumentCase{.name = "UnknownTagsChangeNothing",
                     .steps = {"a", "<FONT size=2>", "b", "</DIV>", "<br/>",
                               "c", "</TD>", "<!-- x -->"},
                     .output = Lines({"abc"})},
        // Block quotes.
        DocumentCase{.name = "BlockQuoteIndentsFive",
                     .steps = {"<BLOCKQUOTE>", "quoted", "</BLOCKQUOTE>",
                               "plain"},
                     .output = Lines({"     quoted", "plain"})},
        DocumentCase{.name = "SevenQuotesThenTooMany",
                     .steps = {"<BLOCKQUOTE>", "<BQ>", "<BLOCKQUOTE>",
                               "<BLOCKQUOTE>", "<BLOCKQUOTE>", "<BLOCKQUOTE>",
                               "<BLOCKQUOTE>", "<BLOCKQUOTE>", "deep"},
                     .output = Lines({Blanks(35) + "deep"}),
                     .warnings = "  Too many <BLOCKQUOTE> specs to be "
                                 "realistic; skipping.\n"},
        // At width 50 four quotes reach indent 20, where five times the
        // indent equals twice the width: a fifth quote is still accepted.
        // Its indent of 25 fills the limit of 25, so its line goes without
        // one; closing it goes back to indent 20.
        DocumentCase{.name = "QuoteAcceptedAtExactDepthLimit",
                     .steps = {"<BLOCKQUOTE>", "<BLOCKQUOTE>", "<BLOCKQUOTE>",
                               "<BLOCKQUOTE>", "<BLOCKQUOTE>", "deep",
                               "</BLOCKQUOTE>", "back"},
                     .output = Lines({"deep", Blanks(20) + "back"}),
                     .width = 50},
        DocumentCase{.name = "QuoteCloseWithoutOpen",
                     .steps = {"a", "</BLOCKQUOTE>", "b"},
                     .output = Lines({"ab"}),
                     .warnings = "  </BLOCKQUOTE> without <BLOCKQUOTE>; "
                                 "skipping.\n"},
        DocumentCase{.name = "QuoteWrapsAtNarrowedLimit",
                     .steps = {"<BLOCKQUOTE>", "aaaa bbbb cccc dddd"},
                     .output = Lines({"     aaaa bbbb", "     cccc dddd"}),
                     .width = 20},
        // Centred blocks.
        // Inside quotes a centred line is prefixed by 5 columns, not by the
        // quote indent of 10: 5 + 54 columns fit the narrowed limit of 60.
        DocumentCase{.name = "CentredInTwoQuotesKeepsFiveColumnPrefix",
                     .steps = {"<BLOCKQUOTE>", "<BLOCKQUOTE>", "<CENTER>",
                               kElevenWords},
                     .output = Lines({Blanks(13) + kElevenWords})},
        DocumentCase{.name = "CentredBlock",
                     .steps = {"<CENTER>", "abc", "</CENTER>", "left"},
                     .output = Lines({Blanks(38) + "abc", "left"})},
        DocumentCase{.name = "CentredInQuoteOnPageWidth",
                     .steps = {"<BLOCKQUOTE>", "<CENTER>", "abc", "</CENTER>",
                               "x"},
                     .output = Lines({Blanks(38) + "abc", "     x"})},
        DocumentCase{.name = "CentreTwiceAndCloseTwice",
                     .steps = {"<CENTER>", "<CENTER>", "ab", "</CENTER>",
                               "</CENTER>"},
                     .output = Lines({Blanks(39) + "ab"}),
                     .warnings = "  <CENTER> without closing previous one; "
                                 "skipping.\n  </CENTER> without <CENTER>; "
                                 "skipping.\n"},
        // Definition lists: terms at 2/78, definitions at 4/76 from 0/80.
        DocumentCase{.name = "DefinitionList",
                     .steps = {"<DL>", "<DT>", "term", "<DD>",
                               "definition text", "</DL>", "after"},
                     .output = Lines({"", "  term", "    definition text", "",
                                      "after"})},
        DocumentCase{.name = "DefinitionWrapsAtListLimit",
                     .steps = {"<DL>", "<DT>", "t", "<DD>",
                               "aaaa bbbb cccc dddd", "</DL>"},
                     .output = Lines({"", "  t", "    aaaa bbbb",
                                      "    cccc dddd", ""}),
                     .width = 20},
        DocumentCase{.name = "DefinitionListMismatches",
                     .steps = {"</DL>", "<DT>", "<DD>", "x"},
                     .output = Lines({"", "x"}),
                     .warnings =
                         "  Termination block (</DL>) without start; "
                         "skipping.\n  Found <DT> outside of <DL>...</DL> "
                         "block; skipping.\n  Found <DD> outside of "
                         "<DL>...</DL> block; skipping.\n"},
        DocumentCase{.name = "ElevenDefinitionLists",
                     .steps = {"<DL>", "<DL>", "<DL>", "<DL>", "<DL>", "<DL>",
                               "<DL>", "<DL>", "<DL>", "<DL>", "<DL>"},
                     .output = Lines({""}),
                     .warnings = "  Too many <DL>...</DL> levels; "
                                 "skipping.\n"},
        // Rules.
        DocumentCase{.name = "Rule",
                     .steps = {"text", "<HR>", "more"},
                     .output = Lines({"text", kRule80, "more"})},
        DocumentCase{.name = "RuleWithSpace",
                     .steps = {"text", "<HR>", "more"},
                     .output = Lines({"text", "", kRule80, "", "more"}),
                     .ruleSpace = true},
        DocumentCase{.name = "RuleWithSpaceAfterEmptyLine",
                     .steps = {"text", "</P>", "<HR>", "more"},
                     .output = Lines({"text", "", kRule80, "", "more"}),
                     .ruleSpace = true},
        DocumentCase{.name = "RuleInQuoteEndsAtLimit",
                     .steps = {"<BLOCKQUOTE>", "<HR>", "x"},
                     .output = Lines({Blanks(5) + std::string(70, '-'),
                                      "     x"}),
                     .ruleSpace = true},
        // Lists.
        DocumentCase{.name = "UnorderedList",
                     .steps = {"<UL>", "<LI>", "one", "<LI>", "two", "</UL>"},
                     .output = Lines({"  * one", "  * two", ""})},
        DocumentCase{.name = "ListContinuationLines",
                     .steps = {"<OL>", "<LI>", "one two three four five six",
                               "</OL>"},
                     .output = Lines({"  * one two three",
                                      "    four five six", ""}),
                     .width = 20},
        DocumentCase{.name = "NestedLists",
                     .steps = {"<UL>", "<LI>", "a", "<DIR>", "<LI>", "b",
                               "</DIR>", "</UL>"},
                     .output = Lines({"  * a", "    * b", ""})},
        DocumentCase{.name = "ListInQuote",
                     .steps = {"<BQ>", "<MENU>", "<LI>", "item", "</MENU>"},
                     .output = Lines({"       * item", ""})},
        DocumentCase{.name = "ItemOutsideListIsLineBreak",
                     .steps = {"a", "<LI>", "b"},
                     .output = Lines({"a", "b"})},
        DocumentCase{.name = "ListCloseWithoutOpen",
                     .steps = {"x", "</ol>", "</UL>"},
                     .output = Lines({"x"}),
                     .warnings = "  Termination block (</OL>) without start; "
                                 "skipping.\n  Termination block (</UL>) "
                                 "without start; skipping.\n"},
        // Headings, titles and inline texts.
        DocumentCase{.name = "HeadingOnLinesOfItsOwn",
                     .steps = {"intro", "<H1>", "Head", "</H1>", "body"},
                     .output = Lines({"intro", "", "Head", "", "body"})},
        DocumentCase{.name = "HeadingInListItemStaysOnLine",
                     .steps = {"<UL>", "<LI>", "item ", "<H2>", "Head",
                               "</H2>", " more", "</UL>"},
                     .output = Lines({"  * item [Head] more", ""}),
                     .tagTexts = true},
        DocumentCase{.name = "TitleCentred",
                     .steps = {"<TITLE>", "My Page", "</TITLE>", "text"},
                     .output = Lines({Blanks(36) + "My Page", "text"})},
        DocumentCase{.name = "TitleWithTagTexts",
                     .steps = {"<TITLE>", "My Page", "</TITLE>"},
                     .output = Lines({Blanks(34) + "== My Page =="}),
                     .tagTexts = true},
        DocumentCase{.name = "StrongUsesBoldTexts",
                     .steps = {"a ", "<STRONG>", "b", "</STRONG>", " ", "<b>",
                               "c", "</b>"},
                     .output = Lines({"a *b* *c*"}),
                     .tagTexts = true},
        // Preformatted text.
        DocumentCase{.name = "PreKeepsLongLine",
                     .steps = {"before", "<PRE>",
                               "  a    b  long line of text over twenty", "\n",
                               "</PRE>", "after"},
                     .output = Lines({"before", "",
                                      "  a    b  long line of text over twenty",
                                      "after"}),
                     .width = 20},
        DocumentCase{.name = "PreForced",
                     .steps = {"before", "<PRE>",
                               "  a    b  long line of text over twenty", "\n",
                               "</PRE>", "after"},
                     .output = Lines({"before", "", "  a    b  long line",
                                      "of text over twenty", "after"}),
                     .width = 20,
                     .force = true},
        DocumentCase{.name = "PreMismatches",
                     .steps = {"</PRE>", "<PRE>", "x", "\n", "<PRE>", "y",
                               "\n", "</PRE>"},
                     .output = Lines({"", "x", "", "y"}),
                     .warnings = "  </PRE> without opening <PRE>; ignoring "
                                 "for you.\n  New <PRE> before last <PRE> "
                                 "closed; closing for you.\n"},
        // Scripts.
        DocumentCase{.name = "ScriptDropsPendingText",
                     .steps = {"keep", "<BR>", "pending ", "<SCRIPT>",
                               "var x = 1;", "\n", "</SCRIPT>", "after"},
                     .output = Lines({"keep", "after"})},
        DocumentCase{.name = "ScriptCloseWithoutOpen",
                     .steps = {"a", "</SCRIPT>", "b"},
                     .output = Lines({"ab"}),
                     .warnings = "  </SCRIPT> without leading <SCRIPT> "
                                 "block; skipping.\n"}),
    [](const ::testing::TestParamInfo<DocumentCase>& info) {
      // Case names become test names, so each must be unique.
      return std::string(info.param.name);
    });

// ---------------------------------------------------------------------------
// Layout state after the handlers.

class BlocksTest : public RenderCoreTest {};

// <DL> alone leaves the layout as it was; only a term or a definition moves the margins.
TEST_F(BlocksTest, DefinitionListIndents) {
  HandleTag("<DL>");
  EXPECT_EQ(0, RenderState().IndentLeft);
  EXPECT_EQ(80, RenderState().LineLimit);
  HandleTag("<DT>");
  EXPECT_EQ(2, RenderState().IndentLeft);
  EXPECT_EQ(78, RenderState().LineLimit);
  HandleTag("<DD>");
  EXPECT_EQ(4, RenderState().IndentLeft);
  EXPECT_EQ(76, RenderState().LineLimit);
  // A nested <DL> opened under a definition keeps the outer margins until its own <DD>.
  HandleTag("<DL>");
  HandleTag("<DD>");
  // The nested definition is 4 further in on each side from the outer definition's 4/76.
  EXPECT_EQ(8, RenderState().IndentLeft);
  EXPECT_EQ(72, RenderState().LineLimit);
  // Each </DL> returns to the margins of the level around it, not straight to the page's 0/80.
  HandleTag("</DL>");
  EXPECT_EQ(4, RenderState().IndentLeft);
  EXPECT_EQ(76, RenderState().LineLimit);
  HandleTag("</DL>");
  EXPECT_EQ(0, RenderState().IndentLeft);
  EXPECT_EQ(80, RenderState().LineLimit);
  EXPECT_EQ(0, RenderState().DefListDepth);
}

// A quote opened inside a centred block narrows the limit by 15, from 80 to 65, and records this
// in CenterNarrowed so the close undoes exactly that.
TEST_F(BlocksTest, QuoteInCentreNarrowsByFifteen) {
  HandleTag("<CENTER>");
  HandleTag("<BLOCKQUOTE>");
  EXPECT_EQ(65, RenderState().LineLimit);
  EXPECT_TRUE(RenderState().CenterNarrowed);
  HandleTag("</BLOCKQUOTE>");
  EXPECT_EQ(80, RenderState().LineLimit);
  EXPECT_FALSE(RenderState().CenterNarrowed);
  // Centred text takes no quote indent, so IndentLeft stays 0 throughout.
  EXPECT_EQ(0, RenderState().IndentLeft);
}

// The quote makes the limit 75 and the centre inside it takes 10 more; closing the centre gives
// back only its own 10.
TEST_F(BlocksTest, CentreInQuoteNarrowsByTen) {
  HandleTag("<BLOCKQUOTE>");
  HandleTag("<CENTER>");
  EXPECT_EQ(65, RenderState().LineLimit);
  HandleTag("</CENTER>");
  EXPECT_EQ(75, RenderState().LineLimit);
  EXPECT_FALSE(RenderState().Centering);
}

// With a definition term open, an unmatched </BLOCKQUOTE> is acted on as a close and gets its own
// warning, unlike QuoteCloseWithoutOpen, which changes nothing.
TEST_F(BlocksTest, QuoteCloseAfterTermIsMismatched) {
  HandleTag("<DL>");
  HandleTag("<DT>");
  HandleTag("</BLOCKQUOTE>");
  // The indent ends at 0 rather than at 2 - 5 = -3.
  EXPECT_EQ(0, RenderState().IndentLeft);
  // 78 is below the width, so the limit grows by the quote's 5.
  EXPECT_EQ(83, RenderState().LineLimit);
  EXPECT_EQ("  Mismatched </BLOCKQUOTE> entry; faking it.\n", Warnings());
}

// Opening a list sets a bullet pending, but no item is open until <LI>.
TEST_F(BlocksTest, ListIndentAndItemState) {
  HandleTag("<UL>");
  EXPECT_EQ(2, RenderState().ListIndent);
  EXPECT_TRUE(RenderState().BulletPending);
  EXPECT_FALSE(RenderState().InListItem);
  HandleTag("<LI>");
  EXPECT_TRUE(RenderState().InListItem);
  // A nested list adds 2 to the list indent.
  HandleTag("<OL>");
  EXPECT_EQ(4, RenderState().ListIndent);
  HandleTag("</OL>");
  EXPECT_EQ(2, RenderState().ListIndent);
  // Closing the inner list leaves the outer item open.
  EXPECT_TRUE(RenderState().InListItem);
  HandleTag("</UL>");
  EXPECT_EQ(0, RenderState().ListIndent);
  EXPECT_FALSE(RenderState().InListItem);
}

// An opening <SCRIPT> drops pending text, but an unmatched close leaves the buffer, the script
// flag and the output alone.
TEST_F(BlocksTest, ScriptCloseWithoutOpenChangesNothing) {
  RenderState().LineBuffer = "abc";
  HandleTag("</SCRIPT>");
  EXPECT_EQ("abc", RenderState().LineBuffer);
  EXPECT_FALSE(RenderState().InScript);
  EXPECT_EQ("", Output());
}

// ---------------------------------------------------------------------------
// Inside table cells the handlers mark the cell text instead.

struct CellCase {
  const char* name;
  // The single tag handled inside the cell.
  std::string tag;
  // Cell text already buffered before the tag.
  std::string before;
  // Expected cell text after the tag, including any control-byte marks it appended.
  std::string after;
  // Inverted into SqueezeSpaces, as in DocumentCase.
  bool spaces = false;
};

class BlocksInCell : public RenderCoreTest,
                     public ::testing::WithParamInterface<CellCase> {};

// Cell state is set by hand rather than through table tags, with one definition level open at
// 2/78. The margins staying at 0/80 show that the tag only writes into the cell text and leaves
// the page layout and the output untouched.
TEST_P(BlocksInCell, MarksCellText) {
  const CellCase& c = GetParam();
  Settings().SqueezeSpaces = !c.spaces;
  RenderState().InTable = true;
  RenderState().InTableCell = true;
  RenderState().TableDepth = 1;
  // An open definition level whose margins must not be applied inside the cell.
  RenderState().DefListDepth = 1;
  RenderState().DefListLeft[0] = 2;
  RenderState().DefListRight[0] = 78;
  RenderState().LineBuffer = c.before;
  HandleTag(c.tag);
  EXPECT_EQ(c.after, RenderState().LineBuffer);
  EXPECT_EQ(0, RenderState().IndentLeft);
  EXPECT_EQ(80, RenderState().LineLimit);
  EXPECT_EQ("", Output());
}

// An empty cell gets no marks for any of these tags, except a break when blanks are kept; <LI>
// after text also adds the bullet "* " itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlocksInCell,
    ::testing::Values(
        CellCase{"BreakAfterText", "<BR>", "x", "x\x01"},
        CellCase{"BreakInEmptyCell", "<BR>", "", ""},
        CellCase{"BreakInEmptyCellWithSpaces", "<BR>", "", "\x01", true},
        CellCase{"RuleAfterText", "<HR>", "x", "x\x01\x01\x02\x01"},
        CellCase{"RuleInEmptyCell", "<HR>", "", ""},
        CellCase{"ItemAfterText", "<LI>", "x", "x\x01\x02\x01* "},
        CellCase{"ItemInEmptyCell", "<LI>", "", ""},
        CellCase{"TermAfterText", "<DT>", "x", "x\x01\x02\x01"},
        CellCase{"TermInEmptyCell", "<DT>", "", ""},
        CellCase{"ParagraphAfterText", "<P>", "x", "x\x01\x01"},
        CellCase{"HeadingAfterText", "<H3>", "x", "x\x01"}),
    [](const ::testing::TestParamInfo<CellCase>& info) {
      // Names become test names.
      return std::string(info.param.name);
    });

// <CENTER> in a cell changes the cell's alignment and the centring flag instead of adding marks to
// its text.
TEST_F(BlocksTest, CentreInCellCentresTheCell) {
  RenderState().InTable = true;
  RenderState().InTableCell = true;
  RenderState().CellAlign = AlignLeft;
  RenderState().LineBuffer = "x";
  HandleTag("<CENTER>");
  EXPECT_EQ(AlignCenter, RenderState().CellAlign);
  EXPECT_TRUE(RenderState().Centering);
  EXPECT_EQ("x", RenderState().LineBuffer);
}

}  // namespace
