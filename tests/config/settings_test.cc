/*
 * Tests the settings record and the functions that fill its derived fields: defaults, repeating a
 * rule to a width, the rule a border implies, site brackets, conversion of lookup texts under
 * /UTF8, per-kind address and note flags, the final page width and debug switch, and choosing the
 * filter file. Settings() is one shared record, so tests start from SetDefaultSettings, and those
 * that switch Utf8 on reset again at the end so later tests don't inherit it.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/config.h"

namespace {

// ---------------------------------------------------------------------------
// Defaults.

TEST(SettingsDefaults, RecordAfterDerivedFields) {
  SetDefaultSettings();
  EXPECT_EQ(0, Settings().AttrInclude);
  EXPECT_EQ(6, Settings().AttrExclude);
  EXPECT_EQ(UnsetMarker, Settings().CopyPath);
  // Compare UnsetMarker as a std::string; as a C string its single NUL would read as empty.
  EXPECT_EQ(std::string(1, '\0'), UnsetMarker);
  // Only after this call are Width, PageWidth and RuleString checked: an 80-column page with an
  // 80-dash rule for the default border T.
  ComputeDerivedSettings();
  EXPECT_EQ(80, Settings().Width);
  EXPECT_EQ(80, Settings().PageWidth);
  EXPECT_EQ(std::string(80, '-'), Settings().RuleString);
  EXPECT_EQ(" [", Settings().SiteOpen);
  EXPECT_EQ("] ", Settings().SiteClose);
  EXPECT_EQ("T", Settings().BorderCode);
  EXPECT_EQ(1, Settings().BarPadding);
  EXPECT_EQ("(link)", Settings().LinkSymbol);
  EXPECT_EQ("(image)", Settings().ImageSymbol);
  EXPECT_EQ("5<+@>", Settings().InputTemplate);
  EXPECT_FALSE(Settings().DebugOn);
  // Kinds from KindLink to KindMap index FullAddress and NoteMode; with default modes each kind
  // gets a full address and no notes.
  for (int kind = KindLink; kind <= KindMap; ++kind) {
    EXPECT_TRUE(Settings().FullAddress[kind]) << kind;
    EXPECT_FALSE(Settings().NoteMode[kind]) << kind;
  }
}

TEST(SettingsDefaults, StoringDefaultsUndoesChanges) {
  // Changed without a reset first, so the test shows SetDefaultSettings overwrites earlier values,
  // a lookup text included.
  Settings().Width = 12;
  Settings().AttrExclude = 0;
  Settings().LinkSymbol = "x";
  SetDefaultSettings();
  EXPECT_EQ(80, Settings().Width);
  EXPECT_EQ(6, Settings().AttrExclude);
  EXPECT_EQ("(link)", Settings().LinkSymbol);
}

// ---------------------------------------------------------------------------
// The rule repeated to the width.

struct RuleCase {
  const char* name;
  std::string rule;
  int width;
  std::string repeated;
  bool utf8 = false;  // /UTF8: display columns
};

class RepeatRuleTest : public testing::TestWithParam<RuleCase> {};

TEST_P(RepeatRuleTest, Repeats) {
  SetDefaultSettings();
  Settings().Utf8 = GetParam().utf8;
  EXPECT_EQ(GetParam().repeated,
            RepeatRule(GetParam().rule, GetParam().width));
  SetDefaultSettings();
}

// ThreeCharactersCut: ABC three times is 9 characters, and one more A reaches 10. Without Utf8 the
// width counts bytes, so a multi-byte rule is cut mid-sequence. With Utf8 it counts display
// columns and a character that would overflow is left out: two characters fill width 5 in
// WideCharacterNeverSplit, so each takes two columns. A zero-width rule, an empty rule, and a
// width of zero or less give an empty string.
const RuleCase kRuleCases[] = {
    {"TwoCharactersOddWidth", "=-", 5, "=-=-="},
    {"ThreeCharactersCut", "ABC", 10, "ABCABCABCA"},
    {"ExactMultiple", "AB", 4, "ABAB"},
    {"RuleLongerThanWidth", "ABCDEF", 3, "ABC"},
    {"SingleCharacter", "*", 3, "***"},
    {"EmptyRuleStaysEmpty", "", 10, ""},
    {"WidthZero", "-", 0, ""},
    {"NegativeWidth", "-", -3, ""},
    {"BytesWithoutUtf8", "\xE2\x94\x80", 4, "\xE2\x94\x80\xE2"},
    {"BoxLineUnderUtf8", "\xE2\x94\x80", 3,
     "\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80", true},
    {"WideCharacterNeverSplit", "\xE4\xB8\xAD", 5,
     "\xE4\xB8\xAD\xE4\xB8\xAD", true},
    {"ZeroWidthRuleIsNoRule", "\xCC\x81", 5, "", true},
};

INSTANTIATE_TEST_SUITE_P(
    Table, RepeatRuleTest, testing::ValuesIn(kRuleCases),
    [](const testing::TestParamInfo<RuleCase>& info) {
      return std::string(info.param.name);
    });

// ---------------------------------------------------------------------------
// The rule that /RULE followed by an option leaves to the border.

struct RuleDefaultCase {
  const char* name;
  const char* border;
  int width;
  std::string rule;
};

class RuleDefaultTest : public testing::TestWithParam<RuleDefaultCase> {};

TEST_P(RuleDefaultTest, FollowsBorder) {
  SetDefaultSettings();
  // An unset rule is what /RULE followed by an option leaves; ComputeDerivedSettings then builds
  // it from the border code, repeated to Width.
  Settings().RuleString = UnsetMarker;
  Settings().BorderCode = GetParam().border;
  Settings().Width = GetParam().width;
  ComputeDerivedSettings();
  EXPECT_EQ(GetParam().rule, Settings().RuleString);
}

// S and D each repeat one border byte; SV, DV, T and N fall back to dashes.
const RuleDefaultCase kRuleDefaultCases[] = {
    {"SingleLine", "S", 4, std::string(4, '\xC4')},
    {"DoubleLine", "D", 3, std::string(3, '\xCD')},
    {"SingleVerticalOnly", "SV", 4, "----"},
    {"DoubleVerticalOnly", "DV", 4, "----"},
    {"Text", "T", 2, "--"},
    {"None", "N", 2, "--"},
};

INSTANTIATE_TEST_SUITE_P(
    Table, RuleDefaultTest, testing::ValuesIn(kRuleDefaultCases),
    [](const testing::TestParamInfo<RuleDefaultCase>& info) {
      return std::string(info.param.name);
    });

// A rule already given is kept even under border S, whose own rule would differ.
TEST(RuleDefault, GivenRuleIsKept) {
  SetDefaultSettings();
  Settings().RuleString = "ABC";
  Settings().BorderCode = "S";
  ResolveRuleString();
  EXPECT_EQ("ABC", Settings().RuleString);
}

// ---------------------------------------------------------------------------
// Site brackets.

struct BracketCase {
  const char* name;
  std::string brackets;
  std::string open;
  std::string close;
  bool utf8 = false;  // /UTF8: characters, code page 437 read as such
};

class SiteBracketTest : public testing::TestWithParam<BracketCase> {};

TEST_P(SiteBracketTest, Derives) {
  SetDefaultSettings();
  Settings().Utf8 = GetParam().utf8;
  Settings().SiteBrackets = GetParam().brackets;
  // SiteOpen is a blank plus the first bracket, SiteClose the last bracket plus a blank; a single
  // character serves as both, and no brackets leave a blank on each side.
  DeriveSiteBrackets();
  EXPECT_EQ(GetParam().open, Settings().SiteOpen);
  EXPECT_EQ(GetParam().close, Settings().SiteClose);
  SetDefaultSettings();
}

const BracketCase kBracketCases[] = {
    {"Default", "[]", " [", "] "},
    {"Doubled", "**", " *", "* "},
    {"Angles", "<>", " <", "> "},
    {"Empty", "", " ", " "},
    {"CodePage437BytesWithoutUtf8", "\xAE\xAF", " \xAE", "\xAF "},
    {"CodePage437UnderUtf8", "\xAE\xAF", " \xC2\xAB", "\xC2\xBB ", true},
    {"OneUtf8CharacterIsBoth", "\xC2\xAB", " \xC2\xAB", "\xC2\xAB ", true},
};

INSTANTIATE_TEST_SUITE_P(
    Table, SiteBracketTest, testing::ValuesIn(kBracketCases),
    [](const testing::TestParamInfo<BracketCase>& info) {
      return std::string(info.param.name);
    });

// Under /UTF8 the texts of the lookup file are written in UTF-8: valid
// UTF-8 stays, other bytes are read as code page 437; the first byte of the
// input template is its width, not text.
TEST(LookupTexts, BecomeUtf8OnlyUnderUtf8) {
  SetDefaultSettings();
  Settings().LinkSymbol = "\xE2\x86\x92";
  Settings().ImageSymbol = "\xFE";
  Settings().InputTemplate = "\xC8<+@\xFE>";
  Settings().TagTexts[0] = "\xCD\xCD";
  ConvertLookupTexts();
  // Without Utf8 the call changes nothing, as the byte that isn't valid UTF-8 shows.
  EXPECT_EQ("\xFE", Settings().ImageSymbol);
  Settings().Utf8 = true;
  ConvertLookupTexts();
  EXPECT_EQ("\xE2\x86\x92", Settings().LinkSymbol);
  EXPECT_EQ("\xE2\x96\xA0", Settings().ImageSymbol);
  // Only the bytes after the leading width byte are converted.
  EXPECT_EQ("\xC8<+@\xE2\x96\xA0>", Settings().InputTemplate);
  EXPECT_EQ("\xE2\x95\x90\xE2\x95\x90", Settings().TagTexts[0]);
  SetDefaultSettings();
}

// ---------------------------------------------------------------------------
// Site notes and full addresses from the modes.

struct ModeCase {
  const char* name;
  int mode;
  bool fullAddress;
  bool noteMode;
};

class ModeFlagsTest : public testing::TestWithParam<ModeCase> {};

TEST_P(ModeFlagsTest, EveryKind) {
  for (int kind = KindLink; kind <= KindMap; ++kind) {
    SetDefaultSettings();
    // Pointers to the three mode fields indexed by kind, slot 0 unused, so each pass sets one
    // kind's mode while the others keep their defaults.
    int* modes[4] = {nullptr, &Settings().LinkMode, &Settings().ImageMode,
                     &Settings().MapMode};
    *modes[kind] = GetParam().mode;
    ComputeDerivedSettings();
    EXPECT_EQ(GetParam().fullAddress, Settings().FullAddress[kind]) << kind;
    EXPECT_EQ(GetParam().noteMode, Settings().NoteMode[kind]) << kind;
  }
}

// Full address for 1, 2, 0, -1, -2 and -10; site only for 3, 4, -3 and -4. Notes only for 2, 4, -2
// and -4. AltSymbol, -5, is the one mode with neither a full address nor notes.
const ModeCase kModeCases[] = {
    {"FullSite", 1, true, false},
    {"FullSiteNote", 2, true, true},
    {"Site", 3, false, false},
    {"SiteNote", 4, false, true},
    {"Symbol", 0, true, false},
    {"AltFullSite", -1, true, false},
    {"AltFullSiteNote", -2, true, true},
    {"AltSite", -3, false, false},
    {"AltSiteNote", -4, false, true},
    {"AltSymbol", -5, false, false},
    {"None", -10, true, false},
};

INSTANTIATE_TEST_SUITE_P(
    Table, ModeFlagsTest, testing::ValuesIn(kModeCases),
    [](const testing::TestParamInfo<ModeCase>& info) {
      return std::string(info.param.name);
    });

// ---------------------------------------------------------------------------
// Debug switch and page width.

TEST(FinalSettings, DebugOnAndPageWidth) {
  SetDefaultSettings();
  Settings().Debug3 = true;
  Settings().Width = 33;
  // Debug3 alone turns DebugOn on, and this step also derives PageWidth and a 33-dash rule from
  // Width.
  ComputeFinalSettings();
  EXPECT_TRUE(Settings().DebugOn);
  EXPECT_EQ(33, Settings().PageWidth);
  EXPECT_EQ(std::string(33, '-'), Settings().RuleString);
}

// ---------------------------------------------------------------------------
// Filter file completion.

struct FilterCase {
  const char* name;
  bool filterOn;
  std::string filterFile;
  std::string lookupFile;
  std::string initFile;
  bool filterOnAfter;
  std::string filterFileAfter;
};

class FilterFileTest : public testing::TestWithParam<FilterCase> {};

TEST_P(FilterFileTest, Completes) {
  SetDefaultSettings();
  Settings().FilterOn = GetParam().filterOn;
  Settings().FilterFile = GetParam().filterFile;
  Settings().LookupFile = GetParam().lookupFile;
  Settings().InitFile = GetParam().initFile;
  CompleteFilterFile();
  EXPECT_EQ(GetParam().filterOnAfter, Settings().FilterOn);
  EXPECT_EQ(GetParam().filterFileAfter, Settings().FilterFile);
}

// The filter file is the given one, else LookupFile, else InitFile; an unset LookupFile is skipped
// like an empty one. With nothing left FilterOn becomes false, and when FilterOn is already false
// nothing is filled in.
const FilterCase kFilterCases[] = {
    {"GivenFileKept", true, "F.INI", "L.INI", "I.INI", true, "F.INI"},
    {"LookupFileNext", true, "", "L.INI", "I.INI", true, "L.INI"},
    {"InitFileLast", true, "", "", "I.INI", true, "I.INI"},
    {"UnsetLookupGivesInit", true, "", UnsetMarker, "I.INI", true, "I.INI"},
    {"NothingLeftTurnsOff", true, "", "", "", false, ""},
    {"OffStaysUntouched", false, "", "L.INI", "I.INI", false, ""},
};

INSTANTIATE_TEST_SUITE_P(
    Table, FilterFileTest, testing::ValuesIn(kFilterCases),
    [](const testing::TestParamInfo<FilterCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
