// Hostile inputs and extreme options, converted by the real program.  Each
// input is generated at test time (a few megabytes at most, so that the
// sanitizer build stays quick) and the output is checked against what the
// conversion rules give for it: the exact bytes for inputs whose output is
// small or regular, line counts and line shapes for the big ones.  Every run
// must end normally, leave the input as it was and leave no temporary file.
// The full-size versions with time and memory figures are in
// bench/hostile.sh.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "robustness/sandbox_run.h"

namespace {

std::string Repeat(const std::string& piece, size_t count) {
  std::string text;
  text.reserve(piece.size() * count);
  for (size_t i = 0; i < count; ++i) text += piece;
  return text;
}

std::string Blanks(size_t count) { return std::string(count, ' '); }

// The lines of an output file.  Every line must end with CR LF; a stray
// byte after the last line end is reported as a line of its own.
std::vector<std::string> OutputLines(const std::string& out) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < out.size()) {
    size_t end = out.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back("<no line end>" + out.substr(start));
      break;
    }
    lines.push_back(out.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

size_t CountEqual(const std::vector<std::string>& lines,
                  const std::string& wanted) {
  size_t count = 0;
  for (const std::string& line : lines) count += line == wanted ? 1 : 0;
  return count;
}

size_t CountOccurrences(const std::string& text, const std::string& piece) {
  size_t count = 0;
  for (size_t at = text.find(piece); at != std::string::npos;
       at = text.find(piece, at + piece.size())) {
    ++count;
  }
  return count;
}

std::string Crlf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

bool Contains(const std::string& text, const std::string& piece) {
  return text.find(piece) != std::string::npos;
}

struct HostileCase {
  const char* Name;
  std::function<std::string()> Input;  // the bytes of A.HTM
  std::vector<std::string> Options;    // after the input name
  // Checks the output A.OUT and the console of the run.
  std::function<void(const std::string& out, const std::string& console)>
      Check;
};

// ---------------------------------------------------------------------------
// Inputs and the outputs the conversion rules give for them.

// Nested block quotes: seven open (indent 35 on a width of 80), the others
// are refused; every "q" line stays at indent 35, the closings beyond the
// seventh are refused as well.
const size_t kDepth = 100000;

std::string NestedBlockQuotes() {
  return "<P>start\n" + Repeat("<BLOCKQUOTE>q\n", kDepth) + "deep\n" +
         Repeat("</BLOCKQUOTE>\n", kDepth);
}

std::string NestedBlockQuotesOutput() {
  std::vector<std::string> lines = {"", "start"};
  for (size_t k = 1; k <= 6; ++k) lines.push_back(Blanks(5 * k) + "q");
  std::string out = Crlf(lines);
  out += Repeat(Blanks(35) + "q\r\n", kDepth - 7);
  return out + Blanks(35) + "q deep\r\n";
}

// Nested lists: the bullet moves two columns right per list until bullet
// and indent would fill the line (38 lists at width 80); deeper items are
// written without prefix, so that every item still reaches the output.
std::string NestedLists() {
  return "<P>start\n" + Repeat("<UL><LI>i\n", kDepth) +
         Repeat("</UL>\n", kDepth);
}

std::string NestedListsOutput() {
  std::vector<std::string> lines = {"", "start"};
  for (size_t k = 1; k <= 38; ++k) lines.push_back(Blanks(2 * k) + "* i");
  return Crlf(lines) + Repeat("i\r\n", kDepth - 38) + "\r\n";
}

// Nested definition lists: ten open, terms at 4k - 2 and definitions at 4k
// columns; from the eleventh on the innermost list's indents stay.  In the
// tenth list the definitions' indent of 40 fills their line limit of 40, so
// they are written without it, as every line whose prefix leaves no room.
std::string NestedDefinitionLists() {
  return "<P>start\n" + Repeat("<DL><DT>t<DD>d\n", kDepth) +
         Repeat("</DL>\n", kDepth);
}

std::string NestedDefinitionListsOutput() {
  std::string out = "\r\nstart\r\n\r\n";
  for (size_t k = 1; k <= kDepth; ++k) {
    size_t level = k < 10 ? k : 10;
    size_t definitionIndent = level < 10 ? 4 * level : 0;
    out += Blanks(4 * level - 2) + "t\r\n" + Blanks(definitionIndent) +
           "d\r\n\r\n";
  }
  return out;
}

// Nested tables: each nested table row starts a new row of the outermost
// table at column 1, so the result is one column of "x" rows; the rows the
// closing tags open hold no text and are skipped.
std::string NestedTables() {
  return "<P>start\n" + Repeat("<TABLE><TR><TD>x\n", kDepth) +
         Repeat("</TD></TR></TABLE>\n", kDepth);
}

// A table of one column of width 5 is centred on 80 columns: (80 - 5) / 2
// is 37.5, which goes to the even 38.
const std::string kNarrowBorder = Blanks(38) + "+---+";
const std::string kNarrowX = Blanks(38) + "| x |";

void CheckNestedTables(const std::string& out, const std::string&) {
  std::vector<std::string> lines = OutputLines(out);
  ASSERT_EQ(3 + 2 * kDepth + 1, lines.size());
  EXPECT_EQ("\r\nstart\r\n\r\n", out.substr(0, 11));
  EXPECT_EQ(kDepth, CountEqual(lines, kNarrowX));
  EXPECT_EQ(kDepth + 1, CountEqual(lines, kNarrowBorder));
}

// One row of 10,000 cells: 50 columns are kept, the page widens to the
// table's 50 x 4 + 1 = 201 columns.
std::string RowOfCells() {
  return "<P>start\n<TABLE BORDER><TR>\n" + Repeat("<TD>x\n", 10000) +
         "</TABLE>\n";
}

std::string RowOfCellsOutput() {
  std::string border = Repeat("+---", 50) + "+";
  return Crlf({"", "start", "", border, Repeat("| x ", 50) + "|", border});
}

// Spans of 250 in every cell of 2000 rows of 10 cells: the first cell of a
// row holds all 50 columns for 250 rows, the rest are dropped, so rows 1,
// 251, ..., 1751 keep one "x" each.
std::string SpansEverywhere() {
  return "<P>start\n<TABLE BORDER>\n" +
         Repeat("<TR>" + Repeat("<TD COLSPAN=250 ROWSPAN=250>x", 10) + "\n",
                2000) +
         "</TABLE>\n";
}

std::string SpansEverywhereOutput() {
  return "\r\nstart\r\n\r\n" + kNarrowBorder + "\r\n" +
         Repeat(kNarrowX + "\r\n" + kNarrowBorder + "\r\n", 8);
}

// A cell of exactly 4096 characters is kept: the table is abandoned only
// when text is added to a cell that is already longer.
const std::string kBigCell = Repeat("abcdefg ", 512);

std::string BigCell() {
  return "<P>start\n<TABLE BORDER><TR><TD>" + kBigCell + "<TD>b</TABLE>\n";
}

void CheckBigCell(const std::string& out, const std::string& console) {
  EXPECT_EQ(512u, CountOccurrences(out, "abcdefg"));
  // No word was cut: the only other "a" is the one of "start".
  EXPECT_EQ(513u, CountOccurrences(out, "a"));
  EXPECT_EQ(1u, CountOccurrences(out, " b "));
  for (const std::string& line : OutputLines(out)) {
    EXPECT_LE(line.size(), 80u) << line;
  }
  EXPECT_FALSE(Contains(console, "Sigh.")) << console;
}

// NUL and end-of-file marks: the mark ending each line is dropped, every
// other byte is text without a break character, cut at 80.
const size_t kStormLines = 10000;

std::string NulStorm() {
  return "<P>" + Repeat(std::string(100, '\0') + std::string(100, '\x1a') + "\n",
                    kStormLines);
}

std::string NulStormOutput() {
  std::string perLine = std::string(80, '\0') + "\r\n" +
                        std::string(20, '\0') + std::string(60, '\x1a') +
                        "\r\n" + std::string(39, '\x1a') + "\r\n";
  return "\r\n" + Repeat(perLine, kStormLines);
}

// A last line of 5000 end-of-file marks without line end: one is dropped.
std::string MarkStorm() { return "<P>abc\n" + std::string(5000, '\x1a'); }

std::string MarkStormOutput() {
  return "\r\nabc\r\n" + Repeat(std::string(80, '\x1a') + "\r\n", 62) +
         std::string(39, '\x1a') + "\r\n";
}

// Text made only of "&" and ";": nothing is an entity, nothing changes.
std::string AmpersandWords() { return "<P>" + Repeat(Repeat("&;", 30) + "\n", 20000); }

std::string AmpersandWordsOutput() {
  return "\r\n" + Repeat(Repeat("&;", 30) + "\r\n", 20000);
}

// Lines of 4000 "&" and 4000 ";": each is one word of 8000 characters, cut
// into 100 lines of 80; the blank between two input lines stands first in
// the next line and gives an empty line.
std::string AmpersandLines() {
  return "<P>\n" +
         Repeat(std::string(4000, '&') + std::string(4000, ';') + "\n", 100);
}

std::string AmpersandLinesOutput() {
  std::string block = Repeat(std::string(80, '&') + "\r\n", 50) +
                      Repeat(std::string(80, ';') + "\r\n", 50);
  return "\r\n" + block + Repeat("\r\n" + block, 99);
}

// Ten thousand paragraph starts in a row write one empty line.
std::string ManyParagraphs() {
  return "<P>x\n" + Repeat(Repeat("<P>", 5000) + "\n", 2) + "y\n";
}

// A small document for the width options.
const char kSmallPage[] = "<P>ab cd\n<HR>\n<CENTER>ef</CENTER>\n";

// At widths of 1 and below every character of text gets a line of its own;
// the blank between the words gives an empty line; the rule is cut to the
// width (so it is empty below 1).
std::string NarrowOutput(const std::string& rule) {
  return Crlf({"", "a", "b", "", "c", "d", rule, "e", "f"});
}

// At 32767 columns: the rule fills them, and "ef" is centred with
// (32767 - 2) / 2 = 16382.5, even 16382, blanks.
std::string WideOutput() {
  return Crlf({"", "ab cd", std::string(32767, '-'), Blanks(16382) + "ef"});
}

const char kSmallTable[] = "<P>start\n<TABLE BORDER><TR><TD>a<TD>bb</TABLE>\n";

// /BUFF=-1 counts as no padding: columns of 1 + 1 + 1 and 2 + 1, table
// width 6, centred with (80 - 6) / 2 = 37 blanks.
std::string NoPaddingOutput() {
  return Crlf({"", "start", "", Blanks(37) + "+-+--+", Blanks(37) + "|a|bb|",
               Blanks(37) + "+-+--+"});
}

// /BUFF=1000 is taken as 100: 100 blanks on each side of each text, table
// width 1 + 201 + 1 + 202 + 1 = 406, wider than the page, so no centring.
std::string WidePaddingOutput() {
  std::string border =
      "+" + std::string(201, '-') + "+" + std::string(202, '-') + "+";
  std::string content =
      "|" + Blanks(100) + "a" + Blanks(100) + "|" + Blanks(100) + "bb" +
      Blanks(100) + "|";
  return Crlf({"", "start", "", border, content, border});
}

std::function<void(const std::string&, const std::string&)> OutputIs(
    std::function<std::string()> expected,
    std::vector<std::string> consoleLines = {}) {
  return [expected, consoleLines](const std::string& out,
                                  const std::string& console) {
    std::string want = expected();
    EXPECT_EQ(want.size(), out.size());
    if (want != out) {
      std::vector<std::string> wantLines = OutputLines(want);
      std::vector<std::string> gotLines = OutputLines(out);
      size_t line = 0;
      while (line < wantLines.size() && line < gotLines.size() &&
             wantLines[line] == gotLines[line]) {
        ++line;
      }
      ADD_FAILURE() << "output differs from line " << line + 1 << " on: "
                    << (line < wantLines.size() ? wantLines[line].substr(0, 200)
                                                : "<end>")
                    << " | "
                    << (line < gotLines.size() ? gotLines[line].substr(0, 200)
                                               : "<end>");
    }
    for (const std::string& line : consoleLines) {
      EXPECT_TRUE(Contains(console, line + "\n"))
          << "console lacks: " << line << "\n" << console;
    }
  };
}

std::string Text(const std::string& text) { return text; }

const HostileCase kCases[] = {
    {"NoLineEndAtAll",
     [] { return "<P>" + Repeat("word ", 400000); },
     {},
     OutputIs([] { return std::string(); },
              {"  Input file size:  2,000,003 bytes   (Warning...  No EOL "
               "within first 24000 characters.  Skipping...)"})},
    {"TagNeverClosed",
     [] {
       return "<P>Kept text.\n<B\n" +
              Repeat("attr=value attr=value\n", 100000);
     },
     {},
     OutputIs([] { return Text("\r\nKept text.\r\n"); })},
    {"CommentNeverClosed",
     [] {
       return "<P>Kept text.\n<!-- open\n" +
              Repeat(std::string(70, 'c') + "\n", 30000);
     },
     {"/WARNINGS"},
     OutputIs([] { return Text("\r\nKept text.\r\n"); },
              {"  NOTE: Mismatched <!-- comment -->; skipping. (255+ "
               "occurrences)"})},
    {"NulAndEndOfFileMarks", NulStorm, {}, OutputIs(NulStormOutput)},
    {"EndOfFileMarksAtTheEnd", MarkStorm, {}, OutputIs(MarkStormOutput)},
    {"HundredThousandBlockQuotes",
     NestedBlockQuotes,
     {"/WARNINGS"},
     OutputIs(NestedBlockQuotesOutput,
              {"  Too many <BLOCKQUOTE> specs to be realistic; skipping. "
               "(255+ occurrences)",
               "  </BLOCKQUOTE> without <BLOCKQUOTE>; skipping. (255+ "
               "occurrences)"})},
    {"HundredThousandLists", NestedLists, {}, OutputIs(NestedListsOutput)},
    {"HundredThousandDefinitionLists",
     NestedDefinitionLists,
     {"/WARNINGS"},
     OutputIs(NestedDefinitionListsOutput,
              {"  Too many <DL>...</DL> levels; skipping. (255+ occurrences)",
               "  Termination block (</DL>) without start; skipping. (255+ "
               "occurrences)"})},
    {"HundredThousandTables", NestedTables, {}, CheckNestedTables},
    {"RowOfTenThousandCells",
     RowOfCells,
     {"/WARNINGS"},
     OutputIs(RowOfCellsOutput,
              {"Program limited to 50 columns in tables.  Skipping extras.",
               "  /WIDTH= setting expanded to 201."})},
    {"SpansOf250Everywhere",
     SpansEverywhere,
     {"/WARNINGS"},
     OutputIs(SpansEverywhereOutput,
              {"Program limited to 50 columns in tables.  Skipping extras."})},
    {"CellOf4096Characters", BigCell, {"/WARNINGS"}, CheckBigCell},
    {"AmpersandsAndSemicolonsOnly",
     AmpersandWords,
     {},
     OutputIs(AmpersandWordsOutput)},
    {"LongLinesOfAmpersands", AmpersandLines, {}, OutputIs(AmpersandLinesOutput)},
    {"TenThousandParagraphStarts",
     ManyParagraphs,
     {},
     OutputIs([] { return Text("\r\nx\r\n\r\ny\r\n"); })},
    {"WidthOne",
     [] { return Text(kSmallPage); },
     {"/WIDTH=1"},
     OutputIs([] { return NarrowOutput("-"); })},
    {"WidthZero",
     [] { return Text(kSmallPage); },
     {"/WIDTH=0"},
     OutputIs([] { return NarrowOutput(""); },
              {"Options: /WIDTH=0 /-FORCE /RULE=- /-RSPACE /A=NONE /IMG=NONE "
               "/MAP=NONE "})},
    {"WidthNegative",
     [] { return Text(kSmallPage); },
     {"/WIDTH=-5"},
     OutputIs([] { return NarrowOutput(""); },
              {"Options: /WIDTH=-5 /-FORCE /RULE=- /-RSPACE /A=NONE /IMG=NONE "
               "/MAP=NONE "})},
    {"WidthLargest",
     [] { return Text(kSmallPage); },
     {"/WIDTH=32767"},
     OutputIs(WideOutput)},
    {"WidthBeyondSixteenBits",
     [] { return Text(kSmallPage); },
     {"/WIDTH=40000"},
     OutputIs(WideOutput)},
    {"PaddingNegative",
     [] { return Text(kSmallTable); },
     {"/BUFF=-1"},
     OutputIs(NoPaddingOutput)},
    {"PaddingThousand",
     [] { return Text(kSmallTable); },
     {"/BUFF=1000", "/WARNINGS"},
     OutputIs(WidePaddingOutput, {"  /WIDTH= setting expanded to 406."})},
};

void PrintTo(const HostileCase& row, std::ostream* out) { *out << row.Name; }

class HostileInput : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileInput, ConvertsAndEndsNormally) {
  const HostileCase& row = GetParam();
  std::string work = sandbox::MakeTempDir("kxhostile");
  std::string tmp = sandbox::MakeTempDir("kxhostiletmp");
  ASSERT_FALSE(work.empty());
  ASSERT_FALSE(tmp.empty());
  std::string input = row.Input();
  ASSERT_TRUE(sandbox::WriteFile(work + "/A.HTM", input));

