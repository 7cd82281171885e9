// The filter loader and the lookup loader, on lookup files written to a
// private directory.
#include <cstdint>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "config/config.h"
#include "diag/console_capture.h"
#include "files/files.h"
#include "platform/platform.h"
#include "render/entity_table.h"
#include "render/links_harness.h"
#include "render/render.h"

namespace {

// Fixed clock reading installed in SetUp, so every progress line starts with "12:34:56: " and can
// be compared as an exact string.
const ClockReading kClock = {2026, 12, 12, 12, 34, 56, 0};

// The second line of the report both loaders print for a line with no "=", following the "ERROR in
// <line>" line.
const char* const kMissingAssignment =
    "Missing assignment statement in character lookup table:  inchar = "
    "outstr\n";

// Each test starts from default settings, computed derived settings and the built-in entity table.
// TearDown puts back the real clock, the built-in entities, an identity filter table and the
// defaults, so no test sees what an earlier one loaded.
class LookupLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetTestClock(&kClock);
    SetDefaultSettings();
    ComputeDerivedSettings();
    UseBuiltInEntities();
  }
  void TearDown() override {
    SetTestClock(nullptr);
    UseBuiltInEntities();
    // Filter tests overwrite entries of the filter table, so it is reset to the identity mapping
    // here.
    FilterTable() = Identity();
    SetDefaultSettings();
  }

  // Writes a lookup file; returns its name.
  std::string Write(const std::string& name, const std::string& contents) {
    const std::string path = dir_.File(name);
    // Binary mode writes each "\n" as given, so the loaders see exactly the bytes in the test
    // string.
    std::ofstream out(path, std::ios::binary);
    out << contents;
    // The returned value is the full path inside the scratch directory, which the tests also
    // compare against the progress text.
    return path;
  }

  // Runs LoadLookupTable; *console receives what it printed.
  bool Lookup(const std::string& file, std::string* console) {
    // The capture is opened before the load and finished after it, so the returned text holds
    // everything the loader printed, including the progress line.
    ConsoleCapture capture;
    const bool ok = LoadLookupTable(file);
    *console = capture.Finish();
    return ok;
  }

  // LoadFilters reads the lines before any section header and the lines of the section named here;
  // the FilterLinesInsideTheSection test shows the header matches in any letter case.
  bool Filters(const std::string& file, std::string* console) {
    ConsoleCapture capture;
    const bool ok = LoadFilters(file, "[KALMOTEX]");
    *console = capture.Finish();
    return ok;
  }

  // Maps each of the 256 byte values to itself: the filter table with no filters, and the base
  // that expected tables are edited from.
  static std::string Identity() {
    std::string table(256, '\0');
    for (int n = 0; n < 256; ++n) table[n] = static_cast<char>(n);
    return table;
  }

  // The filter loader reports the completed name from EXTFSPEC (here with an empty default), while
  // the lookup loader reports the name as given; the status is not checked.
  static std::string Completed(const std::string& name) {
    std::string full;
    int16_t status = 0;
    EXTFSPEC(name, "", &full, &status);
    return full;
  }

  // "(none)" is kept when FindEntity leaves the replacement untouched, and the tests read it as
  // the name having no entry.
  static std::string Entity(const std::string& name) {
    std::string replacement = "(none)";
    FindEntity(name, &replacement);
    return replacement;
  }

  // Holds every file the test writes, for the lifetime of the fixture.
  ScratchDir dir_;
};

// ---------------------------------------------------------------------------
// Filter lines.

TEST_F(LookupLoaderTest, FilterLinesInsideTheSection) {
  const std::string file = Write(
      "F.INI",
      "; comment\n"
      "  \\128 = C  \n"
      "/WIDTH=60\n"
      "&H41 = x\n"
      "<B> = *\n"
      "x = y\n"
      "\\067 = Q  ; cut here\n"
      "[OTHER]\n"
      "\\065 = Z\n"
      "[kalmotex]\n"
      "\\066=Y /* cut here\n"
      "\\067 = R\n");
  std::string console;
  ASSERT_TRUE(Filters(file, &console));
  // The count is five because the second \067 line is counted although it replaces the first.
  EXPECT_EQ("12:34:56: Reading " + Completed(file) + "... 5 filters\n",
            console);
  // Only the four bytes the file names differ from the identity table; 'A' stays 'A', since the
  // "&H41" line and the [OTHER] line are both passed over.
  std::string expected = Identity();
  expected[128] = 'C';
  expected['x'] = 'y';
  expected['B'] = 'Y';
  expected['C'] = 'R';
  EXPECT_EQ(expected, FilterTable());
}

