// Tests of the tag dispatcher: which tag names reach which handler, tags
// without a handler, and the /DEBUG1 echo.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/config.h"
#include "render/render.h"
#include "render/render_core_fixture.h"

namespace {

// One row: the raw tag handed to HandleTag and the whole Summary string expected after it.
struct DispatchCase {
  const char* name;
  std::string tagText;
  std::string state;
};

// Adds Summary to the RenderCoreTest fixture. Every layout field is compared in one string, so a
// handler that changes a field it should not shows up as a mismatch in the whole line.
class DispatchTag : public RenderCoreTest,
                    public ::testing::WithParamInterface<DispatchCase> {
 protected:
  // The layout fields the block handlers change, the line buffer and the
  // output written so far.
  std::string Summary() {
    // Read through a const reference, so Summary never changes the state it reports.
    const RenderStateRecord& s = RenderState();
    std::string buffer = s.LineBuffer;
    // The order and spelling here must match the expected strings in the rows and kUnchanged
    // exactly, because those strings are compared whole.
    return "indent=" + std::to_string(s.IndentLeft) +
           " limit=" + std::to_string(s.LineLimit) +
           " list=" + std::to_string(s.ListIndent) +
           " item=" + std::to_string(s.InListItem) +
           " center=" + std::to_string(s.Centering) +
           " pre=" + std::to_string(s.InPre) +
           " script=" + std::to_string(s.InScript) +
           " dl=" + std::to_string(s.DefListDepth) + " buffer=[" + buffer +
           "] output=[" + Output() + "]";
  }
};

TEST_P(DispatchTag, ReachesHandler) {
  // Gives each of the 22 tag texts a distinct, braced value built from its name, so the buffer or
  // output shows which text a handler wrote. For example, <TITLE> leaves "{<TITLE>}" in the buffer
  // and </h6> appends "{</H6>}".
  for (int i = 0; i < 22; ++i) {
    Settings().TagTexts[i] = std::string("{") + TagTextNames[i] + "}";
  }
  // The pending "x" separates the kinds of handler. Handlers that end the line move it to the
  // output with "\r\n". Inline ones append after it. Tags without a handler leave it in the
  // buffer.
  RenderState().LineBuffer = "x";
  // HandleTag is expected to return true for every row, including tags with no handler and the
  // empty text.
  EXPECT_TRUE(HandleTag(GetParam().tagText));
  EXPECT_EQ(GetParam().state, Summary());
}

// The state after one tag that follows the pending text "x" at the start of
// a file.
const char kUnchanged[] =
    "indent=0 limit=80 list=0 item=0 center=0 pre=0 script=0 dl=0 "
    "buffer=[x] output=[]";

// Traced rows: <BLOCKQUOTE> moves indent from 0 to 5 and cuts the limit from 80 to 75, and <bq>
// and a tag with attributes do the same. <HR> writes 80 dashes, matching the limit. <PRE>, <DL>,
// <P> and <H4> end the line with a blank line after it. <SCRIPT> sets the flag but leaves "x"
// unwritten. <STRONG> and </strong> emit the bold texts. <BR/>, <H7> and a comment reach no
// handler.
INSTANTIATE_TEST_SUITE_P(
    Cases, DispatchTag,
    ::testing::Values(
        DispatchCase{"BlockQuote", "<BLOCKQUOTE>",
                     "indent=5 limit=75 list=0 item=0 center=0 pre=0 script=0 "
                     "dl=0 buffer=[] output=[x\r\n]"},
        DispatchCase{"BlockQuoteShortName", "<bq>",
                     "indent=5 limit=75 list=0 item=0 center=0 pre=0 script=0 "
                     "dl=0 buffer=[] output=[x\r\n]"},
        DispatchCase{"BlockQuoteWithAttribute", "<Blockquote cite=\"a\">",
                     "indent=5 limit=75 list=0 item=0 center=0 pre=0 script=0 "
                     "dl=0 buffer=[] output=[x\r\n]"},
        DispatchCase{"OrderedList", "<OL>",
                     "indent=0 limit=80 list=2 item=0 center=0 pre=0 script=0 "
                     "dl=0 buffer=[] output=[x\r\n]"},
        DispatchCase{"UnorderedList", "<ul type=disc>",
                     "indent=0 limit=80 list=2 item=0 center=0 pre=0 script=0 "
                     "dl=0 buffer=[] output=[x\r\n]"},
        DispatchCase{"DirectoryList", "<DIR>",
                     "indent=0 limit=80 list=2 item=0 center=0 pre=0 script=0 "
                     "dl=0 buffer=[] output=[x\r\n]"},
        DispatchCase{"MenuList", "<MENU>",
                     "indent=0 limit=80 list=2 item=0 center=0 pre=0 script=0 "
                     "dl=0 buffer=[] output=[x\r\n]"},
        DispatchCase{"Centre", "<CENTER>",
                     "indent=0 limit=80 list=0 item=0 center=1 pre=0 script=0 "
                     "dl=0 buffer=[] output=[x\r\n]"},
        DispatchCase{"Title", "<TITLE>",
                     "indent=0 limit=80 list=0 item=0 center=1 pre=0 script=0 "
                     "dl=0 buffer=[{<TITLE>}] output=[x\r\n]"},
        DispatchCase{"Pre", "<PRE>",
                     "indent=0 limit=80 list=0 item=0 center=0 pre=1 script=0 "
                     "dl=0 buffer=[] output=[x\r\n\r\n]"},
        DispatchCase{"Script", "<SCRIPT language=x>",
                     "indent=0 limit=80 list=0 item=0 center=0 pre=0 script=1 "
                     "dl=0 buffer=[x] output=[]"},
        DispatchCase{"DefinitionList", "<DL>",
                     "indent=0 limit=80 list=0 item=0 center=0 pre=0 script=0 "
                     "dl=1 buffer=[] output=[x\r\n\r\n]"},
        DispatchCase{"Rule", "<HR>",
                     "indent=0 limit=80 list=0 item=0 center=0 pre=0 script=0 "
                     "dl=0 buffer=[] output=[x\r\n" + std::string(80, '-') +
                         "\r\n]"},
        DispatchCase{"Break", "<BR>",
                     "indent=0 limit=80 list=0 item=0 center=0 pre=0 script=0 "
                     "dl=0 buffer=[] output=[x\r\n]"},
        DispatchCase{"ParagraphStart", "<P>",
                     "indent=0 limit=80 list=0 item=0 center=0 pre=0 script=0 "
                     "dl=0 buffer=[] output=[x\r\n\r\n]"},
        DispatchCase{"HeadingStart", "<H4>",
                     "indent=0 limit=80 list=0 item=0 center=0 pre=0 script=0 "
                     "dl=0 buffer=[{<H4>}] output=[x\r\n\r\n]"},
        DispatchCase{"HeadingEnd", "</h6>",
                     "indent=0 limit=80 list=0 item=0 center=0 pre=0 script=0 "
                     "dl=0 buffer=[] output=[x{</H6>}\r\n\r\n]"},
        // Inline texts.
        DispatchCase{"Bold", "<B>",
                     "indent=0 limit=80 list=0 item=0 center=0 pre=0 script=0 "
                     "dl=0 buffer=[x{<B>}] output=[]"},
        DispatchCase{"StrongIsBold", "<STRONG>",
                     "indent=0 limit=80 list=0 item=0 center=0 pre=0 script=0 "
                     "dl=0 buffer=[x{<B>}] output=[]"},
        DispatchCase{"StrongEndIsBoldEnd", "</strong>",
                     "indent=0 limit=80 list=0 item=0 center=0 pre=0 script=0 "
                     "dl=0 buffer=[x{</B>}] output=[]"},
        DispatchCase{"Italic", "<I>",
                     "indent=0 limit=80 list=0 item=0 center=0 pre=0 script=0 "
                     "dl=0 buffer=[x{<I>}] output=[]"},
        DispatchCase{"ItalicEnd", "</I>",
                     "indent=0 limit=80 list=0 item=0 center=0 pre=0 script=0 "
                     "dl=0 buffer=[x{</I>}] output=[]"},
        DispatchCase{"Underline", "<U>",
                     "indent=0 limit=80 list=0 item=0 center=0 pre=0 script=0 "
                     "dl=0 buffer=[x{<U>}] output=[]"},
        DispatchCase{"UnderlineEnd", "</U>",
                     "indent=0 limit=80 list=0 item=0 center=0 pre=0 script=0 "
                     "dl=0 buffer=[x{</U>}] output=[]"},
        DispatchCase{"Emphasis", "<em>",
                     "indent=0 limit=80 list=0 item=0 center=0 pre=0 script=0 "
                     "dl=0 buffer=[x{<EM>}] output=[]"},
        DispatchCase{"EmphasisEnd", "</EM>",
                     "indent=0 limit=80 list=0 item=0 center=0 pre=0 script=0 "
                     "dl=0 buffer=[x{</EM>}] output=[]"},
        // Tags without a handler.
        DispatchCase{"Font", "<FONT SIZE=2>", kUnchanged},
        DispatchCase{"Div", "<DIV>", kUnchanged},
        DispatchCase{"CellEnd", "</TD>", kUnchanged},
        DispatchCase{"HeaderCellEnd", "</th>", kUnchanged},
        DispatchCase{"SelfClosingBreak", "<BR/>", kUnchanged},
        DispatchCase{"Comment", "<!-- <P> -->", kUnchanged},
        DispatchCase{"Body", "<BODY bgcolor=white>", kUnchanged},
        DispatchCase{"Strike", "<S>", kUnchanged},
        DispatchCase{"Empty", "", kUnchanged},
        DispatchCase{"HeadingSeven", "<H7>", kUnchanged}),
    [](const ::testing::TestParamInfo<DispatchCase>& info) {
      // Names each instance after its row; gtest rejects duplicate names.
      return std::string(info.param.name);
    });

// ---------------------------------------------------------------------------
// The name the dispatcher reads off a whole tag.

struct KeyCase {
  const char* name;
  std::string tagText;
  bool html5;
  const char* key;  // "/" before an end tag's name; "none": found nowhere
};

// Rebuilds the name as text from the key. Its bytes sit in Low, then High, and only the first
// Length bytes count, with "/" in front for an end tag. For example, "</td>" gives Length 2 and
// "/TD".
std::string DescribeKey(const TagKey& key) {
  // A length above kLongestShortName is how the key marks a name found nowhere. It is checked
  // before the string is built, because bytes holds only kLongestShortName bytes.
  if (key.Name.Length > kLongestShortName) return "none";
  char bytes[kLongestShortName];
  // std::memcpy copies each field's bytes in memory order, so Low fills positions 0 to 7 and High
  // fills positions 8 to 15.
  std::memcpy(bytes, &key.Name.Low, 8);
  std::memcpy(bytes + 8, &key.Name.High, 8);
  // Length may be zero, so "<>" gives "" and "</>" gives just "/".
  return (key.IsEnd ? "/" : "") +
         std::string(bytes, static_cast<size_t>(key.Name.Length));
}

class DispatchKey : public RenderCoreTest,
                    public ::testing::WithParamInterface<KeyCase> {};

// Html5 decides whether a "/" right before the closer is dropped from the name. No other setting
// changes between rows.
TEST_P(DispatchKey, ReadsTheName) {
  Settings().Html5 = GetParam().html5;
  EXPECT_EQ(GetParam().key, DescribeKey(TagKeyOf(GetParam().tagText)));
}

// Traced rows: the name is upper-cased and ends at the first blank or ">", so "<Br>" gives "BR"
// and "<P x" gives "P". With neither ending, as in "<P", or without a leading "<", as in " <!-- c
// -->", no name is found. Under /HTML5, "<br/>" gives "BR" and "<a href=/x/>" gives "A". In
// "<a=/>", where the slash ends a value without a blank, "A=/" stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, DispatchKey,
    ::testing::Values(
        KeyCase{"UpToBlank", "<a href=x.htm>", false, "A"},
        KeyCase{"EndTag", "</td>", false, "/TD"},
        KeyCase{"UpToCloser", "<Br>", false, "BR"},
        KeyCase{"BlankWithoutCloser", "<P x", false, "P"},
        KeyCase{"NoBlankNoCloser", "<P", false, "none"},
        KeyCase{"NotATag", " <!-- c -->", false, "none"},
        KeyCase{"Comment", "<!-- <P> -->", false, "!--"},
        KeyCase{"EmptyName", "<>", false, ""},
        KeyCase{"EmptyEndName", "</>", false, "/"},
        KeyCase{"ListMarks", "<h1^h2>", false, "H1^H2"},
        // Names of 16 bytes are read; longer ones are found nowhere.
        KeyCase{"SixteenBytes", "<abcdefghijklmnop>", false,
                "ABCDEFGHIJKLMNOP"},
        KeyCase{"SixteenBytesThenBlank", "<abcdefghijklmnop x>", false,
                "ABCDEFGHIJKLMNOP"},
        KeyCase{"SeventeenBytes", "<abcdefghijklmnopq>", false, "none"},
        KeyCase{"SeventeenBytesThenBlank", "</abcdefghijklmnopq x>", false,
                "none"},
        // The self-closing mark under /HTML5.
        KeyCase{"MarkKeptWithoutHtml5", "<br/>", false, "BR/"},
        KeyCase{"MarkDroppedUnderHtml5", "<br/>", true, "BR"},
        KeyCase{"MarkAfterAttributes", "<img src=x />", true, "IMG"},
        KeyCase{"SlashEndingAValue", "<a href=/x/>", true, "A"},
        KeyCase{"SlashEndingAValueWithoutBlank", "<a=/>", true, "A=/"}),
    [](const ::testing::TestParamInfo<KeyCase>& info) {
      return std::string(info.param.name);
    });

