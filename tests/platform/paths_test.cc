// Short aliases, the eight-plus-three wildcard match, taking DOS names apart
// and resolving them on a real directory tree.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <string>

#include "platform/platform.h"
#include "platform/platform_internal.h"
#include "platform/temp_tree.h"

namespace {

// ---------------------------------------------------------------------------
// ShortAlias

struct AliasCase {
  // Each label becomes the test's name suffix through the name generator below, so labels must be
  // unique within a suite and use only letters, digits and underscores.
  const char* label;
  std::string name;
  // Expected alias: the part before the first dot cut to eight characters, the part after it cut
  // to three, both upper-cased; for example "longfilename.html" gives "LONGFILE" plus ".HTM".
  std::string alias;
};

class PlatformShortAlias : public testing::TestWithParam<AliasCase> {};

TEST_P(PlatformShortAlias, CutsAndUpperCases) {
  // For "page.html" the name part "page" already fits in eight and the extension "html" is cut to
  // "htm", so "PAGE.HTM" is expected.
  EXPECT_EQ(GetParam().alias, ShortAlias(GetParam().name));
}

// The test used when a directory is looked through without an index agrees
// with the alias itself, and refuses near misses.
TEST_P(PlatformShortAlias, TestedWithoutMakingIt) {
  // The alias is held by reference to the parameter, which lives for the whole test, and every
  // check below is built from it.
  const std::string& alias = GetParam().alias;
  EXPECT_TRUE(HasShortAlias(GetParam().name, alias));
  // Adding one character, even one that keeps the eight-dot-three form, must be refused, so the
  // comparison is exact and not a prefix match.
  EXPECT_FALSE(HasShortAlias(GetParam().name, alias + "X"));
  EXPECT_FALSE(HasShortAlias(GetParam().name, alias + "."));
  // The Empty case stops here: substr(1) and back() below need at least one character.
  if (!alias.empty()) {
    EXPECT_FALSE(HasShortAlias(GetParam().name, alias.substr(1)));
    std::string changed = alias;
    // Swapping to 'R' when the last character is already 'Q' makes sure the changed alias really
    // differs from the real one.
    changed.back() = changed.back() == 'Q' ? 'R' : 'Q';
    EXPECT_FALSE(HasShortAlias(GetParam().name, changed));
  }
}

// ".bashrc" shows an empty name part with the extension cut to "BAS"; "a.b.c" keeps "B.C" because
// the extension runs from the first dot and the second dot counts as one of its three characters;
// the byte 0xC4 is not letter-mapped and stays as it is.
INSTANTIATE_TEST_SUITE_P(
    Platform, PlatformShortAlias,
    testing::Values(
        AliasCase{"LongExtensionCutToThree", "page.html", "PAGE.HTM"},
        AliasCase{"LongNameCutToEight", "my_documents", "MY_DOCUM"},
        AliasCase{"ShortNameOnlyUpperCased", "readme", "README"},
        AliasCase{"BothPartsCut", "longfilename.html", "LONGFILE.HTM"},
        AliasCase{"EightAndThreeKept", "abcdefgh.txt", "ABCDEFGH.TXT"},
        AliasCase{"ExtensionRunsFromFirstDot", "a.b.c", "A.B.C"},
        AliasCase{"SecondDotInsideCut", "archive.tar.gz", "ARCHIVE.TAR"},
        AliasCase{"LeadingDotEmptyName", ".bashrc", ".BAS"},
        AliasCase{"TrailingDotKept", "name.", "NAME."},
        AliasCase{"Empty", "", ""},
        AliasCase{"NonAsciiBytesUnchanged", "\xC4" "bc.htm", "\xC4" "BC.HTM"},
        AliasCase{"DigitsAndSigns", "{kalmote.tab", "{KALMOTE.TAB"}),
    [](const testing::TestParamInfo<AliasCase>& info) {
      return std::string(info.param.label);
    });

// ---------------------------------------------------------------------------
// WildcardMatches

struct WildcardCase {
  // Pattern in DOS wildcard form; name is a native entry name, in any case and of any length.
  const char* label;
  std::string pattern;
  std::string name;
  bool matches;
};

class PlatformWildcard : public testing::TestWithParam<WildcardCase> {};

// Both sides are seen as eight name characters plus three extension characters, padded with
// blanks, so a match depends on those cut parts and not on the full name.
TEST_P(PlatformWildcard, EightPlusThreeRules) {
  EXPECT_EQ(GetParam().matches,
            WildcardMatches(GetParam().pattern, GetParam().name));
}

// A pattern without a dot has a blank extension, so "*" accepts "README" but not "a.htm"; "?"
// matches a character or a blank fill; "*" fills only the rest of its own part, so "A*.T*" fails
// on "abc.htm" because "T" differs from "h"; "*.H?" fails on "x.htm" because the third extension
// slot is blank in the pattern and "m" in the name.
INSTANTIATE_TEST_SUITE_P(
    Platform, PlatformWildcard,
    testing::Values(
        WildcardCase{"StarExtensionMatchesLongExtension", "*.HTM", "page.html",
                     true},
        WildcardCase{"StarExtensionMatchesOwnCase", "*.HTM", "page.htm", true},
        WildcardCase{"StarExtensionOtherExtension", "*.HTM", "page.txt", false},
        WildcardCase{"StarExtensionNoExtension", "*.HTM", "page", false},
        WildcardCase{"QuestionMatchesBlankFill", "A?.HTM", "A.HTM", true},
        WildcardCase{"QuestionMatchesOneChar", "A?.HTM", "ab.htm", true},
        WildcardCase{"QuestionNotTwoChars", "A?.HTM", "ABC.HTM", false},
        WildcardCase{"StarDotStarNoExtension", "*.*", "README", true},
        WildcardCase{"StarDotStarAnyExtension", "*.*", "a.b", true},
        WildcardCase{"StarAloneNeedsBlankExtension", "*", "README", true},
        WildcardCase{"StarAloneRejectsExtension", "*", "a.htm", false},
        WildcardCase{"StarDotNoExtension", "*.", "README", true},
        WildcardCase{"StarDotRejectsExtension", "*.", "a.htm", false},
        WildcardCase{"StarEndsItsPart", "A*B.HTM", "axyzq.htm", true},
        WildcardCase{"StarOnlyInItsPart", "A*.T*", "abc.htm", false},
        WildcardCase{"ExtensionQuestionThenBlank", "*.H?", "x.htm", false},
        WildcardCase{"ExtensionStarAfterLetter", "*.H*", "x.htm", true},
        WildcardCase{"NameComparedOnEightChars", "LONGFILE.HTM",
                     "longfilename.html", true},
        WildcardCase{"PlainNameIgnoresCase", "readme", "README", true},
        WildcardCase{"PlainNameDiffers", "README", "READMF", false},
        WildcardCase{"QuestionsMatchBlankExtension", "?.?", "a", true},
        WildcardCase{"HiddenDotName", "*.HTM", ".htm", true}),
    [](const testing::TestParamInfo<WildcardCase>& info) {
      return std::string(info.param.label);
    });

// ---------------------------------------------------------------------------
// ParseDosName, folded into one line: kind, absolute, parts, separator.

std::string Describe(const std::string& name) {
  // Everything is read from this one parse; the output is a single line such as "Path abs [TMP]
  // sep" for "C:\TMP\".
  DosName parsed = ParseDosName(name);
  // The strings are indexed by the enumerator's value, so their order must follow NameKind's and
  // each kind needs one here.
  static const char* const kKinds[] = {"Path", "Console", "Null", "Invalid"};
  std::string text = kKinds[static_cast<int>(parsed.Kind)];
  // Only a path carries parts, an absolute flag and a separator flag; the other kinds are
  // described by their kind alone.
  if (parsed.Kind != NameKind::Path) return text;
  text += parsed.Absolute ? " abs [" : " rel [";
  for (size_t i = 0; i < parsed.Parts.size(); ++i) {
    // Parts are joined with "|" so that an empty part list shows as "[]", as for "C:\".
    if (i > 0) text += "|";
    text += parsed.Parts[i];
  }
  text += "]";
  if (parsed.EndsWithSeparator) text += " sep";
  return text;
}

// One expected ParseDosName result, written in the form Describe produces.
struct ParseCase {
  const char* label;
  std::string name;
  std::string described;
};

class PlatformParseDosName : public testing::TestWithParam<ParseCase> {};

TEST_P(PlatformParseDosName, TakesNamesApart) {
  EXPECT_EQ(GetParam().described, Describe(GetParam().name));
}

// Only drive C is accepted, a drive with no separator is relative to the working directory,
// devices are recognised only with their colon and in any case, and a colon anywhere else makes
// the name invalid. The embedded-NUL name is built with an explicit length because a string
// literal alone would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Platform, PlatformParseDosName,
    testing::Values(
        ParseCase{"DriveAndBackslashes", "C:\\WEB\\INDEX.HTM",
                  "Path abs [WEB|INDEX.HTM]"},
        ParseCase{"LowerDriveAndSlashes", "c:/web/a.htm",
                  "Path abs [web|a.htm]"},
        ParseCase{"MixedSeparators", "a\\b/c", "Path rel [a|b|c]"},
        ParseCase{"TrailingSeparator", "C:\\TMP\\", "Path abs [TMP] sep"},
        ParseCase{"RootAlone", "C:\\", "Path abs [] sep"},
        ParseCase{"DriveAloneIsWorkingDirectory", "C:", "Path rel []"},
        ParseCase{"DoubledSeparatorsDropEmptyParts", "\\\\A\\\\B",
                  "Path abs [A|B]"},
        ParseCase{"DotsKept", ".\\..\\X", "Path rel [.|..|X]"},
        ParseCase{"OtherDrive", "D:\\X.HTM", "Invalid"},
        ParseCase{"Console", "CON:", "Console"},
        ParseCase{"NullAnyCase", "nul:", "Null"},
        ParseCase{"UnknownDevice", "PRN:", "Invalid"},
        ParseCase{"ColonInsideName", "AB:C", "Invalid"},
        ParseCase{"ColonAfterDrive", "C:\\A:B", "Invalid"},
        ParseCase{"Empty", "", "Invalid"},
        ParseCase{"EmbeddedNul", std::string("A\0B", 3), "Invalid"}),
    [](const testing::TestParamInfo<ParseCase>& info) {
      return std::string(info.param.label);
    });

