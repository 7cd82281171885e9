/*
 * Tests the two steps that turn option text into settings: SplitOptionWords, which fills a vector
 * of OptionSlots word slots, and ApplyOptionWords, which sets fields of the shared Settings()
 * record and prints a message when it refuses a word. Every case is turned into a one-line view
 * string so a row states its whole outcome. ApplyView resets the settings, captures printed text
 * through a ConsoleText object and lists only fields that differ from a default-constructed
 * SettingsRecord.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config.h"
#include "config/console_text.h"

namespace {

// ---------------------------------------------------------------------------
// Splitting into word slots.  Shown as "slot:word" for every filled slot,
// then "rest=" and slot 0 when it holds anything.

std::string SplitView(const std::string& text) {
  // The vector is passed empty and must come back with exactly OptionSlots entries: slot 0 holds
  // the text left once the slots run out, and the rows expect words in slots 1 to 25 only, so for
  // 27 words slot 0 holds "W26 W27".
  std::vector<std::string> words;
  SplitOptionWords(text, &words);
  std::string view;
  if (words.size() != static_cast<size_t>(OptionSlots)) return "bad size";
  for (int slot = 1; slot < OptionSlots; ++slot) {
    // Empty slots are skipped, so an unfilled slot and an empty word look the same.
    if (words[slot].empty()) continue;
    if (!view.empty()) view += ' ';
    view += std::to_string(slot) + ":" + words[slot];
  }
  if (!words[0].empty()) view += " rest=" + words[0];
  return view;
}

// "W1 W2 ... Wn".
std::string NumberedWords(int count) {
  // For 3 this gives "W1 W2 W3".
  std::string text;
  for (int n = 1; n <= count; ++n) {
    if (n > 1) text += ' ';
    text += "W" + std::to_string(n);
  }
  return text;
}

std::string NumberedView(int count) {
  // For 3 this gives "1:W1 2:W2 3:W3", the view expected for NumberedWords(3).
  std::string view;
  for (int n = 1; n <= count; ++n) {
    if (n > 1) view += ' ';
    view += std::to_string(n) + ":W" + std::to_string(n);
  }
  return view;
}

struct SplitCase {
  const char* name;
  // A std::string because some rows build it with NumberedWords.
  std::string text;
  std::string view;
};

class SplitOptionWordsTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitOptionWordsTest, Splits) {
  EXPECT_EQ(GetParam().view, SplitView(GetParam().text));
}

// Split rules fixed by the rows: runs of blanks separate words; "(" and ")" are words of their own
// even without blanks, and a ")" without "(" is still kept. Double quotes and apostrophes group
// text into one word without the quotes, and the character right after the closing quote is used
// up as a separator, so "\"AB\"CD" gives AB and D; an unclosed quote is an ordinary character. A
// "(" in slot 25 pushes the rest to slot 0, while a ")" that would need slot 26 is dropped.
const SplitCase kSplitCases[] = {
    {"TwoWords", "/WIDTH=60 A.HTM", "1:/WIDTH=60 2:A.HTM"},
    {"RunsOfBlanks", "   A    B  ", "1:A 2:B"},
    {"Empty", "", ""},
    {"OnlyBlanks", "    ", ""},
    // Lists.
    {"ListWithoutBlanks", "(A.HTM B.HTM)", "1:( 2:A.HTM 3:B.HTM 4:)"},
    {"ListWithBlanks", "( A B )", "1:( 2:A 3:B 4:)"},
    {"TwoClosers", "(A B))", "1:( 2:A 3:B 4:) 5:)"},
    {"LoneCloserStays", ")", "1:)"},
    {"NestedOpeners", "((A", "1:( 2:( 3:A"},
    // Quotes.
    {"DoubleQuotes", "/RULE \"* *\" X", "1:/RULE 2:* * 3:X"},
    {"Apostrophes", "'A B' C", "1:A B 2:C"},
    {"UnclosedQuoteIsOrdinary", "\"A B", "1:\"A 2:B"},
    {"QuotedCloserStays", "\"A)\" B", "1:A) 2:B"},
    {"CharacterAfterQuoteIsSeparator", "\"AB\"CD", "1:AB 2:D"},
    // Slot limits.
    {"TwentyFiveWords", NumberedWords(25), NumberedView(25)},
    {"LeftoverGoesToSlotZero", NumberedWords(27),
     NumberedView(25) + " rest=W26 W27"},
    {"OpenerInLastSlot", NumberedWords(24) + " (A B",
     NumberedView(24) + " 25:( rest=A B"},
    {"CloserBeyondLastSlotDropped", NumberedWords(24) + " A)",
     NumberedView(24) + " 25:A"},
};

INSTANTIATE_TEST_SUITE_P(
    Table, SplitOptionWordsTest, testing::ValuesIn(kSplitCases),
    [](const testing::TestParamInfo<SplitCase>& info) {
      return std::string(info.param.name);
    });

// ---------------------------------------------------------------------------
// Applying words.  The view lists every field that differs from its default
// as "Field=value" (UnsetMarker shown as <unset>), then "fails" when the
// words were refused, then the console text in brackets when there was any.

std::string Text(const std::string& value) {
  // UnsetMarker is a single NUL character, so it is shown as <unset> to keep the view printable.
  return value == UnsetMarker ? "<unset>" : value;
}

void AddString(const char* field, const std::string& value,
               const std::string& standard, std::string* view) {
  // Fields equal to the default are left out; a blank separates entries but never precedes the
  // first.
  if (value == standard) return;
  *view += std::string(view->empty() ? "" : " ") + field + "=" + Text(value);
}

// Bool fields convert to 0 or 1 here, so a switch shows as Force=1.
void AddNumber(const char* field, int value, int standard, std::string* view) {
  if (value == standard) return;
  *view += std::string(view->empty() ? "" : " ") + field + "=" +
           std::to_string(value);
}

std::string ChangedFields() {
  // Rows such as LinkOff expect an empty view, which holds only if SetDefaultSettings leaves every
  // field listed below equal to this default-constructed record.
  const SettingsRecord standard;
  const SettingsRecord& s = Settings();
  std::string view;
  // Entries appear in the order of these calls, so Width comes before RuleString in a view; fields
  // not listed, such as InitFile and PageWidth, never show.
  AddString("InputSpec", s.InputSpec, standard.InputSpec, &view);
  AddString("OutputSpec", s.OutputSpec, standard.OutputSpec, &view);
  AddString("InputPath", s.InputPath, standard.InputPath, &view);
  AddString("OutputExtension", s.OutputExtension, standard.OutputExtension,
            &view);
  AddString("CopyPath", s.CopyPath, standard.CopyPath, &view);
  AddNumber("CreateDirs", s.CreateDirs, standard.CreateDirs, &view);
  AddString("AttrSpec", s.AttrSpec, standard.AttrSpec, &view);
  AddNumber("AttrInclude", s.AttrInclude, standard.AttrInclude, &view);
  AddNumber("AttrExclude", s.AttrExclude, standard.AttrExclude, &view);
  AddNumber("ConvertAll", s.ConvertAll, standard.ConvertAll, &view);
  AddString("TempDir", s.TempDir, standard.TempDir, &view);
  AddNumber("Width", s.Width, standard.Width, &view);
  AddNumber("Force", s.Force, standard.Force, &view);
  AddNumber("NoCenter", s.NoCenter, standard.NoCenter, &view);
  AddNumber("NoIndent", s.NoIndent, standard.NoIndent, &view);
  AddNumber("SqueezeSpaces", s.SqueezeSpaces, standard.SqueezeSpaces, &view);
  AddString("RuleString", s.RuleString, standard.RuleString, &view);
  AddNumber("RuleSpace", s.RuleSpace, standard.RuleSpace, &view);
  AddNumber("NoInput", s.NoInput, standard.NoInput, &view);
  AddNumber("NoSpan", s.NoSpan, standard.NoSpan, &view);
  AddNumber("PlainTables", s.PlainTables, standard.PlainTables, &view);
  AddString("BorderCode", s.BorderCode, standard.BorderCode, &view);
  AddNumber("BarPadding", s.BarPadding, standard.BarPadding, &view);
  AddNumber("LinkMode", s.LinkMode, standard.LinkMode, &view);
  AddNumber("ImageMode", s.ImageMode, standard.ImageMode, &view);
  AddNumber("MapMode", s.MapMode, standard.MapMode, &view);
  AddNumber("AltOnly", s.AltOnly, standard.AltOnly, &view);
  AddString("SiteBrackets", s.SiteBrackets, standard.SiteBrackets, &view);
  AddNumber("CodePage", s.CodePage, standard.CodePage, &view);
  AddString("LookupFile", s.LookupFile, standard.LookupFile, &view);
  AddNumber("FilterOn", s.FilterOn, standard.FilterOn, &view);
  AddString("FilterFile", s.FilterFile, standard.FilterFile, &view);
  AddNumber("Warnings", s.Warnings, standard.Warnings, &view);
  AddNumber("Debug1", s.Debug1, standard.Debug1, &view);
  AddNumber("Debug2", s.Debug2, standard.Debug2, &view);
  AddNumber("Debug3", s.Debug3, standard.Debug3, &view);
  AddString("LogFile", s.LogFile, standard.LogFile, &view);
  AddNumber("UseColor", s.UseColor, standard.UseColor, &view);
  AddNumber("Utf8", s.Utf8, standard.Utf8, &view);
  AddNumber("Html5", s.Html5, standard.Html5, &view);
  AddNumber("LineFeedOnly", s.LineFeedOnly, standard.LineFeedOnly, &view);
  AddNumber("Threads", s.Threads, standard.Threads, &view);
  return view;
}

std::string ApplyView(const std::string& text) {
  // Settings() is shared by all tests, so each case starts from defaults.
  SetDefaultSettings();
  // Created before the call so the messages ApplyOptionWords prints can be taken afterwards with
  // Take.
  ConsoleText console;
  const bool applied = ApplyOptionWords(text);
  const std::string printed = console.Take();
  std::string view = ChangedFields();
  // Fields come before "fails", so changes made by words ahead of a refused one still show, as in
  // HelpAfterOption.
  if (!applied) view += std::string(view.empty() ? "" : " ") + "fails";
  // The blank before "[" is added even to an empty view, so ObsoleteSymbols expects a view
  // starting " [Obsolete".
  if (!printed.empty()) view += " [" + printed + "]";
  return view;
}

std::string Repeated(const std::string& text, int count) {
  std::string repeated;
  // Repeated("/FORCE ", 24) gives 24 words, each followed by a blank.
  for (int n = 0; n < count; ++n) repeated += text;
  return repeated;
}

struct ApplyCase {
  const char* name;
  // A std::string because some rows are built with Repeated.
  std::string text;
  // In the ApplyView format; an empty view means every field ended at its default and the words
  // were accepted, as in LinkBackToNone.
  std::string view;
};

// Free-word rows: the first free word becomes InputSpec, the second OutputSpec, and a third is
// refused. A "(" list is joined into one InputSpec and closed if left open; a "(" that doesn't
// start InputSpec becomes OutputSpec "(" by itself, so a word after it is refused.
class ApplyOptionWordsTest : public testing::TestWithParam<ApplyCase> {};

TEST_P(ApplyOptionWordsTest, Applies) {
  // Help rows: /?, /HELP or a bare HELP makes the call return false with no message; words before
  // it keep their effect and words after it are not applied, so "/MONO /? /WIDTH=60" shows only
  // UseColor=0.
  EXPECT_EQ(GetParam().view, ApplyView(GetParam().text));
}

// Number rows: a value is its leading number (/WID=72X gives 72), &H reads hex (&H48 gives 72),
// and no number gives 0. Width is capped at 32767, /BUFF held to 0..100 and /THREADS to 1..256,
// with fractions cut (2.5 gives 2). Some words accept shorter or longer spellings (/WID, /LEN,
// /TAB, /WARN, /SPACESX), while /UTF8X is refused. A refused value prints one message line, and as
// AttributesBad shows, fields may already have changed.
const ApplyCase kApplyCases[] = {
    // Help words stop at once without a message.
    {"HelpWord", "/?", "fails"},
    {"HelpLongWord", "/HELP", "fails"},
    {"HelpFreeWord", "HELP", "fails"},
    {"HelpAfterOption", "/MONO /? /WIDTH=60", "UseColor=0 fails"},
    // Widths.
    {"LaterWordWins", "/WIDTH=60 /WIDTH=70", "Width=70"},
    {"ShortWidthStopsAtLetter", "/WID=72X", "Width=72"},
    {"HexWidth", "/WIDTH=&H48", "Width=72"},
    {"WidthWithoutNumber", "/WIDTH=X", "Width=0"},
    {"NegativeWidth", "/WIDTH=-5", "Width=-5"},
    {"LengthAlias", "/LENGTH=45", "Width=45"},
    {"ShortLengthAlias", "/LEN=50", "Width=50"},
    {"WidthClamped", "/WIDTH=99999", "Width=32767"},
    // Links, images and maps.
    {"LinkFullSite", "/A", "LinkMode=1"},
    {"LinkSiteNote", "/A=SITEFN", "LinkMode=4"},
    {"LinkSymbol", "/A=SYM", "LinkMode=0"},
    {"LinkBackToNone", "/A /A=NULL", ""},
    {"LinkOff", "/A=FSITE /-A", ""},
    {"LinkBadValue", "/A=BOGUS",
     "fails [Unexpected /A=spec; should be FSITE, FSITEFN, SITE, SITEFN, "
     "SYMBOL, or NONE\n]"},
    {"ImageFullSite", "/IMG", "ImageMode=1"},
    {"ImageSymbol", "/IMG=SYMBOL", "ImageMode=0"},
    {"ImageAlt", "/IMGALT", "ImageMode=-1"},
    {"ImageAltSymbol", "/IMGALT=SYMBOL", "ImageMode=-5"},
    {"ImageAltSiteNote", "/IMGALT=SITEFN", "ImageMode=-4"},
    {"ImageAltNone", "/IMG /IMGALT=NONE", ""},
    {"ImageOff", "/IMG /-IMGALT", ""},
    {"ImageBadValue", "/IMG=X",
     "fails [Unexpected /IMG=spec; should be FSITE, FSITEFN, SITE, SITEFN, "
     "SYMBOL, or NONE\n]"},
    {"ImageAltBadValue", "/IMGALT=X",
     "fails [Unexpected /IMGALT=spec; should be FSITE, FSITEFN, SITE, "
     "SITEFN, SYMBOL, or NONE\n]"},
    {"MapFullSite", "/MAP", "MapMode=1"},
    {"MapSite", "/MAP=SITE", "MapMode=3"},
    {"MapSymbolRefused", "/MAP=SYMBOL",
     "fails [Unexpected /MAP=spec; should be FSITE, FSITEFN, SITE, SITEFN, or "
     "NONE\n]"},
    {"MapAltFullSiteNote", "/MAPALT=FSITEFN", "MapMode=-2"},
    {"MapAltBadValue", "/MAPALT=SYM",
     "fails [Unexpected /IMGMAP=spec; should be FSITE, FSITEFN, SITE, "
     "SITEFN, or NONE\n]"},
    {"MapOff", "/MAP /-MAPALT", ""},
    {"AltOnly", "/ALTONLY", "AltOnly=1"},
    {"ImageValueClearsAltOnly", "/ALTONLY /IMG=SITE", "ImageMode=3"},
    {"MapValueClearsAltOnly", "/ALTONLY /MAPALT=SITE", "MapMode=-3"},
    {"LinkValueKeepsAltOnly", "/ALTONLY /A=SITE", "LinkMode=3 AltOnly=1"},
    {"ObsoleteSymbols", "/SYMBOLS", " [Obsolete parameter /SYMBOLS ignored\n]"},
    {"ObsoleteNoSymbols", "/A=SITE /IMG /MAP /-SYMBOLS",
     " [Obsolete parameter /-SYMBOLS treated as /A=NONE /IMG=NONE "
     "/MAP=NONE\n]"},
    {"SiteBrackets", "/HTTP=<>", "SiteBrackets=<>"},
    {"SiteBracketDoubled", "/HTTP=*", "SiteBrackets=**"},
    {"SiteBracketsNone", "/HTTP=NONE", "SiteBrackets="},
    {"SiteBracketsEmpty", "/HTTP=", "SiteBrackets="},
    {"SiteBracketsCoded", "/HTTP=&H28&H29", "SiteBrackets=()"},
    {"SiteBracketsTooLong", "/HTTP=ABC",
     "fails [/HTTP= specification must be zero, one, or two chars in "
     "length\n]"},
    // Switches.
    {"All", "/ALL", "ConvertAll=1"},
    {"AllOff", "/ALL /-ALL", ""},
    {"NoCenter", "/-CENTER", "NoCenter=1"},
    {"CenterAgain", "/-CENTER /CENTER", ""},
    {"Mono", "/MONO", "UseColor=0"},
    {"MonoUndone", "/MONO /-MONO", ""},
    {"ColorUndone", "/-COLOR /COLOR", ""},
    {"Create", "/CREATE", "CreateDirs=1"},
    {"Force", "/FORCE", "Force=1"},
    {"NoIndent", "/-INDENT", "NoIndent=1"},
    {"NoInput", "/-INPUT", "NoInput=1"},
    {"RuleSpace", "/RSPACE", "RuleSpace=1"},
    {"Spaces", "/SPACES", "SqueezeSpaces=0"},
    {"SpacesUndone", "/SPACESX /-SPACE", ""},
    {"NoSpan", "/-SPAN", "NoSpan=1"},
    {"PlainTables", "/-TABLE", "PlainTables=1"},
    {"TablesAgain", "/-TAB /TABLE", ""},
    {"Warnings", "/WARNINGS", "Warnings=1"},
    // Today's pages and Linux line ends.
    {"TodaysWords", "/UTF8 /HTML5 /LF", "Utf8=1 Html5=1 LineFeedOnly=1"},
    {"TodaysWordsUndone", "/UTF8 /HTML5 /LF /-UTF8 /-HTML5 /-LF", ""},
    {"TodaysWordsExactOnly", "/UTF8X", "fails [Unexpected parameter \"/UTF8X\"\n]"},
    {"WarningsOff", "/WARN /-WARNINGS", ""},
    {"Debug", "/DEBUG", "Debug2=1"},
    {"DebugOne", "/DEBUG1", "Debug1=1"},
    {"DebugThree", "/DEBUG3", "Debug3=1"},
    {"DebugAll", "/DEBUG*", "Debug1=1 Debug2=1 Debug3=1"},
    {"DebugFourChangesNothing", "/DEBUG4", ""},
    {"EnvironmentWords", "/ENV /-ENV", ""},
    // Attributes and borders.
    {"Attributes", "/ATTR=-HS", "AttrSpec=-HS AttrInclude=4 AttrExclude=2"},
    {"AttributesAll", "/ATTR=ALL", "AttrSpec=ALL AttrExclude=0"},
    {"AttributesBad", "/ATTR=-X",
     "AttrSpec=-X AttrExclude=0 fails [Invalid attribute specified in "
     "/ATTR=, must be H, S, R, A, or combo\n]"},
    {"Border", "/BORDER=DV", "BorderCode=DV"},
    {"BordersNone", "/BORDERS=NONE", "BorderCode=N"},
    {"BorderNull", "/BORDER=NULL", "BorderCode=N"},
    {"BorderOff", "/-BORDER", "BorderCode=N"},
    {"BordersOff", "/-BORDERS", "BorderCode=N"},
    {"BorderBad", "/BORDER=X",
     "fails [Invalid /BORDER=c specification.  Must be D, S, T, B, N, DV, SV, "
     "or TV.\n]"},
    {"BorderEmpty", "/BORDER=",
     "fails [Invalid /BORDER=c specification.  Must be D, S, T, B, N, DV, SV, "
     "or TV.\n]"},
    {"BorderTwoCodesRefused", "/BORDER=D^DV",
     "fails [Invalid /BORDER=c specification.  Must be D, S, T, B, N, DV, SV, "
     "or TV.\n]"},
    {"Padding", "/BUFF=3", "BarPadding=3"},
    {"PaddingRounded", "/BUFF=2.5", "BarPadding=2"},
    {"NegativePaddingIsZero", "/BUFF=-2", "BarPadding=0"},
    {"PaddingCapped", "/BUFF=5000", "BarPadding=100"},
    // Threads of a run: 1 to 256.
    {"Threads", "/THREADS=4", "Threads=4"},
    {"ThreadsRounded", "/THREADS=2.5", "Threads=2"},
    {"ThreadsZeroIsOne", "/THREADS=0", "Threads=1"},
    {"ThreadsNotANumberIsOne", "/THREADS=MANY", "Threads=1"},
    {"ThreadsCapped", "/THREADS=999", "Threads=256"},
    // Code pages.
    {"CodePageTwo", "/CP2", "CodePage=2"},
    {"CodePageThree", "/CP3", "CodePage=3"},
    {"CodePageValueThreeIgnored", "/CP=3", ""},
    {"CodePageValueTwo", "/CP=2", "CodePage=2"},
    // Paths and files.
    {"InputPath", "/CA:\\X", "InputPath=A:\\X"},
    {"InputPathWithBackslash", "/C\\WEB", "InputPath=\\WEB"},
    {"CWithoutPathRefused", "/CX", "fails [Unexpected parameter \"/CX\"\n]"},
    {"CopyPath", "/COPY=OUT", "CopyPath=OUT"},
    {"CopyPathEmpty", "/COPY=", "CopyPath="},
    {"CopyPathBackBesideInputs", "/COPY=OUT /COPY", ""},
    {"Extension", "/EXT=.TXT", "OutputExtension=.TXT"},
    {"ExtensionWithoutDot", "/EXT=TXT",
     "fails [Unexpected parameter \"/EXT=TXT\"\n]"},
    {"FilterOff", "/-FILTER", "FilterOn=0"},
    {"FilterOnAgain", "/-FILTER /FILTER", ""},
    {"FilterFile", "/-FILTER /FILTER=F.INI", "FilterFile=F.INI"},
    {"InitFileWordsAccepted", "/-I /INULL /INUL: /IMY.INI /I=MY.INI", ""},
    {"IWithoutDotRefused", "/I", "fails [Unexpected parameter \"/I\"\n]"},
    {"LookupFile", "/LA.INI", "LookupFile=A.INI"},
    {"LookupFileEmptied", "/LA.INI /L", ""},
    {"LookupFileUnset", "/-L", "LookupFile=<unset>"},
    {"LWithoutDotRefused", "/LX", "fails [Unexpected parameter \"/LX\"\n]"},
    {"LogFile", "/LOG=A.LOG", "LogFile=A.LOG"},
    {"LogFileDropped", "/LOG=A.LOG /-LOG", ""},
    {"TempDir", "/T=C:\\TMP", "TempDir=C:\\TMP"},
    {"TempDirWithDrive", "/TD:\\WORK", "TempDir=D:\\WORK"},
    {"TempDirDriveOnly", "/TC:", "TempDir=C:"},
    {"TWithoutColonRefused", "/TX", "fails [Unexpected parameter \"/TX\"\n]"},
    {"QuietWordRefused", "/Q", "fails [Unexpected parameter \"/Q\"\n]"},
    // Rules.
    {"RuleBeforeOption", "/RULE /WIDTH=60", "Width=60 RuleString=<unset>"},
    {"RuleTakesNextWord", "/RULE ABC", "RuleString=ABC"},
    {"RuleAtEnd", "/RULE", "RuleString="},
    {"RuleQuoted", "/RULE=\"* *\"", "RuleString=* *"},
    {"RuleCoded", "/RULE=&HCD", "RuleString=\xCD"},
    {"RuleNone", "/RULE=NONE", "RuleString="},
    {"RuleOff", "/-RULE", "RuleString="},
    // /RULE in slot 25 has no next slot: the word in slot 0 is never read.
    {"RuleInLastSlot", Repeated("/FORCE ", 24) + "/RULE X",
     "Force=1 RuleString="},
    // Words beyond slot 25 have no effect.
    {"WordsBeyondLastSlotIgnored", Repeated("/FORCE ", 25) + "/MONO /BOGUS",
     "Force=1"},
    // Free words.
    {"InputSpec", "A.HTM", "InputSpec=A.HTM"},
    {"InputAndOutput", "A.HTM B.OUT", "InputSpec=A.HTM OutputSpec=B.OUT"},
    {"ThirdFreeWordRefused", "A.HTM B.OUT C",
     "InputSpec=A.HTM OutputSpec=B.OUT fails [Unexpected parameter \"C\"\n]"},
    {"FileList", "(A B;C)", "InputSpec=(A.HTM B C.HTM)"},
    {"UnclosedList", "( A B", "InputSpec=(A.HTM B.HTM)"},
    {"ListThenOption", "(A.HTM) /FORCE", "InputSpec=(A.HTM) Force=1"},
    {"InnerOpenerLeftForLater", "(A.HTM (B)",
     "InputSpec=(A.HTM B.HTM) OutputSpec=("},
    {"ListAfterInput", "A.HTM (B)", "InputSpec=A.HTM OutputSpec=("
     " fails [Unexpected parameter \"B\"\n]"},
};

// Mode rows: /A, /IMG and /MAP alone mean FSITE; FSITE, FSITEFN, SITE and SITEFN are 1 to 4 and
// SYMBOL is 0; the ALT words give the negatives, with ALT SYMBOL -5; NONE, NULL and the "-" forms
// restore the default. /MAP refuses SYMBOL. An /IMG or /MAPALT value clears AltOnly while an /A
// value keeps it. /RULE takes the next word, is left unset when an option follows, and is empty at
// the end or in slot 25.
INSTANTIATE_TEST_SUITE_P(
    Table, ApplyOptionWordsTest, testing::ValuesIn(kApplyCases),
    [](const testing::TestParamInfo<ApplyCase>& info) {
      return std::string(info.param.name);
    });

// /LOG alone names KALMOTEX.LOG in the current directory; a quoted value
// after "=" is split off as a word of its own.
TEST(ApplyOptionWordsLog, QuotedValueBecomesFreeWord) {
  // Both quote forms are tried, with the settings reset each time because applying words changes
  // the shared record.
  for (const char* text : {"/LOG='A.LOG'", "/LOG=\"A.LOG\""}) {
    SetDefaultSettings();
    ASSERT_TRUE(ApplyOptionWords(text)) << text;
    // The quoted value becomes a free word, so it lands in InputSpec and /LOG= keeps its default
    // name.
    EXPECT_EQ("A.LOG", Settings().InputSpec) << text;
    const std::string& log = Settings().LogFile;
    // At least 16 characters, the 3 of "C:\" plus the 13 of the tail checked below, so the two
    // parts checked don't overlap.
    ASSERT_GE(log.size(), 16u) << text;
    EXPECT_EQ("C:\\", log.substr(0, 3)) << text;
    EXPECT_EQ("\\KALMOTEX.LOG", log.substr(log.size() - 13)) << text;
  }
}

}  // namespace