// ---------------------------------------------------------------------------
// The /DEBUG1 echo.

struct EchoCase {
  const char* name;
  std::string tagText;
  // The exact captured stdout, including the trailing newline.
  std::string echo;
};

class DispatchEcho : public RenderCoreTest,
                     public ::testing::WithParamInterface<EchoCase> {};

TEST_P(DispatchEcho, ShowsTagUpToFirstBracket) {
  // Debug1 turns the echo on. Flushing before the capture keeps earlier console output out of it,
  // and flushing after pushes this tag's echo into it before it is read.
  Settings().Debug1 = true;
  ConsoleFlush();
  ::testing::internal::CaptureStdout();
  HandleTag(GetParam().tagText);
  ConsoleFlush();
  EXPECT_EQ(GetParam().echo, ::testing::internal::GetCapturedStdout());
}

// The echo stops just after the first ">" and at 70 characters. "<FONT " is 6 bytes, so 100 x's
// are cut to 64, and 63 x's plus ">" make exactly 70, so the bracket is kept. In "<IMG
// ALT=\"a>b\">" the ">" inside the quotes already ends it.
INSTANTIATE_TEST_SUITE_P(
    Cases, DispatchEcho,
    ::testing::Values(
        EchoCase{"WholeTag", "<font size=2>", "<font size=2>\n"},
        EchoCase{"StopsAfterFirstBracket", "<IMG ALT=\"a>b\">",
                 "<IMG ALT=\"a>\n"},
        EchoCase{"AtMostSeventy", "<FONT " + std::string(100, 'x') + ">",
                 "<FONT " + std::string(64, 'x') + "\n"},
        EchoCase{"BracketAtSeventy", "<FONT " + std::string(63, 'x') + ">",
                 "<FONT " + std::string(63, 'x') + ">\n"}),
    [](const ::testing::TestParamInfo<EchoCase>& info) {
      return std::string(info.param.name);
    });