// ---------------------------------------------------------------------------
// Name resolution on a real tree.  Every file holds its own relative path, so
// reading it tells which entry a name reached.

class PlatformResolve : public testing::Test {
 protected:
  // A failing ASSERT here ends SetUp and the test body does not run.
  void SetUp() override {
    ASSERT_TRUE(tree_.Ok());
    // documents_old and documents_new both cut to the alias DOCUMENT, which makes that alias
    // ambiguous; my_documents has the unique alias MY_DOCUM.
    for (const char* dir : {"documents_old", "documents_new", "my_documents",
                            "Sub"}) {
      tree_.MakeDir(dir);
    }
    // Mixed.Txt and mixed.txt, and index.htm and INDEX.HTM, are case twins for the tests on which
    // entry a case-blind lookup picks.
    for (const char* file :
         {"page.html", "README", "Mixed.Txt", "mixed.txt", "index.htm",
          "INDEX.HTM", "documents_old/x.htm", "documents_new/x.htm",
          "my_documents/inner.htm", "Sub/deep.htm"}) {
      // The content is the relative path itself, so Opened reports exactly which entry was
      // reached.
      tree_.Write(file, file);
    }
  }

  // What OpenFileRead finds for name: the file's content, or "-".
  std::string Opened(const std::string& name) {
    OsFile* file = OpenFileRead(name);
    // A null handle means the name reached no readable file; it shows as "-".
    if (file == nullptr) return "-";
    // 256 bytes is more than any path written by SetUp, so one read takes the whole file.
    std::string content(256, '\0');
    long count = ReadFileBytes(file, content.data(), 256);
    CloseFile(file);
    // A failed read is shown as "<error>" so that it can never be mistaken for "-" or for a file's
    // content.
    return count < 0 ? "<error>" : content.substr(0, count);
  }