// One bad file: the test name, the file contents, and the console text expected right after
// "Reading <name>...".
struct LoaderErrorCase {
  const char* Name;
  std::string Contents;
  std::string Message;  // after the progress text
};

// A bad line fails the whole load even after a good one. The left side is measured after decoding,
// so "\065\066" fails as the two characters "AB" and the error shows the decoded text. A right
// side of NONE is refused with the same message as a left side that is too long.
const LoaderErrorCase kFilterErrors[] = {
    {"NoAssignment", "\\065 = A\nabc\n",
     std::string("ERROR in abc\n") + kMissingAssignment},
    {"LeftSideTooLong", "ab = c\n",
     "ERROR in ab\nBoth character lookup characters must be one character "
     "in length only.\n"},
    {"DecodedLeftSideShown", "\\065\\066 = c\n",
     "ERROR in AB\nBoth character lookup characters must be one character "
     "in length only.\n"},
    {"RightSideEmpty", "a = NONE\n",
     "ERROR in a\nBoth character lookup characters must be one character "
     "in length only.\n"},
};

class FilterErrorTest : public LookupLoaderTest,
                        public ::testing::WithParamInterface<LoaderErrorCase> {
};

TEST_P(FilterErrorTest, ReportsAndFails) {
  const std::string file = Write("F.INI", GetParam().Contents);
  std::string console;
  // A failed load returns false and prints its error right after "..." with no count.
  EXPECT_FALSE(Filters(file, &console));
  EXPECT_EQ("12:34:56: Reading " + Completed(file) + "..." + GetParam().Message,
            console);
}

INSTANTIATE_TEST_SUITE_P(Lines, FilterErrorTest,
                         ::testing::ValuesIn(kFilterErrors),
                         [](const auto& info) {
                           return std::string(info.param.Name);
                         });

// No file is written. Only the message with the completed name is printed, without a progress
// line.
TEST_F(LookupLoaderTest, MissingFilterFile) {
  const std::string file = dir_.File("NONE.INI");
  std::string console;
  EXPECT_FALSE(Filters(file, &console));
  EXPECT_EQ("Could not find filter file: " + Completed(file) + "\n", console);
}

// ---------------------------------------------------------------------------
// Lookup lines.

TEST_F(LookupLoaderTest, LookupLinesOfEveryKind) {
  const std::string file = Write(
      "L.INI",
      "; comment\n"
      "\\128 = C\n"
      "/WIDTH=60\n"
      "&nbsp; = \\032\n"
      "&copy; = _(c)__x_\n"
      "<A> = [L]\n"
      "<img> = [I]\n"
      "<B> = *\n"
      "</b> = *\n"
      "<INPUT> = 20<+@>\n"
      "&trade; = (tm)  ; trailing comment\n"
      "&reg; = (r) /* note */\n"
      "[OTHER]\n"
      "&lt; = LT\n"
      "[KALMOTEX]\n"
      "&gt; = GT\n");
  std::string console;
  ASSERT_TRUE(Lookup(file, &console));
  // The lookup loader prints the file name as given, followed by the code page as " /CP1".
  EXPECT_EQ("12:34:56: Reading " + file + " /CP1... 10 entity lookups\n",
            console);
  // A successful load records the file it read as the init file.
  EXPECT_EQ(file, Settings().InitFile);
  // The loaded table replaces the built-in one, so it holds only the five "&" lines and &lt; has
  // no entry.
  EXPECT_EQ(5, EntityCount());
  EXPECT_EQ(" ", Entity("&nbsp;"));
  EXPECT_EQ("(c)", Entity("&copy;"));
  EXPECT_EQ("(tm)", Entity("&trade;"));
  EXPECT_EQ("(r)", Entity("&reg;"));
  EXPECT_EQ("GT", Entity("&gt;"));
  EXPECT_EQ("(none)", Entity("&lt;"));
  EXPECT_EQ("[L]", Settings().LinkSymbol);
  EXPECT_EQ("[I]", Settings().ImageSymbol);
  EXPECT_EQ("*", Settings().TagTexts[TagTextIndex("<B>")]);
  EXPECT_EQ("*", Settings().TagTexts[TagTextIndex("</B>")]);
  // A tag the file does not set keeps an empty text.
  EXPECT_EQ("", Settings().TagTexts[TagTextIndex("<I>")]);
  // The leading width 20 is stored as the single byte 0x14 ahead of the rest of the template.
  EXPECT_EQ("\x14<+@>", Settings().InputTemplate);
}

