// Documents as servers send them, under /HTML5: snippets and fragments are
// pages whatever comes before their first tag, and a line end outside
// preformatted text is one blank, so that a page served on one line reads
// as the page as written.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/e2e_documents.h"
#include "kalmotex/kalmotex.h"

namespace {

const char kCasesDir[] = KALMOTEX_TEST_DATA "/e2e/cases";
const char kTodayOptions[] = "/-I /UTF8 /HTML5 /LF";

// ---------------------------------------------------------------------------
// Snippets and line ends: each document is HTML and gives its text, with
// no note.

struct TextCase {
  const char* Name;
  std::string Html;
  std::string Text;
};

class TodayText : public testing::TestWithParam<TextCase> {};

TEST_P(TodayText, IsTheDocumentsText) {
  kalmotex::Converter converter(kTodayOptions);
  const kalmotex::Result result = converter.Convert(GetParam().Html);
  EXPECT_EQ(GetParam().Text, result.text);
  EXPECT_EQ(std::vector<std::string>(), result.warnings);
}

std::string CaseName(const testing::TestParamInfo<TextCase>& info) {
  return info.param.Name;
}

const TextCase kSnippets[] = {
    // Nine bytes or fewer.
    {"Paragraph", "<p>x</p>", "\nx\n\n"},
    {"BoldNineBytes", "<b>hi</b>", "hi\n"},
    {"LoneItem", "<li>Milk", "Milk\n"},
    // Text before the first "<".
    {"AccentedTextFirst", "Caf\xC3\xA9 menu <b>today</b> is soup",
     "Caf\xC3\xA9 menu today is soup\n"},
    {"FragmentOpeningWithUtf8Text",
     "\xC3\x9C" "berblick \xC3\xBC" "ber <i>alles</i>\n<p>Zweiter Absatz</p>",
     "\xC3\x9C" "berblick \xC3\xBC" "ber alles\n\nZweiter Absatz\n\n"},
    {"ByteOrderMarkFirst", "\xEF\xBB\xBF<p>Bonjour</p>", "\nBonjour\n\n"},
    {"TildeFirst", "~ note: <b>bold</b> end", "~ note: bold end\n"},
    // No tag at all: its lines run together as a page's text does.
    {"NoTag", "Hello world", "Hello world\n"},
    {"TextPageWithoutTags",
     "First line of text\nsecond line\n\n  new para?\n",
     "First line of text second line new para?\n"},
};

INSTANTIATE_TEST_SUITE_P(Snippets, TodayText, testing::ValuesIn(kSnippets),
                         CaseName);

// A line end is one blank.
const TextCase kLineEnds[] = {
    // White space opening a block's text is dropped, from a line end or not.
    {"HeadingThenLineEnd", "<h2>\nTitle</h2>", "\nTitle\n\n"},
    {"HeadingThenBlank", "<p>x</p><h2> Title</h2>", "\nx\n\nTitle\n\n"},
    // Blanks around a tag collapse to one, however the lines fall.
    {"BlanksAroundTag", "a <b> c", "a c\n"},
    {"LineEndAfterTag", "a <b>\nc", "a c\n"},
    {"LineEndInTag", "<a\nhref=\"x\">link</a> text", "link text\n"},
    // A comment over lines is passed over.
    {"CommentOverLines", "a<!-- one\n two -->b", "ab\n"},
    // Preformatted text keeps its lines.
    {"PreformattedLines", "<pre>one\n two\n</pre>", "\none\n two\n"},
};

INSTANTIATE_TEST_SUITE_P(LineEnds, TodayText, testing::ValuesIn(kLineEnds),
                         CaseName);

// ---------------------------------------------------------------------------
// A line longer than the reader holds at once is read in pieces, and a run
// of text cut in two reads as the whole run.

// text in lines of width bytes (it holds no break character), each ended
// by "\n".
std::string CutEvery(const std::string& text, size_t width) {
  std::string lines;
  for (size_t at = 0; at < text.size(); at += width) {
    lines += text.substr(at, width) + "\n";
  }
  return lines;
}

TEST(LongLine, WordsCutAfterBlanks) {
  kalmotex::Converter converter(kTodayOptions);
  std::string words;
  for (int i = 0; i < 8000; ++i) words += "word ";
  // Sixteen words and their blanks fill the 80 columns; the line breaks at
  // the last blank.
  std::string line;
  for (int i = 0; i < 15; ++i) line += "word ";
  line += "word\n";
  std::string expected = "\n";
  for (int i = 0; i < 500; ++i) expected += line;
  EXPECT_EQ(expected, converter.Convert("<p>" + words).text);
}

TEST(LongLine, EntityNearTheCutStaysWhole) {
  kalmotex::Converter converter(kTodayOptions);
  // No ">" or blank after "<p>": the piece that follows it would be cut
  // 16,382 bytes on, right inside "&amp;", which stands 16,000 bytes into
  // the line.
  const std::string a(15997, 'a');
  const std::string b(20000, 'b');
  EXPECT_EQ("\n" + CutEvery(a + "&" + b, 80),
            converter.Convert("<p>" + a + "&amp;" + b).text);
}

// ---------------------------------------------------------------------------
// Every end-to-end document whose lines nothing keeps (no PRE, the one
// element that keeps them) gives the same bytes served as one line.

bool KeepsItsLines(const std::string& bytes) {
  return UpperE2e(bytes).find("<PRE") != std::string::npos;
}

// bytes with every line end (CR LF, CR or LF) turned into one blank.
std::string LineEndsToBlanks(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    out += c == '\r' || c == '\n' ? ' ' : c;
  }
  return out;
}

TEST(ServedAsOneLine, EveryEndToEndDocumentGivesTheSameBytes) {
  kalmotex::Converter converter(kTodayOptions);
  int compared = 0;
  for (const E2eDocument& document : CollectE2eDocuments(kCasesDir)) {
    if (KeepsItsLines(document.Bytes)) continue;
    SCOPED_TRACE(document.Case + "/" + document.Name);
    const std::string asWritten = converter.Convert(document.Bytes).text;
    const std::string oneLine =
        converter.Convert(LineEndsToBlanks(document.Bytes)).text;
    EXPECT_EQ(asWritten, oneLine);
    ++compared;
  }
  // The cases hold well over a hundred such documents.
  EXPECT_LT(100, compared);
}

}  // namespace