  TempTree tree_;
};

struct ResolveCase {
  const char* label;
  std::string relative;  // below the tree, DOS separators
  std::string reached;   // content of the file reached, "-" for none
};

// The fixture supplies the tree built in SetUp and the parameter interface supplies each case, so
// one class serves every parameterized resolution test.
class PlatformResolveAbsolute
    : public PlatformResolve,
      public testing::WithParamInterface<ResolveCase> {};

TEST_P(PlatformResolveAbsolute, FindsTheMeantEntry) {
  // tree_.Dos makes an absolute DOS name for the relative path below the tree.
  EXPECT_EQ(GetParam().reached, Opened(tree_.Dos(GetParam().relative)));
}

// In CaseMatchFirstInByteOrder "M" (0x4D) sorts before "m" (0x6D), so Mixed.Txt wins over
// mixed.txt; "DOCUMENT" is refused because two directories share it, while their full names still
// work.
INSTANTIATE_TEST_SUITE_P(
    Platform, PlatformResolveAbsolute,
    testing::Values(
        ResolveCase{"Exact", "page.html", "page.html"},
        ResolveCase{"IgnoringCase", "PAGE.HTML", "page.html"},
        ResolveCase{"ShortAlias", "PAGE.HTM", "page.html"},
        ResolveCase{"ShortAliasLowerCase", "page.htm", "page.html"},
        ResolveCase{"ExactBeatsCaseInsensitive", "index.htm", "index.htm"},
        ResolveCase{"ExactUpper", "INDEX.HTM", "INDEX.HTM"},
        ResolveCase{"CaseMatchFirstInByteOrder", "MIXED.TXT", "Mixed.Txt"},
        ResolveCase{"TrailingDotMeansNoExtension", "README.", "README"},
        ResolveCase{"TrailingDotOnCaseMatch", "readme.", "README"},
        ResolveCase{"DirectoryByAlias", "MY_DOCUM\\INNER.HTM",
                    "my_documents/inner.htm"},
        ResolveCase{"DirectoryIgnoringCase", "SUB\\DEEP.HTM", "Sub/deep.htm"},
        ResolveCase{"ForwardSlashes", "my_documents/inner.htm",
                    "my_documents/inner.htm"},
        ResolveCase{"AmbiguousAliasIsNothing", "DOCUMENT\\X.HTM", "-"},
        ResolveCase{"LongNameOfAmbiguousPair", "documents_old\\x.htm",
                    "documents_old/x.htm"},
        ResolveCase{"DotDotGoesUp", "Sub\\..\\README", "README"},
        ResolveCase{"DotStays", ".\\README", "README"},
        ResolveCase{"Missing", "NOSUCH.HTM", "-"},
        ResolveCase{"AliasNeedsWholeExtension", "PAGE.HT", "-"},
        ResolveCase{"DirectoryIsNoFile", "Sub", "-"},
        ResolveCase{"FileIsNoDirectory", "README\\X", "-"}),
    [](const testing::TestParamInfo<ResolveCase>& info) {
      return std::string(info.param.label);
    });