// Tag lines count as lookups, so the count is not zero and the built-in table is not loaded in
// their place. The entity table stays empty and &lt; passes through DecodeEntities unchanged.
TEST_F(LookupLoaderTest, TagLinesOnlyLeaveTheEntityTableEmpty) {
  const std::string file = Write("T.INI", "<B> = *\n</B> = *\n");
  std::string console;
  ASSERT_TRUE(Lookup(file, &console));
  EXPECT_EQ("12:34:56: Reading " + file + " /CP1... 2 entity lookups\n",
            console);
  EXPECT_EQ(0, EntityCount());
  EXPECT_EQ("&lt;", DecodeEntities("&lt;"));
}

// A file whose every line is passed over gives zero lookups, which brings in the built-in table:
// &lt; decodes and the table holds five entries.
TEST_F(LookupLoaderTest, NoLookupLinesUsesBuiltInTable) {
  const std::string file = Write("O.INI", "/WIDTH=60\n\\128 = C\n");
  std::string console;
  ASSERT_TRUE(Lookup(file, &console));
  EXPECT_EQ("12:34:56: Reading " + file +
                " /CP1... 0 entity lookups\n"
                "12:34:56: Using system-defined default entity lookup table\n",
            console);
  EXPECT_EQ("<", Entity("&lt;"));
  EXPECT_EQ(5, EntityCount());
}

// With no file name and no init file, nothing is read, only the fallback line is printed. The
// table is cleared first so that decoding &lt; shows the built-in table was loaded again.
TEST_F(LookupLoaderTest, NoInitFileUsesBuiltInTable) {
  Settings().InitFile = "";
  ClearEntities();
  std::string console;
  ASSERT_TRUE(Lookup("", &console));
  EXPECT_EQ("12:34:56: Using system-defined default entity lookup table\n",
            console);
  EXPECT_EQ("a < b", DecodeEntities("a &lt; b"));
}

// An empty name makes the loader read the init file instead, and report that file's name.
TEST_F(LookupLoaderTest, InitFileReadWhenNoLookupFileGiven) {
  Settings().InitFile = Write("K.INI", "&lt; = LT\n");
  std::string console;
  ASSERT_TRUE(Lookup("", &console));
  EXPECT_EQ("12:34:56: Reading " + Settings().InitFile +
                " /CP1... 1 entity lookups\n",
            console);
  EXPECT_EQ("LT", Entity("&lt;"));
}

// The unset marker makes the load fail without printing anything.
TEST_F(LookupLoaderTest, UnsetMarkerRefusedSilently) {
  std::string console;
  EXPECT_FALSE(Lookup(UnsetMarker, &console));
  EXPECT_EQ("", console);
}

// The message uses the name as given, not a completed name, and no progress line comes before it.
TEST_F(LookupLoaderTest, MissingLookupFile) {
  const std::string file = dir_.File("NONE.LKP");
  std::string console;
  EXPECT_FALSE(Lookup(file, &console));
  EXPECT_EQ("Could not find alternative lookup file: " + file + "\n",
            console);
}

// The second H1 line replaces "==". The empty value and the value "none" leave "##" in place, and
// "<A> =" leaves the link symbol empty.
TEST_F(LookupLoaderTest, LaterTagTextWinsEmptyChangesNothing) {
  const std::string file =
      Write("T.INI", "<H1> = ==\n<H1> = ##\n<H1> =\n<H1> = none\n<A> =\n");
  std::string console;
  ASSERT_TRUE(Lookup(file, &console));
  EXPECT_EQ("##", Settings().TagTexts[TagTextIndex("<H1>")]);
  EXPECT_EQ("", Settings().LinkSymbol);
}

