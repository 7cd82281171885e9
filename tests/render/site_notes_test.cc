// Site notes: the record of the notes file and the "Site notes:" block.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/links_harness.h"
#include "render/note_record.h"

namespace {

// ---------------------------------------------------------------------------
// The record.

struct RecordCase {
  // Record is the exact line FormatNoteRecord gives: the number, a comma and the text between
  // double quotes.
  const char* Name;
  int Number;
  std::string Text;
  std::string Record;
  std::string ReadBack;  // the text parsed out of Record
};

// The text is written between the quotes without escaping, so inner quotes stay as they are, and
// the round trips show the parser takes the text up to the last quote: a lone quote gives three
// quotes and reads back as one. Percent codes are not decoded, and CR LF becomes two blanks.
const RecordCase kRecordCases[] = {
    {"Address", 1, "http://example.com/a.htm",
     "1,\"http://example.com/a.htm\"", "http://example.com/a.htm"},
    {"PercentKept", 12, "a%20b.htm", "12,\"a%20b.htm\"", "a%20b.htm"},
    {"EmptyText", 3, "", "3,\"\"", ""},
    {"DoubleQuotesInside", 7, "say \"hi\".htm", "7,\"say \"hi\".htm\"",
     "say \"hi\".htm"},
    {"OnlyAQuote", 2, "\"", "2,\"\"\"", "\""},
    {"LineEndsBecomeBlanks", 4, "a\r\nb", "4,\"a  b\"", "a  b"},
};

class NoteRecordTest : public ::testing::TestWithParam<RecordCase> {};

TEST_P(NoteRecordTest, FormatsAndReadsBack) {
  const RecordCase& c = GetParam();
  EXPECT_EQ(c.Record, FormatNoteRecord(c.Number, c.Text));
  // Both outputs start at values the parser cannot produce from these records, so the checks show
  // it wrote both.
  int number = -1;
  std::string text = "unchanged";
  ASSERT_TRUE(ParseNoteRecord(c.Record, &number, &text));
  EXPECT_EQ(c.Number, number);
  EXPECT_EQ(c.ReadBack, text);
}

INSTANTIATE_TEST_SUITE_P(Records, NoteRecordTest,
                         ::testing::ValuesIn(kRecordCases),
                         [](const auto& info) {
                           return std::string(info.param.Name);
                         });

struct BadRecordCase {
  const char* Name;
  std::string Line;
};

// Each of these lines is refused, including a number of ten digits and a line that has only the
// opening quote.
const BadRecordCase kBadRecords[] = {
    {"Empty", ""},
    {"NoComma", "1\"a\""},
    {"NoNumber", ",\"a\""},
    {"LetterInNumber", "1x,\"a\""},
    {"NoQuotes", "1,a"},
    {"OpeningQuoteOnly", "1,\""},
    {"NumberTooLong", "1234567890,\"a\""},
};

class BadNoteRecordTest : public ::testing::TestWithParam<BadRecordCase> {};

TEST_P(BadNoteRecordTest, IsRefused) {
  int number = -1;
  std::string text = "unchanged";
  EXPECT_FALSE(ParseNoteRecord(GetParam().Line, &number, &text));
  // A refused record leaves both outputs untouched.
  EXPECT_EQ(-1, number);
  EXPECT_EQ("unchanged", text);
}

INSTANTIATE_TEST_SUITE_P(Records, BadNoteRecordTest,
                         ::testing::ValuesIn(kBadRecords),
                         [](const auto& info) {
                           return std::string(info.param.Name);
                         });

// ---------------------------------------------------------------------------
// The block.

const char* const kBlock = "----------\r\n\r\nSite notes:\r\n";

// Sets the setting width, the line limit and the page width all to 20, so the long address in its
// case has to be broken over several lines.
void NarrowWidth() {
  Settings().Width = 20;
  RenderState().LineLimit = 20;
  Settings().PageWidth = 20;
}
// Leaves the renderer inside an unclosed script, so the link text is not written, yet the notes
// block must still appear.
void InsideScript() { RenderState().InScript = true; }

struct BlockCase {
  const char* Name;
  // When not null, passed to RunSteps together with the steps.
  void (*Prepare)();
  std::vector<std::string> Steps;
  std::string Expected;
};

// Each link text gets " [n]" and the block follows an empty line. A map area gives "Map: {  [1]
// }". At width 20 the address goes on the line after its number and is broken after slashes. A
// link without href gives "(link)" and no block. Inside a script only the block is written.
const BlockCase kBlockCases[] = {
    {"TwoLinks", nullptr,
     {"<a href=\"a.htm\">", "one", "</a>", "and ", "<a href=\"b.htm\">",
      "two", "</a>"},
     std::string("one [1] and two [2]\r\n\r\n") + kBlock +
         "  [1] a.htm\r\n  [2] b.htm\r\n"},
    {"AfterEmptyLineStartsWithHyphens", nullptr,
     {"<map>", "<area href=\"x.htm\">", "</map>"},
     std::string("Map: {  [1]  }\r\n\r\n") + kBlock + "  [1] x.htm\r\n"},
    {"LongAddressBreaksAfterNumberThenAtSlashes", NarrowWidth,
     {"<a href=\"http://www.example.com/dir/page.htm\">", "x", "</a>"},
     std::string("x [1]\r\n\r\n") + kBlock +
         "  [1]\r\nhttp://\r\nwww.example.com/dir/\r\npage.htm\r\n"},
    {"NoNotesNoBlock", nullptr, {"<a class=x>", "t", "</a>"},
     "(link)t\r\n"},
    {"OpenScriptDoesNotSwallowTheBlock", InsideScript,
     {"<a href=\"x.htm\">", "t", "</a>"},
     std::string("\r\n") + kBlock + "  [1] x.htm\r\n"},
};

class SiteNotesBlockTest : public ::testing::TestWithParam<BlockCase> {
 protected:
  void TearDown() override { RestoreDefaults(); }
};

TEST_P(SiteNotesBlockTest, EndsTheOutput) {
  const BlockCase& c = GetParam();
  UseModes(ModeFullSiteNote, ModeNone, ModeFullSiteNote);
  UseBuiltInEntities();
  EXPECT_EQ(c.Expected, RunSteps(c.Steps, c.Prepare));
  // After the output is finished, the notes file is gone.
  EXPECT_FALSE(FileExists(NotesFile));
}

INSTANTIATE_TEST_SUITE_P(Blocks, SiteNotesBlockTest,
                         ::testing::ValuesIn(kBlockCases),
                         [](const auto& info) {
                           return std::string(info.param.Name);
                         });

class SiteNotesTest : public ::testing::Test {
 protected:
  void TearDown() override { RestoreDefaults(); }
};

// Every file starts counting at 1 again.
TEST_F(SiteNotesTest, NumbersRestartInEachFile) {
  // Running the same steps twice gives the same output, numbered from [1] both times.
  UseModes(ModeFullSiteNote, ModeNone, ModeNone);
  const std::vector<std::string> steps = {"<a href=\"a.htm\">", "a", "</a>"};
  const std::string expected =
      std::string("a [1]\r\n\r\n") + kBlock + "  [1] a.htm\r\n";
  EXPECT_EQ(expected, RunSteps(steps));
  EXPECT_EQ(expected, RunSteps(steps));
}

// A note text holding double quotes comes back whole from the notes file.
TEST_F(SiteNotesTest, QuotedTextRoundTrips) {
  UseModes(ModeFullSiteNote, ModeNone, ModeNone);
  // Drives the note functions by hand: the notes file lives in a scratch directory, OpenNotesFile
  // must succeed before RecordNote, and FinishSiteNotes writes the block to the output file and
  // removes the notes file.
  ScratchDir dir;
  const std::string outName = dir.File("OUT.TXT");
  NotesFile = dir.File("NOTES.FSI");
  ResetRenderState();
  OutputFile() = OpenFileCreate(outName, false);
  ASSERT_TRUE(OpenNotesFile());
  RecordNote("a\"b\".htm");
  RecordNote("x,\"y\"");
  EXPECT_EQ(2, RenderState().NoteCount);
  // The output file has to be closed before its bytes are read back, so this is done right after
  // the block is written.
  FinishSiteNotes();
  CloseFile(OutputFile());
  OutputFile() = nullptr;
  EXPECT_EQ(std::string("\r\n") + kBlock +
                "  [1] a\"b\".htm\r\n  [2] x,\"y\"\r\n",
            ReadBytes(outName));
  EXPECT_FALSE(FileExists(NotesFile));
}

}  // namespace