TEST_F(PlatformResolve, DrivePrefixInAnyCaseOrNone) {
  std::string dos = tree_.Dos("page.html");  // "C:\..."
  EXPECT_EQ("page.html", Opened(dos));
  // Only the drive letter is changed, to lower case.
  EXPECT_EQ("page.html", Opened("c" + dos.substr(1)));
  // Dropping the two drive characters leaves a name starting with a separator, which is still
  // absolute.
  EXPECT_EQ("page.html", Opened(dos.substr(2)));  // "\tmp\...", no drive
  // Any drive but C is invalid, so nothing is opened.
  EXPECT_EQ("-", Opened("D" + dos.substr(1)));
}

TEST_F(PlatformResolve, RelativeNamesStartAtTheWorkingDirectory) {
  WorkingDirectoryGuard guard;
  // ChangeDirectory takes a DOS name and is expected to return 0 on success.
  ASSERT_EQ(0, ChangeDirectory(tree_.Dos("my_documents")));
  EXPECT_EQ("my_documents/inner.htm", Opened("INNER.HTM"));
  // A drive followed directly by a name is relative, as in DriveAloneIsWorkingDirectory.
  EXPECT_EQ("my_documents/inner.htm", Opened("C:INNER.HTM"));
  EXPECT_EQ("page.html", Opened("..\\PAGE.HTM"));
  // Forward slashes and the lower-case "sub" still reach the directory Sub.
  EXPECT_EQ("Sub/deep.htm", Opened("../sub/deep.htm"));
}

TEST_F(PlatformResolve, AmbiguousAliasOnTheWorkingDirectoryIsTheOneMeant) {
  WorkingDirectoryGuard guard;
  // The working directory is changed with native chdir, so this relies only on the operating
  // system's idea of it.
  ASSERT_EQ(0, chdir(tree_.Path("documents_new").c_str()));
  // "DOCUMENT" is ambiguous in the tree, yet the expected file follows whichever of the pair is
  // the working directory.
  EXPECT_EQ("documents_new/x.htm", Opened(tree_.Dos("DOCUMENT\\X.HTM")));
  ASSERT_EQ(0, chdir(tree_.Path("documents_old").c_str()));
  EXPECT_EQ("documents_old/x.htm", Opened(tree_.Dos("DOCUMENT\\X.HTM")));
}