// An "&" line needs both "=" and a ";" after the name, so the "&H80" form that filter lines accept
// is refused here, as is a tag line without ">". A tag outside the allowed set prints its own
// message without an "ERROR in" line, even after a valid line.
const LoaderErrorCase kLookupErrors[] = {
    {"NoAssignment", "&x;\n",
     std::string("ERROR in &x;\n") + kMissingAssignment},
    {"NoSemicolon", "&x = y\n",
     "ERROR in &x = y\nInvalid lookup; must be \"&code; = whatever\"\n"},
    {"HexLeftSideIsAnEntityLine", "&H80 = C\n",
     "ERROR in &H80 = C\nInvalid lookup; must be \"&code; = whatever\"\n"},
    {"TagWithoutClosingBracket", "<B = x\n",
     "ERROR in <B = x\nInvalid lookup; must be \"&code; = whatever\"\n"},
    {"UnexpectedTag", "&lt; = <\n<P> = x\n",
     "Unexpected <..> translation.  Only allow settings for the following:\n"
     "  <A>, <IMG>, <INPUT> and the <B>,<U>,<I>,<EM>,<TITLE>,<Hx> "
     "pairings.\n"},
};

class LookupErrorTest : public LookupLoaderTest,
                        public ::testing::WithParamInterface<LoaderErrorCase> {
};

TEST_P(LookupErrorTest, ReportsAndFails) {
  const std::string file = Write("E.INI", GetParam().Contents);
  std::string console;
  EXPECT_FALSE(Lookup(file, &console));
  EXPECT_EQ("12:34:56: Reading " + file + " /CP1..." + GetParam().Message,
            console);
}

INSTANTIATE_TEST_SUITE_P(Lines, LookupErrorTest,
                         ::testing::ValuesIn(kLookupErrors),
                         [](const auto& info) {
                           return std::string(info.param.Name);
                         });

// ---------------------------------------------------------------------------
// Code-page alternatives and the input template.

struct ValueCase {
  const char* Name;
  int CodePage;
  std::string Line;      // the lookup line
  // For AlternativeTest and Utf8AlternativeTest this is the replacement of "&x;"; for
  // InputTemplateTest it is the whole template.
  std::string Expected;  // replacement of "&x;", or the input template
};

// A value that both starts and ends with "_" is split into fields, and code page n picks field n,
// stepping back to earlier fields while the picked one is empty. For "_(c)__x_" the fields are
// "(c)", "" and "x": CP1 gives "(c)", CP2 finds its field empty and gives "(c)", and CP3 gives
// "x". All-empty fields, "__" and a value not ending in "_" are kept as written.
const ValueCase kAlternatives[] = {
    {"Cp1FirstField", 1, "&x; = _(c)__x_", "(c)"},
    {"Cp2EmptyFallsBackToCp1", 2, "&x; = _(c)__x_", "(c)"},
    {"Cp3ThirdField", 3, "&x; = _(c)__x_", "x"},
    {"Cp3EmptyFallsBackToCp2", 3, "&x; = _a_b__", "b"},
    {"AllEmptyStaysAsWritten", 2, "&x; = ___", "___"},
    {"TwoCharactersAreNoAlternatives", 1, "&x; = __", "__"},
    {"NotEndingWithUnderscore", 2, "&x; = _a_b", "_a_b"},
    {"BlankAsDecimalCode", 1, "&x; = \\032", " "},
    {"LongerThanName", 1, "&x; = a longer text", "a longer text"},
};

class AlternativeTest : public LookupLoaderTest,
                        public ::testing::WithParamInterface<ValueCase> {};

TEST_P(AlternativeTest, ChoosesReplacement) {
  // The code page is set before the file is loaded, and the loader applies it as each line is
  // read.
  Settings().CodePage = GetParam().CodePage;
  std::string console;
  ASSERT_TRUE(Lookup(Write("C.INI", GetParam().Line + "\n"), &console));
  EXPECT_EQ(GetParam().Expected, Entity("&x;"));
}

INSTANTIATE_TEST_SUITE_P(CodePages, AlternativeTest,
                         ::testing::ValuesIn(kAlternatives),
                         [](const auto& info) {
                           return std::string(info.param.Name);
                         });

