// The line scanner, observed through its test seam: every text run, tag and
// line end it hands on is recorded.  The recording stand-in for the line
// builder does what the scanner relies on: a text run sets TextOnLine and
// lands in LineBuffer, a line end empties LineBuffer, and the PRE tags switch
// InPre.
#include <cctype>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/config.h"
#include "files/files.h"
#include "render/render.h"

namespace {

std::string Events;

void Record(const std::string& event) {
  if (!Events.empty()) Events += "|";
  Events += event;
}

void RecordText(const std::string& text) {
  if (text.empty()) return;
  Record("t:" + text);
  RenderState().TextOnLine = true;
  RenderState().LineBuffer += text;
}

// Keeps the state that the tag handlers would change.
void FollowTag(const std::string& tag) {
  std::string name;
  for (char c : tag) name += static_cast<char>(std::toupper(c));
  if (name == "<PRE>") RenderState().InPre = true;
  if (name == "</PRE>") RenderState().InPre = false;
  // Stands for an element whose content /HTML5 drops.
  if (name == "<STYLE>") RenderState().DroppedDepth = 1;
  if (name == "</STYLE>") RenderState().DroppedDepth = 0;
}

void RecordTag(const std::string& tag) {
  Record("g:" + tag);
  FollowTag(tag);
}

// A tag whose name the scanner read: "n:" when the name is the one the
// dispatcher reads off the tag, "n!" when it is not.
void RecordNamedTag(const std::string& tag, const TagKey& key) {
  const TagKey expected = TagKeyOf(tag);
  const bool same = expected.IsEnd == key.IsEnd &&
                    expected.Name.Low == key.Name.Low &&
                    expected.Name.High == key.Name.High &&
                    expected.Name.Length == key.Name.Length;
  Record((same ? "n:" : "n!") + tag);
  FollowTag(tag);
}

void RecordLineEnd(EndMode mode) {
  Record(mode == EndMode::Plain ? "e:plain"
                                : mode == EndMode::Paragraph ? "e:para"
                                                             : "e:break");
  RenderState().LineBuffer.clear();
}

// Scans the lines as one file and gives the events; with named, the tags
// whose name the scanner read go to RecordNamedTag.
std::string Scan(const std::vector<std::string>& lines, bool centering,
                 bool named = false) {
  static const ScannerHooks hooks = [] {
    ScannerHooks h;
    h.TextRun = RecordText;
    h.Tag = RecordTag;
    h.LineEnd = RecordLineEnd;
    return h;
  }();
  static const ScannerHooks namedHooks = [] {
    ScannerHooks h = hooks;
    h.NamedTag = RecordNamedTag;
    return h;
  }();
  SetScannerHooks(named ? &namedHooks : &hooks);
  RenderState() = RenderStateRecord();
  RenderState().Centering = centering;
  ResetScanner();
  Events.clear();
  for (const std::string& line : lines) ScanHtmlLine(line);
  SetScannerHooks(nullptr);
  return Events;
}

struct ScanCase {
  const char* Name;
  std::vector<std::string> Lines;
  bool Centering;
  const char* Expected;
};

class ScannerTest : public testing::TestWithParam<ScanCase> {};

TEST_P(ScannerTest, Scans) {
  EXPECT_EQ(GetParam().Expected, Scan(GetParam().Lines, GetParam().Centering));
}

const ScanCase kScanCases[] = {
    // Text and tags on one line.
    {"TagThenText", {"<P>Hello"}, false, "g:<P>|t:Hello|t: "},
    {"TextBetweenKnownTags", {"<P>a<B>b</B>c"}, false,
     "g:<P>|t:a|g:<B>|t:b|g:</B>|t:c|t: "},
    {"LineEndingInBlankGetsNoSecond", {"<P>a <B>"}, false,
     "g:<P>|t:a |g:<B>"},
    {"LineWithoutTextAddsNothing", {"<P>", "<BR>"}, false, "g:<P>|g:<BR>"},
    {"BlanksSqueezedAndTrimmed", {"<P>a    b  "}, false, "g:<P>|t:a b|t: "},
    {"LeadingBlanksOfTextDropped", {"<P>", "   x"}, false,
     "g:<P>|t:x|t: "},
    {"TabBecomesOneBlank", {"<P>\tx\ty"}, false, "g:<P>|t:x y|t: "},
    {"TabAfterTwoBlanks", {"<P>a  b\tc"}, false, "g:<P>|t:a b c|t: "},
    {"BackspaceWithoutTabKept", {"<P>a\bb"}, false, "g:<P>|t:a\bb|t: "},
    // Text before the first "<" of a file.
    {"StrayFirstLineDropped", {"stray text", "<P>x"}, false,
     "g:<P>|t:x|t: "},
    {"StrayTextBeforeFirstTagDropped", {"junk <P>x"}, false,
     "g:<P>|t:x|t: "},
    // Unknown tag names and lone "<".
    {"UnknownTagInTextIsText", {"<P>see <MAP> here"}, false,
     "g:<P>|t:see <|t:MAP> here|t: "},
    {"UnknownTagAtLineStartIsTag", {"<P>", "<MAP>x"}, false,
     "g:<P>|g:<MAP>|t:x|t: "},
    {"LessThanBlankInTextIsText", {"<P>a < b"}, false,
     "g:<P>|t:a <|t: b|t: "},
    {"LessThanBlankAtLineStartIsText", {"<P>", "< b"}, false,
     "g:<P>|t:< |t:b|t: "},
    {"LessThanAloneIsText", {"<P>", "<"}, false, "g:<P>|t:<|t: "},
    {"LessThanAtEndOfText", {"<P>a <"}, false, "g:<P>|t:a <|t: "},
    // Tags over several lines.
    {"TagOverTwoLines", {"<P><A", "HREF=x>link"}, false,
     "g:<P>|g:<A HREF=x>|t:link|t: "},
    {"TagOverTwoLinesSecondIndented", {"<P><A", "  HREF=x>"}, false,
     "g:<P>|g:<A  HREF=x>"},
    {"TagOverThreeLines", {"<P><A", "B", "C>"}, false, "g:<P>|g:<A  B C>"},
    {"UnclosedTagNeverHandedOn", {"<P><A", "b", "c"}, false, "g:<P>"},
    // Comments.
    {"CommentOnOneLineDropped", {"<P>a <!-- c --> b"}, false,
     "g:<P>|t:a |t: b|t: "},
    {"CommentAtLineStartDropped", {"<P>", "<!-- c -->x"}, false,
     "g:<P>|t:x|t: "},
    {"CommentOverTwoLines", {"<P>", "<!-- one", "two -->x"}, false,
     "g:<P>|g: <!-- onetwo -->|t:x|t: "},
    {"CommentOverTwoLinesSecondIndented", {"<P>", "<!-- one", " two -->"},
     false, "g:<P>|g: <!-- one two -->"},
    {"CommentOverThreeLines", {"<P>", "<!--", "a", "-->"}, false,
     "g:<P>|g: <!-- a-->"},
    {"IndentedCommentIsGatheredAsATag", {"<P>", " <!-- c -->"}, false,
     "g:<P>|g:<!-- c -->"},
    {"IndentedCommentDroppedWhenCentering", {"<P>", " <!-- c -->"}, true,
     "g:<P>"},
    // Preformatted text.
    {"PreLineEndsOutputLine", {"<PRE>", "a\tb", "</PRE>"}, false,
     "g:<PRE>|t:a       b|e:plain|g:</PRE>"},
    {"PreKeepsBlanks", {"<PRE>", "  a   b  "}, false,
     "g:<PRE>|t:  a   b|e:plain"},
    {"PreEmptyLine", {"<PRE>", "", "x", "</PRE>"}, false,
     "g:<PRE>|t: |e:para|t:x|e:plain|g:</PRE>"},
    {"PreUnknownTagIsText", {"<PRE>", "<MAP> x", "</PRE>"}, false,
     "g:<PRE>|t:<MAP> x|e:plain|g:</PRE>"},
    {"PreKnownTagsAreTags", {"<PRE>", "<B>x</B>"}, false,
     "g:<PRE>|g:<B>|t:x|g:</B>|e:plain"},
    {"PreEndAfterBlanks", {"<PRE>", "x", "  </pre>y"}, false,
     "g:<PRE>|t:x|e:plain|g:</pre>|t:y|t: "},
    // Dropped content: its text and line ends reach nobody, its tags do.
    {"DroppedContentOverLines", {"<P>a<STYLE>x", "y <B>", "</STYLE>b"},
     false, "g:<P>|t:a|g:<STYLE>|g:<B>|g:</STYLE>|t:b|t: "},
    {"DroppedContentInPre", {"<PRE>", "a<STYLE>", "", "x", "</STYLE>"},
     false, "g:<PRE>|t:a|g:<STYLE>|g:</STYLE>"},
};

INSTANTIATE_TEST_SUITE_P(
    Lines, ScannerTest, testing::ValuesIn(kScanCases),
    [](const testing::TestParamInfo<ScanCase>& info) {
      return std::string(info.param.Name);
    });

// The scanner reads the name of every tag that opens and closes on one
// line, once, and hands it on with the tag: the name is the one the
// dispatcher would read off the tag text, with and without /HTML5.  Tags
// gathered over lines are left to the dispatcher.
struct NamedCase {
  const char* Name;
  std::vector<std::string> Lines;
  bool Html5;
  const char* Expected;
};

class ScannerNamedTest : public testing::TestWithParam<NamedCase> {};

TEST_P(ScannerNamedTest, NamesAsTheDispatcher) {
  SetDefaultSettings();
  Settings().Html5 = GetParam().Html5;
  EXPECT_EQ(GetParam().Expected, Scan(GetParam().Lines, false, true));
  SetDefaultSettings();
}

const NamedCase kNamedCases[] = {
    {"AtLineStartAndAfterText", {"<P>a<B>b</b>c"}, false,
     "n:<P>|t:a|n:<B>|t:b|n:</b>|t:c|t: "},
    {"WithAttributes", {"<td class=x><A HREF=\"y\">z</a>"}, false,
     "n:<td class=x>|n:<A HREF=\"y\">|t:z|n:</a>|t: "},
    {"UnknownAtLineStart", {"<P>", "<font size=2>x"}, false,
     "n:<P>|n:<font size=2>|t:x|t: "},
    {"LongNameLeftToDispatcher", {"<P>", "<abcdefghijklmnopq>x"}, false,
     "n:<P>|g:<abcdefghijklmnopq>|t:x|t: "},
    {"SelfClosedWithoutHtml5", {"<P>", "<br/>x<hr/>"}, false,
     "n:<P>|n:<br/>|t:x<|t:hr/>|t: "},
    // Under /HTML5 the line end is a blank in front of the next line, not a
    // text run at the end of this one.
    {"SelfClosedUnderHtml5", {"<P>", "<br/>x<hr/><img src=a/>"}, true,
     "n:<P>|n:<br/>|t:x|n:<hr/>|n:<img src=a/>"},
    {"TodaysElementsUnderHtml5", {"<P>a<section>b</SECTION>"}, true,
     "n:<P>|t:a|n:<section>|t:b|n:</SECTION>"},
    {"InPreformattedText", {"<PRE>", "a<b>x</b>", "<i>y</I>", "</pre>"},
     false,
     "n:<PRE>|t:a|n:<b>|t:x|n:</b>|e:plain|n:<i>|t:y|n:</I>|e:plain|"
     "g:</pre>"},
    {"GatheredOverLines", {"<P><A", "HREF=x>y"}, false,
     "n:<P>|g:<A HREF=x>|t:y|t: "},
};

INSTANTIATE_TEST_SUITE_P(
    Lines, ScannerNamedTest, testing::ValuesIn(kNamedCases),
    [](const testing::TestParamInfo<NamedCase>& info) {
      return std::string(info.param.Name);
    });

TEST(ScannerResetTest, NewFileStartsClean) {
  EXPECT_EQ("g:<P>", Scan({"<P><A", "b"}, false));
  // The unclosed tag of the last file is forgotten, and text before the
  // first "<" is dropped again.
  EXPECT_EQ("g:<P>|t:x|t: ", Scan({"before", "<P>x"}, false));
}

// Two or more blanks in a row become one wherever they stand in the line
// (the search looks at sixteen and eight bytes at a time, so every offset
// across two blocks is tried, with lines that end in either kind of block),
// and single blanks stay as they are.
TEST(ScannerBlankRunsTest, EveryOffsetAndLength) {
  for (size_t before = 0; before < 40; ++before) {
    for (size_t blanks = 1; blanks < 12; ++blanks) {
      std::string text = std::string(before, 'x') + std::string(blanks, ' ') +
                         "y z w v u t s r";
      std::string expected = "g:<P>|t:" + std::string(before, 'x') +
                             (before > 0 ? " " : "") + "y z w v u t s r|t: ";
      EXPECT_EQ(expected, Scan({"<P>" + text}, false))
          << before << " then " << blanks << " blanks";
    }
  }
}

// Several runs in one line: the text between two runs moves as one piece,
// and the search for the next run starts wherever the last one ended, at
// any offset from the word boundaries.
TEST(ScannerBlankRunsTest, SeveralRunsInOneLine) {
  for (size_t first = 0; first < 12; ++first) {
    for (size_t second = 1; second < 20; ++second) {
      for (size_t blanks = 2; blanks < 5; ++blanks) {
        const std::string run(blanks, ' ');
        std::string text = std::string(first, 'x') + run +
                           std::string(second, 'y') + run + "z" + run + "w";
        std::string expected = "g:<P>|t:" + std::string(first, 'x') +
                               (first > 0 ? " " : "") +
                               std::string(second, 'y') + " z w|t: ";
        EXPECT_EQ(expected, Scan({"<P>" + text}, false))
            << first << ", " << second << ", " << blanks;
      }
    }
  }
}

// A tag that runs over a great many lines keeps its first megabyte (the
// name and the first attributes) and its ">"; the text after it is scanned
// as usual.  (A "<" that never meets its ">" would otherwise hold the whole
// rest of the file.)
TEST(ScannerLongTagTest, KeepsTheFrontOfAVeryLongTag) {
  std::vector<std::string> lines = {"<P><IMG ALT=\"start"};
  const std::string filler(1000, 'w');
  for (int i = 0; i < 3000; ++i) lines.push_back(filler);  // about 3 MB
  lines.push_back("end\">after");
  std::string events = Scan(lines, false);
  // Each line break inside a tag gives a blank, and the gathered line is
  // added after one more.
  const std::string head =
      "g:<P>|g:<IMG ALT=\"start  " + filler + "  " + filler;
  ASSERT_EQ(head, events.substr(0, head.size()));
  const size_t tagEnd = events.find(">|t:after|t: ", head.size());
  ASSERT_NE(std::string::npos, tagEnd);
  EXPECT_EQ(events.size(), tagEnd + std::string(">|t:after|t: ").size());
  // The tag (after "g:<P>|g:") holds its first mebibyte, give or take the
  // blank that stands for a line break, and its ">".
  const size_t tagLength = tagEnd + 1 - std::string("g:<P>|g:").size();
  EXPECT_GE(tagLength, 1024u * 1024u);
  EXPECT_LE(tagLength, 1024u * 1024u + 2u);
}

TEST(ScannerLongLineTest, ManyUnknownTagsInOneLine) {
  std::string line = "<P>";
  for (int i = 0; i < 2000; ++i) line += "a<x";
  std::string expected = "g:<P>";
  // The first run is "a<"; every later one is "xa<"; the last "x" ends it.
  expected += "|t:a<";
  for (int i = 1; i < 2000; ++i) expected += "|t:xa<";
  expected += "|t:x|t: ";
  EXPECT_EQ(expected, Scan({line}, false));
}

}  // namespace
