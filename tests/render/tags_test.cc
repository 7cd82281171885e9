// Tests of taking tags apart: tag names, attribute values in their three
// modes, cell alignment, tag texts and the BASE address.
#include <gtest/gtest.h>

#include <string>

#include "config/config.h"
#include "files/files.h"
#include "render/handlers.h"
#include "render/render.h"

namespace {

// ---------------------------------------------------------------------------
// TagName.

struct NameCase {
  const char* name;
  std::string tagText;
  std::string tagName;
};

class TagPartsName : public ::testing::TestWithParam<NameCase> {};

// TagName upper-cases the letters, keeps a leading or trailing slash, drops everything from the
// first blank on and closes with a bracket. For example, "<!-- note -->" is cut at its first blank
// to "<!--", and the added ">" gives "<!-->".
TEST_P(TagPartsName, UpperCaseNameWithBracket) {
  EXPECT_EQ(GetParam().tagName, TagName(GetParam().tagText));
}

// Each suite's last argument turns a case's name field into the test's name suffix, so that a
// failure names the case rather than its index.
INSTANTIATE_TEST_SUITE_P(
    Cases, TagPartsName,
    ::testing::Values(
        NameCase{"WithAttributes", "<a href=x.htm>", "<A>"},
        NameCase{"ClosingTag", "</td>", "</TD>"},
        NameCase{"SelfClosingKeepsSlash", "<br/>", "<BR/>"},
        NameCase{"AlreadyUpper", "<P>", "<P>"},
        NameCase{"MixedCase", "<Table border=1>", "<TABLE>"},
        NameCase{"BlankBeforeBracket", "</ul >", "</UL>"},
        NameCase{"Comment", "<!-- note -->", "<!-->"},
        NameCase{"Heading", "<h3 align=center>", "<H3>"}),
    [](const ::testing::TestParamInfo<NameCase>& info) {
      // gtest accepts only letters, digits and underscores in these names, and they must differ
      // within a suite.
      return std::string(info.param.name);
    });

// ---------------------------------------------------------------------------
// AttributeValue.

struct ValueCase {
  const char* name;
  std::string tagText;
  std::string attribute;
  std::string defaultValue;
  // Selects how the value is returned; see the three constants below.
  ValueMode mode;
  // Written into RenderState().BaseHref before the call, since AttributeValue reads the base
  // address from there and not from an argument.
  std::string baseHref;
  std::string value;
};

class TagPartsValue : public ::testing::TestWithParam<ValueCase> {};

// The cases show that the attribute name is found by plain substring search on the upper-cased
// tag, and that the value keeps its own case.
TEST_P(TagPartsValue, ReadsValue) {
  const ValueCase& c = GetParam();
  // Both resets run even when the expectation fails, since EXPECT_EQ does not return, so a BASE
  // address set by one case never reaches the next case or another suite.
  RenderState() = RenderStateRecord();
  RenderState().BaseHref = c.baseHref;
  EXPECT_EQ(c.value,
            AttributeValue(c.tagText, c.attribute, c.defaultValue, c.mode));
  RenderState() = RenderStateRecord();
}

// Full returns the whole value. For a quoted value of HREF=, ID=, NAME= or SRC= with no colon in
// it, the base address is put in front. Because the search is by substring, LOWSRC= also matches
// "SRC=" and wins when it comes first: "b/lo.gif".
constexpr ValueMode kFull = ValueMode::Full;
// LastPart returns what follows the last "/" or backslash, after dropping one trailing slash
// ("a/b/" gives "b", "/" gives ""). The base address never shows in the result. A default value is
// returned untouched, so "a/b" stays "a/b".
constexpr ValueMode kLast = ValueMode::LastPart;
// Token reads the value like Full but never puts the base address in front.
constexpr ValueMode kToken = ValueMode::Token;

// Once any "=" in the tag has a blank beside it, blanks around every "=" are closed up, even
// inside quotes, so "a = b" reads "a=b". An unquoted value ends at a blank, ">", "," or "<", but a
// terminator directly after "=" is skipped, so ",5" gives "5". Single quotes are ordinary
// characters. A missing name or an unclosed double quote gives the default. A name with nothing
// after it gives "", even after a trailing blank has been closed up ("<X SIZE= " gives "").
INSTANTIATE_TEST_SUITE_P(
    Cases, TagPartsValue,
    ::testing::Values(
        // Quoted and unquoted values, blanks around the equals sign.
        ValueCase{"Quoted", "<A HREF=\"page.htm\">", "HREF=", "", kFull, "",
                  "page.htm"},
        ValueCase{"BlanksAroundEquals", "<A HREF = \"page.htm\">", "HREF=", "",
                  kFull, "", "page.htm"},
        ValueCase{"SeveralBlanksAroundEquals", "<A HREF  =  page.htm>",
                  "HREF=", "", kFull, "", "page.htm"},
        ValueCase{"BlanksAroundEqualsInsideQuotes",
                  "<INPUT VALUE=\"a = b\">", "VALUE=", "", kFull, "", "a=b"},
        // One blank beside any "=" closes up the whole tag.
        ValueCase{"BlankBesideAnotherEqualsSign",
                  "<A TITLE= \"a = b\" HREF=\"x y\">", "TITLE=", "", kFull,
                  "", "a=b"},
        ValueCase{"BlankOnlyAfterEquals", "<A HREF= \"x.htm\">", "HREF=", "",
                  kFull, "", "x.htm"},
        ValueCase{"BlankAfterTheLastEqualsSign", "<X SIZE=3 VALUE= ", "SIZE=",
                  "0", kFull, "", "3"},
        ValueCase{"EqualsSignFirst", "= HREF=\"p\"", "HREF=", "", kFull, "",
                  "p"},
        ValueCase{"BlanksAtTheEndOfAnUnquotedValue", "<X SIZE= ", "SIZE=",
                  "0", kFull, "", ""},
        ValueCase{"LowerCaseNameKeepsValueCase", "<a href=\"Page.HTM\">",
                  "HREF=", "", kFull, "", "Page.HTM"},
        ValueCase{"UnquotedEndsAtBracket", "<IMG SRC=a.gif>", "SRC=", "",
                  kFull, "", "a.gif"},
        ValueCase{"UnquotedEndsAtBlank", "<IMG SRC=a.gif ALT=x>", "SRC=", "",
                  kFull, "", "a.gif"},
        ValueCase{"UnquotedEndsAtComma", "<X SIZE=10,20>", "SIZE=", "0",
                  kFull, "", "10"},
        ValueCase{"UnquotedEndsAtLessThan", "<X SIZE=10<", "SIZE=", "0",
                  kFull, "", "10"},
        ValueCase{"FirstTerminatorSkipped", "<X SIZE=,5>", "SIZE=", "0", kFull,
                  "", "5"},
        ValueCase{"SingleQuoteIsOrdinary", "<A HREF='x.htm'>", "HREF=", "",
                  kFull, "", "'x.htm'"},
        ValueCase{"NothingAfterName", "<TD COLSPAN=", "COLSPAN=", "1", kToken,
                  "", ""},
        ValueCase{"MissingGivesDefault", "<TD>", "COLSPAN=", "1", kToken, "",
                  "1"},
        ValueCase{"UnclosedQuoteGivesDefault", "<A HREF=\"x.htm>", "HREF=",
                  "none", kFull, "", "none"},
        ValueCase{"TokenReadsQuotedNumber", "<TD COLSPAN=\"3\">", "COLSPAN=",
                  "1", kToken, "", "3"},
        // The base address.
        ValueCase{"BaseBeforeQuotedRelative", "<A HREF=\"page.htm\">", "HREF=",
                  "", kFull, "docs/", "docs/page.htm"},
        ValueCase{"BaseNotBeforeUnquoted", "<A HREF=page.htm>", "HREF=", "",
                  kFull, "docs/", "page.htm"},
        ValueCase{"BaseNotBeforeAddressWithColon",
                  "<A HREF=\"http://x.org/a.htm\">", "HREF=", "", kFull,
                  "docs/", "http://x.org/a.htm"},
        ValueCase{"BaseBeforeId", "<A ID=\"top\">", "ID=", "", kFull, "d/",
                  "d/top"},
        ValueCase{"BaseBeforeName", "<A NAME=\"top\">", "NAME=", "", kFull,
                  "d/", "d/top"},
        ValueCase{"BaseBeforeSrc", "<IMG SRC=\"i.gif\">", "SRC=", "", kFull,
                  "d/", "d/i.gif"},
        ValueCase{"BaseNotBeforeOtherAttributes", "<IMG ALT=\"pic\">", "ALT=",
                  "", kFull, "d/", "pic"},
        ValueCase{"BaseNotInTokenMode", "<A HREF=\"x.htm\">", "HREF=", "",
                  kToken, "d/", "x.htm"},
        // Plain substring search.
        ValueCase{"SrcFoundInsideLowsrc",
                  "<IMG LOWSRC=\"lo.gif\" SRC=\"hi.gif\">", "SRC=", "", kFull,
                  "b/", "b/lo.gif"},
        ValueCase{"NameFoundInsideFilename", "<X FILENAME=\"f.txt\">",
                  "NAME=", "", kFull, "", "f.txt"},
        // The last part of an address.
        ValueCase{"LastPartOfPath", "<A HREF=\"a/b/c.htm\">", "HREF=", "",
                  kLast, "", "c.htm"},
        ValueCase{"LastPartTrailingSlash", "<A HREF=\"a/b/\">", "HREF=", "",
                  kLast, "", "b"},
        ValueCase{"LastPartOfRoot", "<A HREF=\"/\">", "HREF=", "", kLast, "",
                  ""},
        ValueCase{"LastPartBackslashes", "<IMG SRC=\"c:\\x\\y.gif\">", "SRC=",
                  "", kLast, "d/", "y.gif"},
        ValueCase{"LastPartUnquoted", "<A HREF=dir/sub/>", "HREF=", "", kLast,
                  "", "sub"},
        ValueCase{"LastPartWithBase", "<A HREF=\"p.htm\">", "HREF=", "", kLast,
                  "docs/", "p.htm"},
        ValueCase{"LastPartNotAppliedToDefault", "<A>", "HREF=", "a/b", kLast,
                  "", "a/b"}),
    [](const ::testing::TestParamInfo<ValueCase>& info) {
      return std::string(info.param.name);
    });

// ---------------------------------------------------------------------------
// CellAlignment.

struct AlignCase {
  const char* name;
  std::string tagText;
  // Returned when no known ALIGN value is found.
  int defaultAlign;
  int align;
};

class TagPartsAlignment : public ::testing::TestWithParam<AlignCase> {};

TEST_P(TagPartsAlignment, MapsAlign) {
  EXPECT_EQ(GetParam().align,
            CellAlignment(GetParam().tagText, GetParam().defaultAlign));
}

// The value is matched after upper-casing. LEFT or BLEEDLEFT gives left; CENTER gives center, and
// is also found after VALIGN= because the search is by substring. RIGHT or BLEEDRIGHT gives right.
// JUSTIFY is matched only unquoted. Unlike AttributeValue, blanks around "=" are not removed, so
// "ALIGN = RIGHT" keeps the default. The left group is checked before right, so "VALIGN=RIGHT
// ALIGN=LEFT" gives left. A value needs no closing bracket, and a non-ASCII byte in place of a
// letter prevents a match.
INSTANTIATE_TEST_SUITE_P(
    Cases, TagPartsAlignment,
    ::testing::Values(
        AlignCase{"Left", "<TD ALIGN=LEFT>", AlignRight, AlignLeft},
        AlignCase{"BleedLeft", "<td align=bleedleft>", AlignRight, AlignLeft},
        AlignCase{"QuotedLeft", "<TD ALIGN=\"left\">", AlignRight, AlignLeft},
        AlignCase{"Center", "<TD ALIGN=CENTER>", AlignLeft, AlignCenter},
        AlignCase{"QuotedCenter", "<TD ALIGN=\"Center\">", AlignLeft,
                  AlignCenter},
        AlignCase{"VerticalCenterFoundToo", "<TD VALIGN=CENTER>", AlignLeft,
                  AlignCenter},
        AlignCase{"Right", "<TD ALIGN=RIGHT>", AlignLeft, AlignRight},
        AlignCase{"QuotedRight", "<TD ALIGN=\"RIGHT\">", AlignLeft,
                  AlignRight},
        AlignCase{"BleedRight", "<TD ALIGN=BLEEDRIGHT>", AlignLeft,
                  AlignRight},
        AlignCase{"Justify", "<TD ALIGN=JUSTIFY>", AlignLeft, AlignJustify},
        AlignCase{"QuotedJustifyGivesDefault", "<TD ALIGN=\"JUSTIFY\">",
                  AlignLeft, AlignLeft},
        AlignCase{"BlanksAroundEqualsNotRemoved", "<TD ALIGN = RIGHT>",
                  AlignCenter, AlignCenter},
        AlignCase{"NoAlignGivesDefault", "<TH>", AlignCenter, AlignCenter},
        AlignCase{"LeftGroupTriedFirst", "<TD VALIGN=RIGHT ALIGN=LEFT>",
                  AlignCenter, AlignLeft},
        AlignCase{"AlignWithoutEqualsGivesDefault", "<TD ALIGN RIGHT>",
                  AlignCenter, AlignCenter},
        AlignCase{"AlignAtTheVeryEnd", "<TD align=right", AlignLeft,
                  AlignRight},
        AlignCase{"OnlyAsciiLettersFold", "<TD ALIGN=RIGHT\xE9>", AlignLeft,
                  AlignRight},
        AlignCase{"NonAsciiIsNoLetter", "<TD ALIGN=\xC9ight>", AlignLeft,
                  AlignLeft}),
    [](const ::testing::TestParamInfo<AlignCase>& info) {
      return std::string(info.param.name);
    });

// ---------------------------------------------------------------------------
// ReadCellTagAttributes: the alignment and the spans a cell's handler reads,
// in one pass.

struct CellReadingCase {
  const char* name;
  std::string tagText;
  // Alignment code, then "C" when a column span is given and "R" when a
  // row span is.
  const char* reading;
};

class TagPartsCellReading : public ::testing::TestWithParam<CellReadingCase> {};

TEST_P(TagPartsCellReading, FindsAlignmentAndSpans) {
  // AlignLeft is the default, so every case without a recognised ALIGN shows its code.
  const CellTagReading reading =
      ReadCellTagAttributes(GetParam().tagText, AlignLeft);
  // The expected strings fix the codes at 2 for AlignLeft, 4 for AlignCenter and 5 for AlignRight.
  std::string shown = std::to_string(reading.Align);
  if (reading.ColSpanGiven) shown += "C";
  if (reading.RowSpanGiven) shown += "R";
  EXPECT_EQ(GetParam().reading, shown);
}

// A span counts as given when COLSPAN or ROWSPAN is followed, after any blanks, by "=". Its value
// is not checked, and a longer name such as XCOLSPAN still counts. A blank before the ALIGN "="
// drops the alignment but not a span in the same tag. The cases near the ends of the text show
// that a name at offset 0, and a value that runs into the end, are read without reaching past the
// last byte. "<TD ALIGN=RIGH" keeps the default.
INSTANTIATE_TEST_SUITE_P(
    Cases, TagPartsCellReading,
    ::testing::Values(
        CellReadingCase{"NoAttributes", "<TD>", "2"},
        CellReadingCase{"ClassOnly", "<td class=\"num\">", "2"},
        CellReadingCase{"ClassAndAlign", "<td class=\"num\" align=\"right\">",
                        "5"},
        CellReadingCase{"ColSpan", "<TD COLSPAN=2>", "2C"},
        CellReadingCase{"BlanksBeforeTheSpanEqualsSign", "<TD COLSPAN  =2>",
                        "2C"},
        CellReadingCase{"BlanksAfterTheSpanEqualsSign", "<td rowspan= 3>",
                        "2R"},
        CellReadingCase{"SpanWithoutEqualsSign", "<TD COLSPAN ROWSPAN>", "2"},
        CellReadingCase{"SpanNameInsideALongerName", "<TD XCOLSPAN=2>", "2C"},
        CellReadingCase{"AllThree", "<TD COLSPAN=2 ALIGN=Right ROWSPAN=3>",
                        "5CR"},
        CellReadingCase{"BlankBeforeTheAlignEqualsSign",
                        "<TD ALIGN =RIGHT COLSPAN=2>", "2C"},
        // Names and values near the ends of the text.
        CellReadingCase{"NameAtTheVeryStart", "COLSPAN=1", "2C"},
        CellReadingCase{"AlignAtTheVeryStart", "align=center", "4"},
        CellReadingCase{"ValueCutShortByTheEnd", "<TD ALIGN=RIGH", "2"},
        CellReadingCase{"LongestValueAtTheEnd", "<TD ALIGN=bleedright", "5"},
        CellReadingCase{"EqualsSignFirst", "=ALIGN=RIGHT", "5"},
        CellReadingCase{"EqualsSignsInALongTag",
                        "<TD TITLE=\"a=b=c=d\" STYLE=\"x:y\" DATA-A=1 "
                        "DATA-B=2 ALIGN=\"CENTER\">",
                        "4"},
        // Only ASCII letters fold: a byte that differs from a letter by
        // 0x20 alone is no letter.
        CellReadingCase{"ControlByteIsNoLetter", "<TD ALIGN=\x12IGHT>", "2"},
        CellReadingCase{"HighByteIsNoLetter", "<TD \xC1LIGN=RIGHT>", "2"},
        CellReadingCase{"ByteBelowTheQuoteIsNoQuote", "<TD ALIGN=\x02RIGHT>", "2"}),
    [](const ::testing::TestParamInfo<CellReadingCase>& info) {
      return std::string(info.param.name);
    });

// ---------------------------------------------------------------------------
// HoldsUpperCased: a search in the upper-cased text without a copy.

struct HoldsCase {
  const char* name;
  std::string text;
  const char* word;
  bool holds;
};

class TagPartsHoldsUpperCased : public ::testing::TestWithParam<HoldsCase> {};

// Both expectations must agree with the table, so each case also checks the reference result of
// UpperCase(...).find.
TEST_P(TagPartsHoldsUpperCased, AgreesWithUpperCaseFind) {
  const HoldsCase& c = GetParam();
  EXPECT_EQ(c.holds, HoldsUpperCased(c.text, c.word));
  EXPECT_EQ(c.holds, UpperCase(c.text).find(c.word) != std::string::npos);
}

// An empty word is found even in an empty text, as std::string::find("") returns 0. "ccolspan"
// fails its first attempt at offset 0 and must be retried from offset 1, not from the point of
// mismatch. Upper-casing leaves bytes of 128 and up as they are, so a high byte matches only
// itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, TagPartsHoldsUpperCased,
    ::testing::Values(HoldsCase{"LowerCase", "<td colspan=2>", "COLSPAN", true},
                      HoldsCase{"AtTheStart", "colspan", "COLSPAN", true},
                      HoldsCase{"AtTheEnd", "<td x=colspan", "COLSPAN", true},
                      HoldsCase{"Absent", "<td rowspan=2>", "COLSPAN", false},
                      HoldsCase{"CutShort", "<td colspa", "COLSPAN", false},
                      HoldsCase{"WordLongerThanText", "col", "COLSPAN", false},
                      HoldsCase{"EmptyWord", "", "", true},
                      HoldsCase{"RetriedAfterAPartialMatch", "ccolspan",
                                "COLSPAN", true},
                      HoldsCase{"HighBytesUnchanged", "\xE9\xC9", "\xC9", true}),
    [](const ::testing::TestParamInfo<HoldsCase>& info) {
      return std::string(info.param.name);
    });