// A leading number is the width, stored in one byte ahead of the text: 20 becomes 0x14, and 300 is
// clamped to 255. A missing number or 0 gives 5, with the "0" kept in the text. 12.6 rounds to 13
// (0x0d) while ".6" stays in the text, and "7" alone gives just 0x07.
const ValueCase kTemplates[] = {
    {"WidthAndTemplate", 1, "<INPUT> = 20<+@>", "\x14<+@>"},
    {"NoNumberGivesWidthFive", 1, "<input> = <+@>", "\x05<+@>"},
    {"ZeroGivesWidthFiveAndKeepsText", 1, "<INPUT> = 0<@>", "\x05" "0<@>"},
    {"WidthAbove255Clamped", 1, "<INPUT> = 300[+]", "\xff[+]"},
    {"WidthOnly", 1, "<INPUT> = 7", "\x07"},
    {"FractionRounded", 1, "<INPUT> = 12.6<+>", "\x0d.6<+>"},
};

// Under /UTF8 the fourth alternative, whatever the code page; a line
// without one names nothing, so a later line or the HTML5 list answers.
const ValueCase kUtf8Alternatives[] = {
    {"FourthAlternative", 1, "&x; = _(c)_\\184_\\169_\xC2\xA9_", "\xC2\xA9"},
    {"FourthAsDecimalCodes", 1, "&x; = _a_b_c_\\226\\130\\172_",
     "\xE2\x82\xAC"},
    {"CodePageIgnored", 3, "&x; = _a_b_c_d_", "d"},
    {"FourthMissingPassesOver", 1, "&x; = _a_b_c_", "(none)"},
    {"FourthEmptyPassesOver", 3, "&x; = _a_b_c__", "(none)"},
    {"PassedOverLetsLaterLineAnswer", 1, "&x; = _a_b_c_\n&x; = _p_q_r_s_", "s"},
    {"NoAlternativesKept", 1, "&x; = plain", "plain"},
};

class Utf8AlternativeTest : public LookupLoaderTest,
                            public ::testing::WithParamInterface<ValueCase> {};

// Under /UTF8 the fourth field is taken even with code page 3, and each \NNN decimal code in it
// becomes one byte.
TEST_P(Utf8AlternativeTest, ChoosesFourth) {
  Settings().Utf8 = true;
  Settings().CodePage = GetParam().CodePage;
  std::string console;
  ASSERT_TRUE(Lookup(Write("U.INI", GetParam().Line + "\n"), &console));
  EXPECT_EQ(GetParam().Expected, Entity("&x;"));
}

INSTANTIATE_TEST_SUITE_P(Lines, Utf8AlternativeTest,
                         ::testing::ValuesIn(kUtf8Alternatives),
                         [](const auto& info) {
                           return std::string(info.param.Name);
                         });

// A passed-over line still counts as read, and the HTML5 list gives the
// text the table no longer holds.
TEST_F(LookupLoaderTest, Utf8PassedOverLineLeavesNameToHtml5List) {
  // The &eacute; line has only three fields, so it adds no entry but still counts, giving two
  // lookups. DecodeEntities then takes &eacute; from the HTML5 list and &lt; from the loaded
  // table.
  Settings().Utf8 = true;
  std::string console;
  const std::string file =
      Write("H.INI", "&eacute; = _e_\\130_\\233_\n&lt; = <\n");
  ASSERT_TRUE(Lookup(file, &console));
  EXPECT_EQ("12:34:56: Reading " + file + " /CP1... 2 entity lookups\n",
            console);
  EXPECT_EQ("(none)", Entity("&eacute;"));
  EXPECT_EQ("\xC3\xA9 <", DecodeEntities("&eacute; &lt;"));
}

class InputTemplateTest : public LookupLoaderTest,
                          public ::testing::WithParamInterface<ValueCase> {};

// This test uses the default code page, since the template does not depend on it.
TEST_P(InputTemplateTest, SetsTemplate) {
  std::string console;
  ASSERT_TRUE(Lookup(Write("I.INI", GetParam().Line + "\n"), &console));
  EXPECT_EQ(GetParam().Expected, Settings().InputTemplate);
}

INSTANTIATE_TEST_SUITE_P(Widths, InputTemplateTest,
                         ::testing::ValuesIn(kTemplates),
                         [](const auto& info) {
                           return std::string(info.param.Name);
                         });

}  // namespace
