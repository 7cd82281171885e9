// Today's HTML (/HTML5): the element groups, the self-closing mark, and what
// whole input lines give when they pass the scanner, the dispatcher and the
// line builder together.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "config/config.h"
#include "files/files.h"
#include "render/render.h"
#include "render/render_core_fixture.h"

namespace {

using render_core_test::Lines;

// ---------------------------------------------------------------------------
// Element groups: every element of today's HTML, and names that are none.

struct GroupCase {
  const char* name;
  ElementGroup group;
};

class Html5Group : public ::testing::TestWithParam<GroupCase> {};

TEST_P(Html5Group, OfName) {
  EXPECT_EQ(GetParam().group, Html5ElementGroup(GetParam().name));
}

constexpr ElementGroup kBlock = ElementGroup::Block;
constexpr ElementGroup kTagOnly = ElementGroup::TagOnly;
constexpr ElementGroup kDropped = ElementGroup::Dropped;
constexpr ElementGroup kUnknown = ElementGroup::Unknown;

const GroupCase kGroupCases[] = {
    // Blocks.
    {"ARTICLE", kBlock}, {"ASIDE", kBlock}, {"DETAILS", kBlock},
    {"DIALOG", kBlock}, {"DIV", kBlock}, {"FIELDSET", kBlock},
    {"FIGCAPTION", kBlock}, {"FIGURE", kBlock}, {"FOOTER", kBlock},
    {"HEADER", kBlock}, {"HGROUP", kBlock}, {"LEGEND", kBlock},
    {"MAIN", kBlock}, {"NAV", kBlock}, {"SECTION", kBlock},
    {"SUMMARY", kBlock},
    // Tags dropped, content kept.
    {"ABBR", kTagOnly}, {"ACRONYM", kTagOnly}, {"AUDIO", kTagOnly},
    {"BDI", kTagOnly}, {"BDO", kTagOnly}, {"BUTTON", kTagOnly},
    {"CANVAS", kTagOnly}, {"COL", kTagOnly}, {"COLGROUP", kTagOnly},
    {"DATA", kTagOnly}, {"DEL", kTagOnly}, {"EMBED", kTagOnly},
    {"HEAD", kTagOnly}, {"IFRAME", kTagOnly}, {"INS", kTagOnly},
    {"LABEL", kTagOnly}, {"LINK", kTagOnly}, {"MARK", kTagOnly},
    {"META", kTagOnly}, {"METER", kTagOnly}, {"NOSCRIPT", kTagOnly},
    {"OBJECT", kTagOnly}, {"OUTPUT", kTagOnly}, {"PARAM", kTagOnly},
    {"PICTURE", kTagOnly}, {"PROGRESS", kTagOnly}, {"Q", kTagOnly},
    {"RB", kTagOnly}, {"RP", kTagOnly}, {"RT", kTagOnly},
    {"RUBY", kTagOnly}, {"SOURCE", kTagOnly}, {"TBODY", kTagOnly},
    {"TFOOT", kTagOnly}, {"THEAD", kTagOnly}, {"TIME", kTagOnly},
    {"TRACK", kTagOnly}, {"VAR", kTagOnly}, {"VIDEO", kTagOnly},
    // Dropped with their content; a self-closed SVG is a whole element.
    {"STYLE", kDropped}, {"TEMPLATE", kDropped},
    {"SVG", ElementGroup::Foreign},
    // Names with a handler of their own, or none of today's elements.
    {"P", kUnknown}, {"SCRIPT", kUnknown}, {"TABLE", kUnknown},
    {"SPAN", kUnknown}, {"FONT", kUnknown}, {"MATH", kUnknown},
    // Exact names only: upper case, nothing more, nothing less.
    {"div", kUnknown}, {"DIVS", kUnknown}, {"DI", kUnknown},
    {"/DIV", kUnknown}, {"<DIV>", kUnknown}, {"", kUnknown},
};

// Row names: the element's name, its blanks and signs made "_", after the
// row number (which keeps the empty and the odd names apart).
std::string GroupRowName(const ::testing::TestParamInfo<GroupCase>& info) {
  std::string name = "N" + std::to_string(info.index) + "_";
  for (const char* c = info.param.name; *c != '\0'; ++c) {
    name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Names, Html5Group, ::testing::ValuesIn(kGroupCases),
                         GroupRowName);

// Every element of a group is a tag to the scanner, also inside a line, in
// either case, but only under /HTML5 (DIV and STYLE were known before).
TEST(Html5GroupNames, AreKnownTags) {
  for (const GroupCase& row : kGroupCases) {
    if (row.group == ElementGroup::Unknown) continue;
    std::string lower = row.name;
    for (char& c : lower) c = static_cast<char>(std::tolower(c));
    const bool before = lower == "div" || lower == "style";
    Settings().Html5 = true;
    EXPECT_TRUE(IsKnownTag("<" + lower + " x=1>")) << row.name;
    EXPECT_TRUE(IsKnownTag(std::string("</") + row.name + ">")) << row.name;
    Settings().Html5 = false;
    EXPECT_EQ(before, IsKnownTag(std::string("<") + row.name + ">"))
        << row.name;
  }
}

// ---------------------------------------------------------------------------
// The self-closing mark.

struct MarkCase {
  const char* name;
  std::string tagText;
  bool marked;
};

class SelfClosingMark : public ::testing::TestWithParam<MarkCase> {};

TEST_P(SelfClosingMark, Found) {
  EXPECT_EQ(GetParam().marked, HasSelfClosingMark(GetParam().tagText));
}

INSTANTIATE_TEST_SUITE_P(
    Tags, SelfClosingMark,
    ::testing::Values(
        MarkCase{"AfterName", "<BR/>", true},
        MarkCase{"AfterBlank", "<br />", true},
        MarkCase{"AfterQuotedValue", "<IMG SRC=\"x\"/>", true},
        MarkCase{"AfterQuotedValueAndBlank", "<IMG SRC=\"x\" />", true},
        MarkCase{"AfterSingleQuotedValue", "<IMG ALT='x'/>", true},
        MarkCase{"AfterValuelessAttribute", "<INPUT CHECKED/>", true},
        MarkCase{"AfterEndTagName", "</BR/>", true},
        MarkCase{"EndOfUnquotedValue", "<A HREF=/x/>", false},
        MarkCase{"UnquotedValueOfSlashAlone", "<A HREF=/>", false},
        MarkCase{"UnquotedValueAfterBlanks", "<A HREF= /x/>", false},
        MarkCase{"ValueAfterEqualsAndBlank", "<A HREF= />", false},
        MarkCase{"NoSlash", "<BR>", false},
        MarkCase{"SlashNotLast", "<BR/ >", false},
        MarkCase{"NoClosingBracket", "<BR/", false},
        MarkCase{"Comment", "<!-- a -->", false},
        MarkCase{"TooShort", "/>", false},
        MarkCase{"Empty", "", false}),
    [](const ::testing::TestParamInfo<MarkCase>& info) {
      return std::string(info.param.name);
    });

// ---------------------------------------------------------------------------
// Whole lines through the scanner and the rendering engine.

struct PageCase {
  const char* name;
  bool html5;
  std::vector<std::string> lines;
  std::string output;
};

class Html5Page : public RenderCoreTest,
                  public ::testing::WithParamInterface<PageCase> {
 protected:
  // Scans the lines as one file and finishes it as the driver does.
  std::string Convert(const std::vector<std::string>& lines) {
    ResetScanner();
    for (const std::string& line : lines) ScanHtmlLine(line);
    if (!RenderState().LineBuffer.empty()) EndLine(EndMode::Plain, false);
    ResetScanner();
    return Output();
  }
};

TEST_P(Html5Page, Converts) {
  Settings().Html5 = GetParam().html5;
  Settings().LinkMode = ModeFullSite;
  Settings().FullAddress[KindLink] = true;
  EXPECT_EQ(GetParam().output, Convert(GetParam().lines));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Html5Page,
    ::testing::Values(
        // Blocks.
        PageCase{"DivsFollowingEachOther", true,
                 {"<div>a</div><div>b</div>"}, Lines({"a", "b"})},
        PageCase{"BlockEndsThePendingLine", true,
                 {"<html>x<nav>y</nav>z"}, Lines({"x", "y", "z"})},
        PageCase{"NestedBlocksWriteNoEmptyLine", true,
                 {"<main><section><div>a</div></section></main>b"},
                 Lines({"a", "b"})},
        // Tags dropped, content kept: known tags even inside a line.
        PageCase{"TagOnlyKeepsContent", true,
                 {"<html>a <mark>b</mark> <q>c</q> d"}, Lines({"a b c d"})},
        // Elements dropped with their content.
        PageCase{"StyleOverLines", true,
                 {"<html>a<style>", "p { x: y }", "</style>b"},
                 Lines({"ab"})},
        // The blank after the element opens a run where the line ends in
        // a blank already: it collapses.
        PageCase{"BlanksAroundDroppedElementCollapse", true,
                 {"<html>a <style>x</style> b"}, Lines({"a b"})},
        PageCase{"TagsInsideDroppedContentIgnored", true,
                 {"<html>a<template><p>x<br></p></template>b"},
                 Lines({"ab"})},
        PageCase{"PreLinesInsideDroppedContent", true,
                 {"<pre>a<svg>", "", "x", "</svg>b", "</pre>"},
                 Lines({"", "ab"})},
        PageCase{"SvgNestedAndSelfClosed", true,
                 {"<html>a<svg><svg/><svg>b</svg>c</svg>d"}, Lines({"ad"})},
        PageCase{"SelfClosedSvgDropsNothing", true,
                 {"<html>a<svg width=\"1\"/>b"}, Lines({"ab"})},
        PageCase{"SelfClosedStyleStillOpens", true,
                 {"<html>a<style/>b</style>c"}, Lines({"ac"})},
        PageCase{"StyleInScriptIsScriptText", true,
                 {"<html>a<script>", "s='<style>'", "</script>b"},
                 Lines({"b"})},
        PageCase{"EndTagWithoutStartIgnored", true,
                 {"<html>a</style>b"}, Lines({"ab"})},
        // The self-closing mark.
        PageCase{"BreaksSelfClosing", true, {"<html>a<br/>b<br />c"},
                 Lines({"a", "b", "c"})},
        PageCase{"RuleSelfClosing", true, {"<hr/>"},
                 Lines({std::string(80, '-')})},
        PageCase{"QuotedAddressBeforeMark", true,
                 {"<html><a href=\"/x\"/>l</a>"}, Lines({" [/x] l"})},
        PageCase{"UnquotedAddressKeepsItsSlash", true,
                 {"<html><a href=/x/>l</a>"}, Lines({" [/x/] l"})},
        // Without /HTML5 nothing of this happens.
        PageCase{"WithoutOptionAsBefore", false,
                 {"<html>a<div>b</div><style>c</style><mark>d<br/>e"},
                 Lines({"abcd<br/>e"})}),
    [](const ::testing::TestParamInfo<PageCase>& info) {
      return std::string(info.param.name);
    });

// ---------------------------------------------------------------------------
// A block tag inside a table cell ends the cell's line once.

struct CellCase {
  const char* name;
  std::string cellBefore;
  std::string cellAfter;
};

class Html5BlockInCell : public RenderCoreTest,
                         public ::testing::WithParamInterface<CellCase> {};

TEST_P(Html5BlockInCell, EndsCellLine) {
  Settings().Html5 = true;
  RenderState().InTable = true;
  RenderState().InTableCell = true;
  RenderState().LineBuffer = GetParam().cellBefore;
  HandleTag("<DIV>");
  EXPECT_EQ(GetParam().cellAfter, RenderState().LineBuffer);
  RenderState().LineBuffer = GetParam().cellBefore;
  HandleTag("</div>");
  EXPECT_EQ(GetParam().cellAfter, RenderState().LineBuffer);
  EXPECT_EQ("", Output());
}

INSTANTIATE_TEST_SUITE_P(
    Cells, Html5BlockInCell,
    ::testing::Values(CellCase{"Empty", "", ""},
                      CellCase{"Blanks", "  ", "  "},
                      CellCase{"Text", "a", "a\x01"},
                      CellCase{"TextAndBlank", "a ", "a \x01"},
                      CellCase{"LineAlreadyEnded", "a\x01", "a\x01"},
                      CellCase{"BlanksAfterLineEnd", "a\x01 ", "a\x01 "},
                      CellCase{"SecondLine", "a\x01" "b", "a\x01" "b\x01"},
                      CellCase{"AfterRule", "a\x01\x02\x01", "a\x01\x02\x01"}),
    [](const ::testing::TestParamInfo<CellCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