TEST_F(PlatformResolve, WritingNeverPicksAnAliasForTheLastName) {
  std::string native;
  ASSERT_TRUE(ResolveDosName(tree_.Dos("PAGE.HTM"), ResolveMode::ForWriting,
                             &native));
  // The last part keeps the written name, so writing would make a new file PAGE.HTM beside
  // page.html.
  EXPECT_EQ(tree_.Path("PAGE.HTM"), native);
  ASSERT_TRUE(ResolveDosName(tree_.Dos("MY_DOCUM\\NEW.TXT."),
                             ResolveMode::ForWriting, &native));
  // Earlier parts still resolve through aliases and the trailing dot is dropped from the new last
  // name.
  EXPECT_EQ(tree_.Path("my_documents/NEW.TXT"), native);
  ASSERT_TRUE(ResolveDosName(tree_.Dos("mixed.TXT"), ResolveMode::ForWriting,
                             &native));
  // An existing entry matched ignoring case is reused instead of making a case twin.
  EXPECT_EQ(tree_.Path("Mixed.Txt"), native);
  // An ambiguous alias in an earlier part makes the whole name fail.
  EXPECT_FALSE(ResolveDosName(tree_.Dos("DOCUMENT\\NEW.TXT"),
                              ResolveMode::ForWriting, &native));
}

TEST_F(PlatformResolve, ListingOfAQuietDirectoryStillSeesANewEntry) {
  tree_.MakeDir("quiet");
  tree_.Write("quiet/longname_first.htm", "first");
  // A directory unchanged for an hour: its listing is kept between lookups.
  struct timespec times[2];
  // Both timestamps are set an hour back; utimensat takes access time first and modification time
  // second.
  clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= 3600;
  times[1] = times[0];
  ASSERT_EQ(0, utimensat(AT_FDCWD, tree_.Path("quiet").c_str(), times, 0));
  EXPECT_EQ("first", Opened(tree_.Dos("QUIET\\LONGNAME.HTM")));
  // The second lookup of the same name may be answered from the kept listing.
  EXPECT_EQ("first", Opened(tree_.Dos("QUIET\\LONGNAME.HTM")));
  // Creating an entry updates the directory's modification time, which the kept listing must
  // notice.
  tree_.Write("quiet/longname_second.htm", "second");
  EXPECT_EQ("-", Opened(tree_.Dos("QUIET\\LONGNAME.HTM")))
      << "two entries share the alias now";
  // The full long name still reaches its file even when its alias is shared.
  EXPECT_EQ("second", Opened(tree_.Dos("QUIET\\longname_second.htm")));
}

// Two paths to one quiet directory, one of them through a symbolic link:
// both see the directory as it is, before and after a change.
TEST_F(PlatformResolve, ListingReachedByTwoPathsSeesEveryChange) {
  tree_.MakeDir("shared");
  tree_.Write("shared/longname_first.htm", "first");
  // The link makes "linked" a second path to the same directory.
  ASSERT_EQ(0, symlink(tree_.Path("shared").c_str(),
                       tree_.Path("linked").c_str()));
  struct timespec times[2];
  clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= 3600;
  times[1] = times[0];
  ASSERT_EQ(0, utimensat(AT_FDCWD, tree_.Path("shared").c_str(), times, 0));
  EXPECT_EQ("first", Opened(tree_.Dos("SHARED\\LONGNAME.HTM")));
  EXPECT_EQ("first", Opened(tree_.Dos("LINKED\\LONGNAME.HTM")));
  tree_.Write("shared/longname_second.htm", "second");
  // The change was made under "shared" yet must be seen through "linked", so a listing kept for
  // one path cannot go stale for the other.
  EXPECT_EQ("-", Opened(tree_.Dos("LINKED\\LONGNAME.HTM")));
  EXPECT_EQ("-", Opened(tree_.Dos("SHARED\\LONGNAME.HTM")));
  EXPECT_EQ("second", Opened(tree_.Dos("LINKED\\longname_second.htm")));
  // Removing an entry is a change too: the alias becomes unique again through both paths.
  ASSERT_EQ(0, unlink(tree_.Path("shared/longname_second.htm").c_str()));
  EXPECT_EQ("first", Opened(tree_.Dos("SHARED\\LONGNAME.HTM")));
  EXPECT_EQ("first", Opened(tree_.Dos("LINKED\\LONGNAME.HTM")));
}