// Tags in a row that differ in a byte or two but not in length: each
// reaches its handler as it stands, never as the tag before it.
struct RepeatCase {
  const char* name;
  std::vector<std::string> tags;
  // Built as "ab,xb,ax" for three tags. No comma goes before the first entry.
  std::string bases;  // the base address after each tag, joined by ","
};

class DispatchRepeat : public RenderCoreTest,
                       public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(DispatchRepeat, EachTagReachesItsHandler) {
  std::string bases;
  // All tags run against one fixture state in order, and BaseHref is read after each one. A result
  // left over from the previous tag would show up as a repeated address.
  for (const std::string& tag : GetParam().tags) {
    HandleTag(tag);
    if (!bases.empty()) bases += ",";
    bases += RenderState().BaseHref;
  }
  EXPECT_EQ(GetParam().bases, bases);
}

// Same-length tags differ at the start, middle or end of the value. Lengths range from under 16
// bytes past "<BASE HREF=" to more than 16. In OtherTagBetween, <TD> leaves BaseHref as it was, so
// the middle entry repeats "ab".
INSTANTIATE_TEST_SUITE_P(
    Cases, DispatchRepeat,
    ::testing::Values(
        RepeatCase{"SameTagTwice", {"<BASE HREF=ab>", "<BASE HREF=ab>"},
                   "ab,ab"},
        RepeatCase{"SixteenBytesOrFewer",
                   {"<BASE HREF=ab>", "<BASE HREF=xb>", "<BASE HREF=ax>"},
                   "ab,xb,ax"},
        RepeatCase{"SixteenBytesExactly",
                   {"<BASE HREF=abcd>", "<BASE HREF=abXd>"}, "abcd,abXd"},
        RepeatCase{"LongerThanSixteen",
                   {"<BASE HREF=abcdefghijkl>", "<BASE HREF=abcdefXhijkl>"},
                   "abcdefghijkl,abcdefXhijkl"},
        RepeatCase{"OtherTagBetween",
                   {"<BASE HREF=ab>", "<TD>", "<BASE HREF=ab>"},
                   "ab,ab,ab"}),
    [](const ::testing::TestParamInfo<RepeatCase>& info) {
      return std::string(info.param.name);
    });

class DispatchTest : public RenderCoreTest {};

TEST_F(DispatchTest, NoEchoWithoutDebug) {
  // Debug1 is left as the fixture set it. Even a tag with no handler must then put nothing on
  // stdout.
  ConsoleFlush();
  ::testing::internal::CaptureStdout();
  HandleTag("<FONT>");
  ConsoleFlush();
  EXPECT_EQ("", ::testing::internal::GetCapturedStdout());
}

}  // namespace