  sandbox::RunRequest request;
  request.Args = {"A.HTM"};
  for (const std::string& option : row.Options) request.Args.push_back(option);
  request.Environment = sandbox::MinimalEnvironment(tmp);
  request.WorkDir = work;
  sandbox::RunResult run = sandbox::Run(request);

  ASSERT_FALSE(run.TimedOut);
  ASSERT_EQ(0, run.Signal) << "ended by a signal\n" << run.Stderr;
  EXPECT_EQ(0, run.ExitCode) << run.Stdout << run.Stderr;
  EXPECT_EQ("", run.Stderr);
  EXPECT_TRUE(input == sandbox::ReadOr(work + "/A.HTM", "<missing>"))
      << "the input was changed";
  EXPECT_EQ("A.HTM A.OUT", sandbox::Joined(sandbox::List(work)));
  EXPECT_EQ("", sandbox::Joined(sandbox::List(tmp)));
  std::string out;
  ASSERT_TRUE(sandbox::ReadFile(work + "/A.OUT", &out));
  row.Check(out, run.Stdout);

  if (!HasFailure()) {
    sandbox::RemoveTree(work);
    sandbox::RemoveTree(tmp);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Robustness, HostileInput, testing::ValuesIn(kCases),
    [](const testing::TestParamInfo<HostileCase>& info) {
      return std::string(info.param.Name);
    });

}  // namespace