// A directory that changes between lookups, as the one a run writes its
// outputs into: every lookup sees the directory as it is at that moment.
TEST_F(PlatformResolve, ListingOfABusyDirectoryFollowsEveryChange) {
  tree_.MakeDir("busy");
  tree_.Write("busy/document_one.htm", "one");
  EXPECT_EQ("one", Opened(tree_.Dos("BUSY\\DOCUMENT.HTM")));
  // A new entry sharing the alias: the alias names nothing any more.
  tree_.Write("busy/document_two.htm", "two");
  EXPECT_EQ("-", Opened(tree_.Dos("BUSY\\DOCUMENT.HTM")));
  // Removing it makes the alias unique again.
  ASSERT_EQ(0, unlink(tree_.Path("busy/document_two.htm").c_str()));
  EXPECT_EQ("one", Opened(tree_.Dos("BUSY\\DOCUMENT.HTM")));
  // A case twin that sorts first in byte order wins the case-blind match.
  tree_.Write("busy/page.txt", "lower");
  // Only the lower-case file exists here, so the case-blind match has a single candidate.
  EXPECT_EQ("lower", Opened(tree_.Dos("BUSY\\Page.Txt")));
  tree_.Write("busy/PAGE.txt", "upper");
  // "P" (0x50) sorts before "p" (0x70), so the new PAGE.txt now wins.
  EXPECT_EQ("upper", Opened(tree_.Dos("BUSY\\Page.Txt")));
  // A rename away and a rename in.
  ASSERT_EQ(0, rename(tree_.Path("busy/PAGE.txt").c_str(),
                      tree_.Path("busy/moved.txt").c_str()));
  EXPECT_EQ("lower", Opened(tree_.Dos("BUSY\\Page.Txt")));
  EXPECT_EQ("upper", Opened(tree_.Dos("BUSY\\MOVED.TXT")));
  // The directory itself replaced by another of the same name.
  ASSERT_EQ(0, rename(tree_.Path("busy").c_str(), tree_.Path("old").c_str()));
  tree_.MakeDir("busy");
  tree_.Write("busy/Fresh.Txt", "fresh");
  // MOVED.TXT lived only in the replaced directory, so it must be gone.
  EXPECT_EQ("-", Opened(tree_.Dos("BUSY\\MOVED.TXT")));
  EXPECT_EQ("fresh", Opened(tree_.Dos("BUSY\\FRESH.TXT")));
}

// Entries made one after another in quick succession, many in the same
// tick of the file system's clock: each lookup ignoring case must see the
// entry made just before it.
TEST_F(PlatformResolve, ListingKeepsUpWithChangesInOneClockTick) {
  tree_.MakeDir("rapid");
  for (int i = 0; i < 200; ++i) {
    const std::string name = "entry_" + std::to_string(i);
    tree_.Write("rapid/" + name + ".txt", name);
    std::string upper = name;
    // Upper-casing the name forces each lookup through the case-blind match instead of the exact
    // one.
    for (char& c : upper) c = static_cast<char>(std::toupper(c));
    ASSERT_EQ(name, Opened(tree_.Dos("RAPID\\" + upper + ".TXT"))) << i;
    // Entries 3, 10, 17 and so on are removed again, checking that a removal in the same tick is
    // also seen.
    if (i % 7 == 3) {
      ASSERT_EQ(0, unlink(tree_.Path("rapid/" + name + ".txt").c_str()));
      ASSERT_EQ("-", Opened(tree_.Dos("RAPID\\" + upper + ".TXT"))) << i;
    }
  }
}

TEST(PlatformNativeToDos, DriveAndBackslashes) {
  // A native path gets drive C and backslashes; the root "/" becomes "C:\" with its separator
  // kept.
  EXPECT_EQ("C:\\", NativeToDos("/"));
  EXPECT_EQ("C:\\home\\ann\\web", NativeToDos("/home/ann/web"));
  EXPECT_EQ("C:\\usr\\bin\\kalmotex", NativeToDos("/usr/bin/kalmotex"));
}

}  // namespace
