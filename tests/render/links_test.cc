// Links, images and image maps in every mode, with the site-notes block
// where notes are recorded.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/links_harness.h"

namespace {

// One row of the table: the three modes and AltOnly go into Settings before the run, Prepare runs
// after RunSteps has reset the rendering state, and Steps are fed in order, a step starting with
// "<" as a tag and any other as text. Expected is the whole output file, CRLF line ends and any
// site-notes block included.
struct LinkCase {
  const char* Name;
  int LinkMode;
  int ImageMode;
  int MapMode;
  // The rows show its effect: under a negated image mode an image without alt shows nothing, under
  // plain ModeSite the flag changes nothing, and in a map the areas without alt are dropped.
  bool AltOnly;
  void (*Prepare)();                // state changes after the reset
  std::vector<std::string> Steps;
  std::string Expected;
};

// Must run as Prepare rather than before RunSteps, since RunSteps resets the rendering state and
// would clear BaseHref; the anchor rows then show name or id behind "docs/".
void UseDocsBase() { RenderState().BaseHref = "docs/"; }

// Separator and heading that FinishSiteNotes writes after the last line once a note was recorded;
// each note follows as "  [n] text\r\n", numbered in the order the notes were taken, links and
// images sharing one count.
const char* const kBlock = "\r\n----------\r\n\r\nSite notes:\r\n";

// The address has a directory part, so the site modes show only "page.htm" while the full-site
// modes show "dir/page.htm".
const std::string kLink = "<a href=\"dir/page.htm\">";
// The image pair differs only in the alt attribute, which lets each alt mode be checked with and
// without alt.
const std::string kImageAlt = "<img src=\"a/b.gif\" alt=\"Logo\">";
const std::string kImage = "<img src=\"a/b.gif\">";
// Only the first area has alt, so alt modes show "X" for it and fall back to "y.htm" for the
// second, and AltOnly drops the second area.
const std::vector<std::string> kMap = {
    "Text", "<map name=m>", "<area href=\"a/x.htm\" alt=\"X\">",
    "<area href=\"b/y.htm\">", "</map>", "After"};

// Short name keeps the rows readable.
constexpr int N = ModeNone;

// A negated mode, such as -ModeSite, is the alt form of that mode: the image's alt text is shown
// or noted where there is one, and otherwise what the plain mode shows. For example, -ModeSite
// turns kImageAlt into " [Logo] " and kImage into " [b.gif] ".
const LinkCase kCases[] = {
    // Links.
    {"LinkNoneKeepsText", N, N, N, false, nullptr,
     {"See", kLink, "text", "</a>", " now"}, "Seetext now\r\n"},
    {"LinkSymbol", ModeSymbol, N, N, false, nullptr,
     {"See ", kLink, "text", "</a>", " now"}, "See (link)text now\r\n"},
    {"LinkSiteShowsLastPart", ModeSite, N, N, false, nullptr,
     {"See", kLink, "text", "</a>", " now"}, "See [page.htm] text now\r\n"},
    {"LinkFullSiteShowsWholeAddress", ModeFullSite, N, N, false, nullptr,
     {"See", kLink, "text", "</a>", " now"},
     "See [dir/page.htm] text now\r\n"},
    {"LinkFullSiteNotesTwoLinks", ModeFullSiteNote, N, N, false, nullptr,
     {"See ", kLink, "one", "</a>", "and ", "<a href=\"b.htm\">", "two",
      "</a>"},
     std::string("See one [1] and two [2]\r\n") + kBlock +
         "  [1] dir/page.htm\r\n  [2] b.htm\r\n"},
    {"LinkSiteNoteKeepsLastPart", ModeSiteNote, N, N, false, nullptr,
     {"See ", kLink, "one", "</a>"},
     std::string("See one [1]\r\n") + kBlock + "  [1] page.htm\r\n"},
    {"LinkWithoutAddressShowsSymbol", ModeSite, N, N, false, nullptr,
     {"See", "<a class=x>", "text", "</a>"}, "See(link)text\r\n"},
    {"LinkWithoutAddressInNoteModeRecordsNothing", ModeFullSiteNote, N, N,
     false, nullptr, {"See", "<a class=x>", "text", "</a>"},
     "See(link)text\r\n"},
    // A new link start forgets the last link's note: the end of a link
    // without an address shows no number.
    {"LinkWithoutAddressAfterNoteShowsNoNumber", ModeSiteNote, N, N, false,
     nullptr,
     {"See ", kLink, "one", "</a>", "and ", "<a class=x>", "two", "</a>"},
     std::string("See one [1] and (link)two\r\n") + kBlock +
         "  [1] page.htm\r\n"},
    {"LinkWithoutAddressNoneShowsNothing", N, N, N, false, nullptr,
     {"See", "<a class=x>", "text", "</a>"}, "Seetext\r\n"},
    {"AnchorNameGetsBase", ModeSite, N, N, false, UseDocsBase,
     {"See", "<a name=\"top\">", "here"}, "See [docs/top] here\r\n"},
    {"AnchorIdBeforeName", ModeFullSite, N, N, false, UseDocsBase,
     {"See", "<a id=\"i1\" name=\"n1\">", "here"}, "See [docs/i1] here\r\n"},
    {"ShownAddressIsDecoded", ModeSite, N, N, false, nullptr,
     {"See", "<a href=\"a&amp;b.htm\">", "x"}, "See [a&b.htm] x\r\n"},
    {"NoteTextIsNotDecoded", ModeFullSiteNote, N, N, false, nullptr,
     {"<a href=\"a&amp;b.htm\">", "x", "</a>"},
     std::string("x [1]\r\n") + kBlock + "  [1] a&amp;b.htm\r\n"},
    {"EveryLinkEndRepeatsTheNumber", ModeFullSiteNote, N, N, false, nullptr,
     {"<a href=\"x.htm\">", "a", "</a>", "b", "</a>"},
     std::string("a [1] b [1]\r\n") + kBlock + "  [1] x.htm\r\n"},
    {"LinkEndShowsImageNoteInsideLink", ModeFullSiteNote, ModeFullSiteNote,
     N, false, nullptr,
     {"Go", "<a href=\"x.htm\">", "<img src=\"p.gif\">", "</a>"},
     std::string("Go [2]  [2]\r\n") + kBlock +
         "  [1] x.htm\r\n  [2] p.gif\r\n"},

    // Images.
    {"ImageNone", N, N, N, false, nullptr, {"A", kImageAlt, "B"}, "AB\r\n"},
    {"ImageSymbolWithoutBrackets", N, ModeSymbol, N, false, nullptr,
     {"A", kImageAlt, "B"}, "A(image)B\r\n"},
    {"ImageAltSymbolShowsAlt", N, ModeAltSymbol, N, false, nullptr,
     {"A", kImageAlt, "B"}, "A [Logo] B\r\n"},
    {"ImageAltSymbolWithoutAltShowsSymbol", N, ModeAltSymbol, N, false,
     nullptr, {"A", kImage, "B"}, "A [(image)] B\r\n"},
    {"ImageAltSiteShowsAlt", N, -ModeSite, N, false, nullptr,
     {"A", kImageAlt, "B"}, "A [Logo] B\r\n"},
    {"ImageAltSiteWithoutAltShowsLastPart", N, -ModeSite, N, false, nullptr,
     {"A", kImage, "B"}, "A [b.gif] B\r\n"},
    {"ImageAltSiteAltOnlyWithoutAltShowsNothing", N, -ModeSite, N, true,
     nullptr, {"A", kImage, "B"}, "AB\r\n"},
    {"ImageSiteIgnoresAlt", N, ModeSite, N, false, nullptr,
     {"A", kImageAlt, "B"}, "A [b.gif] B\r\n"},
    {"ImageSiteIgnoresAltOnly", N, ModeSite, N, true, nullptr,
     {"A", kImage, "B"}, "A [b.gif] B\r\n"},
    {"ImageFullSite", N, ModeFullSite, N, false, nullptr, {"A", kImage, "B"},
     "A [a/b.gif] B\r\n"},
    {"ImageAltFullSiteWithoutAlt", N, -ModeFullSite, N, false, nullptr,
     {"A", kImage, "B"}, "A [a/b.gif] B\r\n"},
    {"ImageFullSiteNote", N, ModeFullSiteNote, N, false, nullptr,
     {"A", kImage, "B"},
     std::string("A [1] B\r\n") + kBlock + "  [1] a/b.gif\r\n"},
    {"ImageAltFullSiteNoteRecordsAlt", N, -ModeFullSiteNote, N, false,
     nullptr, {"A", kImageAlt, "B"},
     std::string("A [1] B\r\n") + kBlock + "  [1] Logo\r\n"},
    {"ImageAltSiteNoteWithoutAlt", N, -ModeSiteNote, N, false, nullptr,
     {"A", kImage, "B"},
     std::string("A [1] B\r\n") + kBlock + "  [1] b.gif\r\n"},

    // Image maps.
    {"MapNoneLeavesNoTrace", N, N, N, false, nullptr, kMap, "TextAfter\r\n"},
    {"MapSite", N, N, ModeSite, false, nullptr, kMap,
     "Text\r\nMap: {  [x.htm]  [y.htm]  }\r\n\r\nAfter\r\n"},
    {"MapAltSite", N, N, -ModeSite, false, nullptr, kMap,
     "Text\r\nMap: {  [X]  [y.htm]  }\r\n\r\nAfter\r\n"},
    {"MapAltSiteAltOnly", N, N, -ModeSite, true, nullptr, kMap,
     "Text\r\nMap: {  [X]  }\r\n\r\nAfter\r\n"},
    {"MapFullSite", N, N, ModeFullSite, false, nullptr, kMap,
     "Text\r\nMap: {  [a/x.htm]  [b/y.htm]  }\r\n\r\nAfter\r\n"},
    {"MapFullSiteNote", N, N, ModeFullSiteNote, false, nullptr, kMap,
     std::string("Text\r\nMap: {  [1]  [2]  }\r\n\r\nAfter\r\n") + kBlock +
         "  [1] a/x.htm\r\n  [2] b/y.htm\r\n"},
    {"MapSymbolModeShowsNoAreas", N, N, ModeSymbol, false, nullptr, kMap,
     "Text\r\nMap: {  }\r\n\r\nAfter\r\n"},
};

// Settings, the entity table and the rendering state are globals, so each case must leave them at
// their defaults.
class LinkTest : public ::testing::TestWithParam<LinkCase> {
 protected:
  // Without this a case's modes, AltOnly or notes file would carry into the next case.
  void TearDown() override { RestoreDefaults(); }
};

TEST_P(LinkTest, WritesExpectedText) {
  const LinkCase& c = GetParam();
  // UseModes starts from default settings and derives the note flags, so AltOnly is set only after
  // it, or the defaults would overwrite it.
  UseModes(c.LinkMode, c.ImageMode, c.MapMode);
  Settings().AltOnly = c.AltOnly;
  // The built-in entities let "&amp;" in a shown address decode to "&", as ShownAddressIsDecoded
  // expects.
  UseBuiltInEntities();
  // RunSteps opens the notes file only when a note mode is on, so rows without notes write no
  // block.
  EXPECT_EQ(c.Expected, RunSteps(c.Steps, c.Prepare));
}

// Each case's Name becomes the test name, so names must stay unique and use only letters, digits
// and underscores, as googletest requires.
INSTANTIATE_TEST_SUITE_P(Modes, LinkTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                           return std::string(info.param.Name);
                         });

}  // namespace
