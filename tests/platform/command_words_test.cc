// Command-line words in DOS form: the "/" of paths becomes "\" before the
// option text is read, absolute paths become "C:" paths, and every other
// word that begins with "/" stays an option with its "/" kept.
#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"
#include "platform/temp_tree.h"

namespace {

// One conversion case: word is fed to DosCommandWord with absolutePaths, converted is the exact
// text expected back, and label becomes the generated test name.
struct WordCase {
  const char* label;
  std::string word;
  bool absolutePaths;
  std::string converted;
};

class DosWords : public testing::TestWithParam<WordCase> {};

// Each case makes one call with nothing shared between cases, so the whole returned word is
// compared, not just its separators.
TEST_P(DosWords, TurnsPathsOnly) {
  EXPECT_EQ(GetParam().converted,
            DosCommandWord(GetParam().word, GetParam().absolutePaths));
}

// /tmp exists on every machine the tests run on; /C, /RULE= and the like
// never name a directory there.
INSTANTIATE_TEST_SUITE_P(
    Platform, DosWords,
    testing::Values(
        WordCase{"FileSpecification", "web/index.htm", true, "web\\index.htm"},
        WordCase{"DebugInsideAPath", "x/debug/a.htm", true,
                 "x\\debug\\a.htm"},
        WordCase{"ListFile", "@lists/all.lst", true, "@lists\\all.lst"},
        WordCase{"ListEntry", "(a/b.htm", true, "(a\\b.htm"},
        WordCase{"CopyValue", "/copy=out/txt", true, "/copy=out\\txt"},
        WordCase{"CopyAbsolute", "/COPY=/tmp/out", true, "/COPY=\\tmp\\out"},
        WordCase{"LogValue", "/LOG=/tmp/x.log", true, "/LOG=\\tmp\\x.log"},
        WordCase{"TempValue", "/T=/tmp", true, "/T=\\tmp"},
        WordCase{"FilterValue", "/Filter=cfg/f.ini", true,
                 "/Filter=cfg\\f.ini"},
        WordCase{"RuleKeepsSlash", "/RULE=/", true, "/RULE=/"},
        WordCase{"HttpKeepsSlash", "/HTTP=//", true, "/HTTP=//"},
        WordCase{"OtherValueKeepsSlash", "/EXT=./x", true, "/EXT=./x"},
        WordCase{"AbsolutePath", "/tmp/page.html", true,
                 "C:\\tmp\\page.html"},
        WordCase{"AbsoluteWildcard", "/TMP/*.htm", true, "C:\\TMP\\*.htm"},
        WordCase{"AbsoluteOnlyOnTheCommandLine", "/tmp/page.html", false,
                 "/tmp/page.html"},
        WordCase{"InputPathOptionWhereNoDirectory", "/C/tmp/web", true,
                 "/C/tmp/web"},
        WordCase{"NoPartBeforeTheSlash", "/tmp", true, "/tmp"},
        WordCase{"InitFileByAbsolutePath", "/I/tmp/kx.ini", true,
                 "/IC:\\tmp\\kx.ini"},
        WordCase{"InitFileAnyCase", "/i/TMP/Kx.Ini", true,
                 "/iC:\\TMP\\Kx.Ini"},
        WordCase{"InitFileOnlyOnTheCommandLine", "/I/tmp/kx.ini", false,
                 "/I/tmp/kx.ini"},
        WordCase{"InitFileWhereNoDirectory", "/I/kx-no-such-dir/kx.ini", true,
                 "/I/kx-no-such-dir/kx.ini"},
        WordCase{"InitFileWithNoPartBeforeTheSlash", "/I/kx.ini", true,
                 "/I/kx.ini"},
        WordCase{"OtherOptionBeforeAPath", "/X/tmp/kx.ini", true,
                 "/X/tmp/kx.ini"},
        WordCase{"SlashAlone", "/", true, "/"},
        WordCase{"StandardStream", "-", true, "-"},
        WordCase{"QuotedVariableWord", "\"/COPY=my dir/x\"", false,
                 "\"/COPY=my dir\\x\""},
        WordCase{"Empty", "", true, ""}),
    [](const testing::TestParamInfo<WordCase>& info) {
      // The label is used as the test name, so every label in the table must be unique and made
      // only of letters, digits and underscores, as gtest requires of parameter names.
      return std::string(info.param.label);
    });

// The directory is made as "Web" but the path asks for "web": the converted word keeps the
// spelling it was given, so conversion depends on the directory being found and not on its case
// matching.
TEST(DosWords, AbsolutePathNeedsAnExistingDirectory) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  tree.MakeDir("Web");
  // Found whatever the case, as name resolution finds it.
  EXPECT_EQ(tree.Dos("web\\a.htm"),
            DosCommandWord(tree.Path("web/a.htm"), true));
  // With absolutePaths true, an absolute path whose directory does not exist is still returned
  // unchanged, just as the option-like words in the table are.
  const std::string missing = tree.Path("none/a.htm");
  EXPECT_EQ(missing, DosCommandWord(missing, true));
}

// DosOptionWords applies the single-word rule to each blank-separated word: "/WIDTH=60" is an
// option and stays, "/I" glues the C: form of its absolute path to itself, and the bare absolute
// path becomes "C:\tmp\b.htm".
TEST(DosWords, ConverterWordsAsOnTheCommandLine) {
  EXPECT_EQ("/WIDTH=60 /IC:\\tmp\\a.ini C:\\tmp\\b.htm",
            DosOptionWords("/WIDTH=60 /I/tmp/a.ini /tmp/b.htm", true));
}

// With absolutePaths false only separators inside paths change; the double blank between words
// survives, the quoted word is treated as one word with its blank inside, and "/RULE=/" keeps its
// slash.
TEST(DosWords, VariableWordsOneByOne) {
  EXPECT_EQ("/COPY=out\\a  web\\b.htm \"my dir\\c.htm\" /RULE=/",
            DosOptionWords("/COPY=out/a  web/b.htm \"my dir/c.htm\" /RULE=/",
                           false));
}

}  // namespace