// ---------------------------------------------------------------------------
// Tag texts and BASE.

TEST(TagPartsTagText, IndexOfEveryName) {
  // Listed in the order of their TagTextNames index, which TagTextIndex must reproduce.
  const char* names[22] = {"<B>",   "</B>",  "<U>",     "</U>",     "<I>",
                           "</I>",  "<EM>",  "</EM>",   "<TITLE>",  "</TITLE>",
                           "<H1>",  "<H2>",  "<H3>",    "<H4>",     "<H5>",
                           "<H6>",  "</H1>", "</H2>",   "</H3>",    "</H4>",
                           "</H5>", "</H6>"};
  for (int i = 0; i < 22; ++i) {
    EXPECT_EQ(i, TagTextIndex(names[i])) << names[i];
    EXPECT_STREQ(names[i], TagTextNames[i]);
  }
  // The lookup is an exact, case-sensitive match: a lower-case name, an unknown name and the empty
  // text all give -1.
  EXPECT_EQ(-1, TagTextIndex("<STRONG>"));
  EXPECT_EQ(-1, TagTextIndex("<b>"));
  EXPECT_EQ(-1, TagTextIndex(""));
}

TEST(TagPartsTagText, AppendsTextUnchanged) {
  // Resets the tag texts along with all other settings, and is called again at the end so the
  // changed </H2> text does not reach other tests.
  SetDefaultSettings();
  RenderState() = RenderStateRecord();
  Settings().TagTexts[TagTextIndex("</H2>")] = "&lt; ]";
  RenderState().LineBuffer = "a";
  // The text goes into the line buffer as it stands: "&lt;" is not decoded and the blank is kept.
  AppendTagText("</H2>");
  EXPECT_EQ("a&lt; ]", RenderState().LineBuffer);
  // After SetDefaultSettings, neither "<H2>" nor "<FONT>", which has no index, adds anything to
  // the buffer.
  AppendTagText("<H2>");
  AppendTagText("<FONT>");
  EXPECT_EQ("a&lt; ]", RenderState().LineBuffer);
  SetDefaultSettings();
  RenderState() = RenderStateRecord();
}

// A relative HREF is appended to the current base ("docs/" then "sub/" gives "docs/sub/"). An
// address with a colon replaces the base, and a BASE tag without HREF clears it.
TEST(TagPartsBase, SecondRelativeBaseExtendsFirst) {
  RenderState() = RenderStateRecord();
  HandleTag("<BASE HREF=\"docs/\">");
  EXPECT_EQ("docs/", RenderState().BaseHref);
  HandleTag("<base href=\"sub/\">");
  EXPECT_EQ("docs/sub/", RenderState().BaseHref);
  HandleTag("<BASE HREF=\"http://x.org/\">");
  EXPECT_EQ("http://x.org/", RenderState().BaseHref);
  HandleTag("<BASE>");
  EXPECT_EQ("", RenderState().BaseHref);
  RenderState() = RenderStateRecord();
}

}  // namespace
