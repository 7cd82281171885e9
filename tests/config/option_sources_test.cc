/*
 * Table-driven tests for the text that feeds options: spotting help requests, turning the
 * environment variable's commas into equals signs, choosing the init file from scanned words,
 * collecting the option lines of an init-file section, and expanding %NAME% references. Each group
 * pairs a case struct with a parameterised fixture and a naming lambda, so every table row runs as
 * its own named test.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/config.h"

namespace {

// ---------------------------------------------------------------------------
// Help requests on the command line.

struct HelpCase {
  const char* name;
  const char* command;
  // Expected: "/?" for a stand-alone /? or /HELP in any case, prefixed by "/MONO " when /MONO or
  // /-COLOR also appears before or after it; otherwise empty.
  const char* request;
};

class HelpRequestTest : public testing::TestWithParam<HelpCase> {};

TEST_P(HelpRequestTest, Detects) {
  EXPECT_EQ(GetParam().request, HelpRequest(GetParam().command));
}

// Only whole words count, so "/?HEX", "X/?" and "/HELPX" give nothing; a bare HELP is left to
// ApplyOptionWords, which refuses it in the word tests.
const HelpCase kHelpCases[] = {
    {"QuestionMark", "/?", "/?"},
    {"HelpWord", "/HELP", "/?"},
    {"LowerCaseHelp", "/help", "/?"},
    {"AmongOtherWords", "A.HTM /? /WIDTH=60", "/?"},
    {"MonoFirst", "/MONO /HELP", "/MONO /?"},
    {"LowerCaseMono", "/mono /help", "/MONO /?"},
    {"NoColorAfter", "/? /-COLOR", "/MONO /?"},
    {"HexTableIsNoHelpWord", "/?HEX", ""},
    {"PartOfWord", "X/? /HELPX", ""},
    {"BareHelpWordLeftToParser", "HELP", ""},
    {"Nothing", "", ""},
};

// Rows run as Table/HelpRequestTest.Detects/<name>, so each name must be unique in its table and a
// valid identifier.
INSTANTIATE_TEST_SUITE_P(
    Table, HelpRequestTest, testing::ValuesIn(kHelpCases),
    [](const testing::TestParamInfo<HelpCase>& info) {
      return std::string(info.param.name);
    });

// ---------------------------------------------------------------------------
// The comma rule of the program's environment variable.

struct CommaCase {
  const char* name;
  const char* value;
  const char* converted;
};

class VariableOptionTextTest : public testing::TestWithParam<CommaCase> {};

TEST_P(VariableOptionTextTest, Converts) {
  EXPECT_EQ(GetParam().converted, VariableOptionText(GetParam().value));
}

// QuotesToggle traced: the first double quote opens, so "X," keeps its comma; the second closes,
// so both commas around Y become "="; the third reopens up to the end. Apostrophes never quote, so
// "'A,B'" still converts.
const CommaCase kCommaCases[] = {
    {"CommaIsEquals", "/WIDTH,60", "/WIDTH=60"},
    {"EveryComma", "/A,SITE /IMG,SITE", "/A=SITE /IMG=SITE"},
    {"CommaInQuotesStays", "/RULE,\"A,B\"", "/RULE=\"A,B\""},
    {"QuotesToggle", "\"X,\",Y,\"Z", "\"X,\"=Y=\"Z"},
    {"ApostropheIsNoQuote", "'A,B'", "'A=B'"},
    {"NoComma", "/FORCE", "/FORCE"},
};

INSTANTIATE_TEST_SUITE_P(
    Table, VariableOptionTextTest, testing::ValuesIn(kCommaCases),
    [](const testing::TestParamInfo<CommaCase>& info) {
      return std::string(info.param.name);
    });

// ---------------------------------------------------------------------------
// Choosing the init file from the words.

struct InitChoiceCase {
  const char* name;
  const char* scan;
  const char* choice;
};

class ChooseInitFileTest : public testing::TestWithParam<InitChoiceCase> {};

TEST_P(ChooseInitFileTest, Chooses) {
  EXPECT_EQ(GetParam().choice, ChooseInitFile(GetParam().scan));
}

// A word is cut at "=" first, so /I=MY.INI leaves just /I; what follows /I counts as a file only
// when it contains a dot, which rules out /IMG, /INDENT and /INPUT. A named file beats /-I in
// either order, but files and NULL words replace each other, the last one winning.
const InitChoiceCase kInitChoiceCases[] = {
    {"NoWord", " A.HTM /WIDTH=60 ", ""},
    {"SkipWord", " /-I ", "NULL"},
    {"NamedFile", " /IMY.INI ", "MY.INI"},
    {"FullName", " /IC:\\CFG\\MY.INI ", "C:\\CFG\\MY.INI"},
    {"LowerCaseName", " /imy.ini ", "MY.INI"},
    {"FileBeatsEarlierSkip", " /-I /IMY.INI ", "MY.INI"},
    {"FileBeatsLaterSkip", " /IMY.INI /-I ", "MY.INI"},
    {"CutAtEquals", " /I=MY.INI ", ""},
    {"NullWord", " /INULL ", "NULL"},
    {"NulColonWord", " /INUL: ", "NULL"},
    {"OtherIWords", " /IMG /INDENT /INPUT ", ""},
    {"ImageValueWithDotCut", " /IMG=A.B ", ""},
    {"LastFileWins", " /IA.INI /IB.INI ", "B.INI"},
    {"LaterNullWins", " /IA.INI /INULL ", "NULL"},
    {"WordAtEndWithoutBlank", " /IA.INI", "A.INI"},
};

INSTANTIATE_TEST_SUITE_P(
    Table, ChooseInitFileTest, testing::ValuesIn(kInitChoiceCases),
    [](const testing::TestParamInfo<InitChoiceCase>& info) {
      return std::string(info.param.name);
    });

// ---------------------------------------------------------------------------
// Option lines of an init file.  Lines are separated by "\n" in the case.

struct InitLinesCase {
  const char* name;
  std::string lines;
  const char* options;
};

class InitFileLinesTest : public testing::TestWithParam<InitLinesCase> {};

TEST_P(InitFileLinesTest, CollectsOptions) {
  // True at the start so lines before any header are kept; TakeInitFileLine resets it at each
  // header, true only for the header passed in, in any case and with nothing after it.
  bool inSection = true;
  std::string options;
  const std::string& lines = GetParam().lines;
  size_t start = 0;
  // The <= also passes the text after the last "\n". For "/A\n/B" the pieces are "/A" (start 0,
  // end 2) and "/B" (start 3, end 5); start then becomes 6 and the loop ends.
  while (start <= lines.size()) {
    size_t end = lines.find('\n', start);
    if (end == std::string::npos) end = lines.size();
    TakeInitFileLine(lines.substr(start, end - start), "[KALMOTEX]",
                     &inSection, &options);
    start = end + 1;
  }
  EXPECT_EQ(GetParam().options, options);
}

const InitLinesCase kInitLinesCases[] = {
    {"OneLine", "/WIDTH=60", "/WIDTH=60 "},
    {"SeveralWords", "/WIDTH=60 /FORCE", "/WIDTH=60 /FORCE "},
    {"TrimmedAndUpperCased", "   /width=50   ", "/WIDTH=50 "},
    {"SemicolonComment", "/WIDTH=60  ; narrow", "/WIDTH=60 "},
    {"SlashStarComment", "/FORCE /* always", "/FORCE "},
    {"BothComments", "/A /*B  ;C", "/A "},
    {"SemicolonWithOneBlankStays", "/A ;B", "/A ;B "},
    {"SemicolonWithoutBlankStays", "/A;B", "/A;B "},
    {"SlashStarWithoutBlankStays", "/A/*B", "/A/*B "},
    {"CommentLines", "; c\n' c\n: c\n/A", "/A "},
    {"LookupLinesIgnored", "&lt; = <\n<B> = *\n\\128 = C\n/B", "/B "},
    {"EmptyLinesIgnored", "\n   \n/C", "/C "},
    {"OtherSectionSkipped", "[OTHER]\n/FORCE\n[KALMOTEX]\n/MONO", "/MONO "},
    {"SectionNameAnyCase", "[OTHER]\n/A\n[kalmotex]\n/X", "/X "},
    {"SectionWithTextAfterIsOther", "[KALMOTEX] X\n/A", ""},
    {"LinesBeforeFirstHeader", "/A\n[OTHER]\n/B", "/A "},
    {"ManyLines", "/A\n/B\n/C", "/A /B /C "},
};

INSTANTIATE_TEST_SUITE_P(
    Table, InitFileLinesTest, testing::ValuesIn(kInitLinesCases),
    [](const testing::TestParamInfo<InitLinesCase>& info) {
      return std::string(info.param.name);
    });

// ---------------------------------------------------------------------------
// %NAME% references, with a fixed set of variables.

std::string FakeVariable(const std::string& name) {
  // SELF, TWICE and NEST hold references themselves, so the rows can show that inserted values are
  // not searched again.
  static const struct {
    const char* name;
    const char* value;
  } kVariables[] = {
      {"TEMP", "C:\\TEMP"}, {"SELF", "%SELF%"}, {"TWICE", "%TWICE%%TWICE%"},
      {"NEST", "%TEMP%"},   {"LOW", "abc"},     {"EMPTY", ""},
  };
  for (const auto& variable : kVariables) {
    if (name == variable.name) return variable.value;
  }
  // Unknown names give an empty string, which ExpandReferences treats like EMPTY: the reference
  // stays as written.
  return std::string();
}

struct ReferenceCase {
  const char* name;
  const char* text;
  const char* expanded;
};

class ExpandReferencesTest : public testing::TestWithParam<ReferenceCase> {};

TEST_P(ExpandReferencesTest, Expands) {
  EXPECT_EQ(GetParam().expanded,
            ExpandReferences(GetParam().text, FakeVariable));
}

// A failed pair copies its first "%" and resumes the scan at the second, which may open the next
// pair: in "%NOSUCH%TEMP%" the middle "%" opens %TEMP%, giving "%NOSUCH" then C:\TEMP. Names with
// a dot or blank, and empty names, fail the same way. Lookup is by upper-cased name; values keep
// their case.
const ReferenceCase kReferenceCases[] = {
    {"VariableThenText", "/COPY=%TEMP%\\OUT", "/COPY=C:\\TEMP\\OUT"},
    {"UnknownStays", "%NOSUCH%", "%NOSUCH%"},
    {"EmptyValueStays", "%EMPTY%", "%EMPTY%"},
    {"SinglePercent", "50% OFF", "50% OFF"},
    {"EveryOccurrence", "%TEMP% %TEMP%", "C:\\TEMP C:\\TEMP"},
    {"SecondPercentOpensNext", "%NOSUCH%TEMP%", "%NOSUCHC:\\TEMP"},
    {"InvalidNameSkipped", "%A.B%TEMP%", "%A.BC:\\TEMP"},
    {"BlankInName", "%A B%", "%A B%"},
    {"EmptyName", "%%TEMP%", "%C:\\TEMP"},
    {"ValueCaseKept", "%LOW%", "abc"},
    {"NameLookedUpUpperCase", "%temp%", "C:\\TEMP"},
    // Inserted values are not searched again.
    {"SelfReferenceExpandsOnce", "/A=%SELF%", "/A=%SELF%"},
    {"GrowingSelfReference", "%TWICE% %TWICE%",
     "%TWICE%%TWICE% %TWICE%%TWICE%"},
    {"NestedReferenceLeft", "%NEST%", "%TEMP%"},
    {"NoPercent", "/WIDTH=60", "/WIDTH=60"},
};

INSTANTIATE_TEST_SUITE_P(
    Table, ExpandReferencesTest, testing::ValuesIn(kReferenceCases),
    [](const testing::TestParamInfo<ReferenceCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
