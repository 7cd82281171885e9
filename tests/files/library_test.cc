// The file-name and string library: EXTFSPEC, RINSTR, REPLACST, EXTRACT and
// the small string helpers.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "files/files.h"

namespace {

// ---------------------------------------------------------------------------
// EXTFSPEC.  The cases run in a fresh directory TOP\WEB, beside TOP\B.
// In the expected results "<TOP>" stands for TOP in its DOS form, upper case
// and without the drive ("\TMP\KXSPEC1A2B3C"), and "<WEB>" for <TOP>\WEB.

struct SpecCase {
  const char* Name;
  // Spec is a std::string so that cases can hold control bytes; "A\x01" "B" is split because
  // "\x01B" would be read as one hex escape.
  std::string Spec;
  const char* DefaultExt;
  // Expected uses "<TOP>" and "<WEB>" as placeholders, which are filled in per run. For the
  // rejected cases it holds whatever EXTFSPEC had built when it stopped, for example "C:\" or
  // "C:<WEB>\A\".
  const char* Expected;
  // Status as the table uses it: 0 for done, 2 when a directory on the path does not exist, 1 when
  // the drive cannot be selected, and -1 for an invalid specification.
  int Status;
};

// The name is cut to eight characters and the extension to three, and text after a second dot is
// dropped. For example, "LONGFILENAME.HTML" becomes "LONGFILE.HTM". The default extension applies
// only when there is no dot, with or without a leading dot of its own.
const SpecCase kSpecCases[] = {
    // Completion against the current directory.
    {"RelativeName", "index.htm", "", "C:<WEB>\\INDEX.HTM", 0},
    {"NameAndExtensionCut", "LONGFILENAME.HTML", "",
     "C:<WEB>\\LONGFILE.HTM", 0},
    {"SecondDotBeyondThreeCharacters", "ABC.HTML.BAK", "",
     "C:<WEB>\\ABC.HTM", 0},
    {"NoExtensionEmptyDefault", "readme", "", "C:<WEB>\\README.", 0},
    {"NoExtensionDefaultGiven", "readme", "TXT", "C:<WEB>\\README.TXT", 0},
    {"DefaultWithDotCutToThree", "readme", ".text", "C:<WEB>\\README.TEX", 0},
    {"DefaultWithoutDotCutToThree", "readme", "html", "C:<WEB>\\README.HTM",
     0},
    {"NameCutToEight", "abcdefghijk", "", "C:<WEB>\\ABCDEFGH.", 0},
    {"WildcardsPassThrough", "*.htm", "", "C:<WEB>\\*.HTM", 0},
    {"QuestionMarksPassThrough", "??.*", "TXT", "C:<WEB>\\??.*", 0},
    {"DotIsTheDirectory", ".", "", "C:<WEB>\\*.*", 0},
    {"DotComponentIgnored", ".\\x.htm", "", "C:<WEB>\\X.HTM", 0},
    {"BareDrive", "C:", "", "C:<WEB>\\*.*", 0},
    {"LowerCaseDrive", "c:x.htm", "", "C:<WEB>\\X.HTM", 0},

    // Directories.
    {"ParentThenSibling", "..\\B\\FILE", "HTM", "C:<TOP>\\B\\FILE.HTM", 0},
    {"SlashesBecomeBackslashes", "../b/file.htm", "", "C:<TOP>\\B\\FILE.HTM",
     0},
    {"UpAndDownAgain", "..\\A\\..\\B\\FILE", "HTM", "C:<TOP>\\B\\FILE.HTM", 0},
    {"MissingDirectory", "..\\NOSUCH\\FILE", "HTM",
     "C:<TOP>\\NOSUCH\\FILE.HTM", 2},
    {"MissingDirectoryFromRoot", "C:\\A\\..\\KXNOSUCH\\FILE", "HTM",
     "C:\\KXNOSUCH\\FILE.HTM", 2},
    {"DirectoryNameMeansAllFiles", "..\\B", "", "C:<TOP>\\B\\*.*", 0},
    {"ParentIsADirectory", "..", "", "C:<TOP>\\*.*", 0},
    {"TrailingBackslash", "..\\B\\", "", "C:<TOP>\\B\\*.*", 0},
    {"TrailingBackslashMissing", "..\\NOSUCH\\", "",
     "C:<TOP>\\NOSUCH\\*.*", 2},
    {"DirectoryComponentsCut", "C:\\LONGDIRECTORY\\sub.folder.x\\F", "",
     "C:\\LONGDIRE\\SUB.FOL\\F.", 2},
    {"RootOnly", "\\", "", "C:\\*.*", 0},

    // Invalid specifications.
    {"Empty", "", "", "", -1},
    {"PlusSign", "A+B.HTM", "", "", -1},
    {"Comma", "A,B", "", "", -1},
    {"Semicolon", "A;B", "", "", -1},
    {"DoubleQuote", "A\"B", "", "", -1},
    {"LessThan", "A<B", "", "", -1},
    {"Equals", "A=B", "", "", -1},
    {"GreaterThan", "A>B", "", "", -1},
    {"Brackets", "[X]", "", "", -1},
    {"Bar", "A|B", "", "", -1},
    {"ControlCode", std::string("A\x01" "B"), "", "", -1},
    {"LastControlCode", std::string("A\x1F" "B"), "", "", -1},
    {"Delete", std::string("A\x7F" "B"), "", "", -1},
    {"SecondDotInName", "A.B.C", "", "C:<WEB>\\A.B.C", -1},
    {"ColonNotSecond", "AB:C.HTM", "", "C:\\", -1},
    {"SecondColon", "C:X:Y", "", "C:\\", -1},
    {"TwoLeadingBackslashes", "\\\\SERVER\\X", "", "C:\\", -1},
    {"EmptyComponentInside", "A\\\\B", "", "C:<WEB>\\A\\", -1},
    {"ParentOfRoot", "\\..", "", "C:\\", -1},
    {"ParentOfRootWithDrive", "C:\\..\\X.HTM", "", "C:\\", -1},

    // A drive that cannot be selected.
    {"OtherDriveAbsolute", "D:\\X.HTM", "", "D:\\X.HTM", 1},
    {"OtherDriveRelativeFromRoot", "D:REL\\X.HTM", "", "D:\\REL\\X.HTM", 1},
};

// Each search restarts just past the text that was inserted. A replacement that contains the
// searched text is therefore never scanned again, so the loop ends.
std::string ReplaceAll(std::string text, const std::string& from,
                       const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// One fixture for the whole suite: the scratch tree is built once in SetUpTestSuite, and every
// table case then runs with WEB as the current directory.
class ExtfspecTest : public testing::TestWithParam<SpecCase> {
 protected:
  // Order matters here. The current directory is saved so it can be restored, the tree is created,
  // and the process moves to TOP. It asks getcwd for the path before entering WEB, so topDos_ is
  // the path as the process resolves it, not the mkdtemp pattern. For example, "/tmp/kxspecAb12Cd"
  // becomes "\TMP\KXSPECAB12CD".
  static void SetUpTestSuite() {
    // The fixed buffer of 4096 bytes limits the working directory that can be saved; getcwd
    // returns null when the path does not fit, and the assertion then stops the setup.
    char saved[4096];
    ASSERT_NE(nullptr, getcwd(saved, sizeof saved));
    saved_ = saved;
    // mkdtemp rewrites the trailing XXXXXX in place, so the pattern has to be a writable array and
    // not a literal.
    char pattern[] = "/tmp/kxspecXXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    top_ = pattern;
    // WEB becomes the current directory for the cases, and B is the existing sibling that the
    // "..\B" cases reach. NOSUCH is never created, so those cases report status 2.
    ASSERT_EQ(0, mkdir((top_ + "/WEB").c_str(), 0755));
    ASSERT_EQ(0, mkdir((top_ + "/B").c_str(), 0755));
    ASSERT_EQ(0, chdir(top_.c_str()));
    // The DOS form of the directory as the process sees it.
    char here[4096];
    ASSERT_NE(nullptr, getcwd(here, sizeof here));
    // Slashes become backslashes and ASCII letters are raised, which matches the form EXTFSPEC
    // gives back; the drive letter is kept in the table.
    topDos_ = UpperCase(ReplaceAll(here, "/", "\\"));
    ASSERT_EQ(0, chdir("WEB"));
  }
  // The suite returns without removing anything if it cannot go back to the saved directory. rmdir
  // removes only empty directories, and the cases create no files.
  static void TearDownTestSuite() {
    if (chdir(saved_.c_str()) != 0) return;
    rmdir((top_ + "/WEB").c_str());
    rmdir((top_ + "/B").c_str());
    rmdir(top_.c_str());
  }

  static std::string saved_;
  static std::string top_;
  static std::string topDos_;
};

std::string ExtfspecTest::saved_;
std::string ExtfspecTest::top_;
std::string ExtfspecTest::topDos_;

// "<WEB>" has to be expanded before "<TOP>", because its replacement itself contains "<TOP>". For
// example, "C:<WEB>\INDEX.HTM" becomes "C:" + topDos_ + "\WEB\INDEX.HTM".
TEST_P(ExtfspecTest, CompletesAndChecks) {
  const SpecCase& c = GetParam();
  std::string expected = ReplaceAll(c.Expected, "<WEB>", "<TOP>\\WEB");
  expected = ReplaceAll(expected, "<TOP>", topDos_);
  // The sentinels "junk" and 99 make a call that leaves an output untouched fail the comparison.
  std::string result = "junk";
  int16_t status = 99;
  EXTFSPEC(c.Spec, c.DefaultExt, &result, &status);
  EXPECT_EQ(expected, result);
  EXPECT_EQ(c.Status, status);
}

// Each case is named by its Name field, which must be unique and contain only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, ExtfspecTest, testing::ValuesIn(kSpecCases),
                         [](const testing::TestParamInfo<SpecCase>& info) {
                           return std::string(info.param.Name);
                         });

// ---------------------------------------------------------------------------
// RINSTR.

struct RinstrCase {
  const char* Name;
  const char* Text;
  const char* Find;
  // Position is 1-based and 0 means not found. For example, "aaa" searched for "aa" gives 2, the
  // start of the last match, even though the matches overlap.
  int Position;
};

const RinstrCase kRinstrCases[] = {
    {"LastBackslash", "C:\\A\\B.HTM", "\\", 5},
    {"OverlappingTakesTheLastStart", "aaa", "aa", 2},
    {"RepeatedWord", "abcabc", "abc", 4},
    {"WholeText", "x", "x", 1},
    {"NotThere", "abc", "x", 0},
    {"FindLongerThanText", "ab", "abc", 0},
    {"EmptyText", "", "a", 0},
    {"EmptyFindIsNeverFound", "abc", "", 0},
    {"CaseSensitive", "ABC", "b", 0},
};

class RinstrTest : public testing::TestWithParam<RinstrCase> {};

TEST_P(RinstrTest, FindsTheLastOccurrence) {
  const RinstrCase& c = GetParam();
  // The sentinel -7 shows whether RINSTR wrote the position at all, including the not-found cases
  // that expect 0.
  int position = -7;
  RINSTR(c.Text, c.Find, &position);
  EXPECT_EQ(c.Position, position);
}

INSTANTIATE_TEST_SUITE_P(Table, RinstrTest, testing::ValuesIn(kRinstrCases),
                         [](const testing::TestParamInfo<RinstrCase>& info) {
                           return std::string(info.param.Name);
                         });

// ---------------------------------------------------------------------------
// REPLACST.

struct ReplaceCase {
  const char* Name;
  const char* Text;
  const char* Find;
  const char* Repl;
  // replaced=-1 means at least one replacement was made and 0 means none. error=-1 flags an empty
  // search text, and the text is then left as it was.
  const char* Expected;  // "[text] replaced=r error=e"
};

// One pass, left to right, with no overlapping matches. In "     " the first two blanks become
// one, the next two become one, and the fifth stays, which gives three. FindEqualsRepl reports
// replaced=0 although "b" occurs in the text.
const ReplaceCase kReplaceCases[] = {
    {"FiveBlanksGiveThree", "     ", "  ", " ", "[   ] replaced=-1 error=0"},
    {"InsertedTextNotSearchedAgain", "x", "x", "xx",
     "[xx] replaced=-1 error=0"},
    {"EveryOccurrence", "a.b.c", ".", "", "[abc] replaced=-1 error=0"},
    {"NonOverlapping", "aaaa", "aa", "a", "[aa] replaced=-1 error=0"},
    {"Longer", "a&amp;b&amp;", "&amp;", "&", "[a&b&] replaced=-1 error=0"},
    {"NoOccurrence", "abc", "z", "y", "[abc] replaced=0 error=0"},
    {"FindEqualsRepl", "abc", "b", "b", "[abc] replaced=0 error=0"},
    {"EmptyFindIsAnError", "abc", "", "z", "[abc] replaced=0 error=-1"},
    {"CaseSensitive", "ABC", "b", "x", "[ABC] replaced=0 error=0"},
};

std::string Replace(const ReplaceCase& c) {
  std::string text = c.Text;
  // Both outputs start at 5, so each expected value proves that REPLACST set it.
  int16_t replaced = 5;
  int16_t error = 5;
  REPLACST(&text, c.Find, c.Repl, &replaced, &error);
  return "[" + text + "] replaced=" + std::to_string(replaced) +
         " error=" + std::to_string(error);
}

class ReplacstTest : public testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplacstTest, ReplacesEveryOccurrence) {
  EXPECT_EQ(GetParam().Expected, Replace(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, ReplacstTest, testing::ValuesIn(kReplaceCases),
                         [](const testing::TestParamInfo<ReplaceCase>& info) {
                           return std::string(info.param.Name);
                         });

TEST(ReplacstRepeated, FiveBlanksSqueezeToOne) {
  std::string text = "a     b";
  int16_t replaced = -1;
  int16_t error = 0;
  int rounds = 0;
  // replaced starts at -1 so that the loop runs at least once; the limit of 10 rounds stops a call
  // that never reports 0.
  while (replaced != 0 && rounds < 10) {
    REPLACST(&text, "  ", " ", &replaced, &error);
    ++rounds;
  }
  EXPECT_EQ("a b", text);
  EXPECT_EQ(4, rounds);  // five blanks, then three, two, one; one idle round
}

// ---------------------------------------------------------------------------
// EXTRACT.

struct ExtractCase {
  const char* Name;
  const char* Text;
  const char* Delim;
  int N;
  // N counts fields from 1, and start is a 1-based position. A field past the end keeps the
  // position after the last delimiter, with length 0. Invalid input, meaning an empty delimiter or
  // N below 1, sets length to -1 and leaves start as it was.
  const char* Expected;  // "start=s length=l"
};

// In "one::two::three" the second field starts at position 6, after "one" and the two-byte
// delimiter, and runs for 3 bytes.
const ExtractCase kExtractCases[] = {
    {"SecondField", "a_b_c", "_", 2, "start=3 length=1"},
    {"FirstField", "a_b_c", "_", 1, "start=1 length=1"},
    {"LastFieldRunsToTheEnd", "a_b_c", "_", 3, "start=5 length=1"},
    {"FieldBeyondTheEnd", "a_b_c", "_", 4, "start=5 length=0"},
    {"EmptyField", "a__c", "_", 2, "start=3 length=0"},
    {"EmptyLastField", "a_", "_", 2, "start=3 length=0"},
    {"NoDelimiterWholeText", "abc", "_", 1, "start=1 length=3"},
    {"NoDelimiterSecondField", "abc", "_", 2, "start=1 length=0"},
    {"EmptyText", "", "_", 1, "start=1 length=0"},
    {"LongDelimiter", "one::two::three", "::", 2, "start=6 length=3"},
    {"LongDelimiterLastField", "one::two::three", "::", 3,
     "start=11 length=5"},
    {"EmptyDelimiter", "a_b", "", 1, "start=99 length=-1"},
    {"FieldZero", "a_b", "_", 0, "start=99 length=-1"},
    {"NegativeField", "a_b", "_", -3, "start=99 length=-1"},
};

class ExtractTest : public testing::TestWithParam<ExtractCase> {};

TEST_P(ExtractTest, LocatesTheField) {
  const ExtractCase& c = GetParam();
  int start = 99;
  int length = 99;
  EXTRACT(c.Text, c.Delim, c.N, &start, &length);
  EXPECT_EQ(c.Expected,
            "start=" + std::to_string(start) + " length=" + std::to_string(length));
}

INSTANTIATE_TEST_SUITE_P(Table, ExtractTest, testing::ValuesIn(kExtractCases),
                         [](const testing::TestParamInfo<ExtractCase>& info) {
                           return std::string(info.param.Name);
                         });

// ---------------------------------------------------------------------------
// String helpers.

TEST(ConsoleNumber, SignPlaceAndTrailingBlank) {
  // Non-negative numbers get a leading blank in place of a sign, and every number gets one
  // trailing blank. For example, -32768 becomes "-32768 ".
  const struct {
    long Value;
    const char* Text;
  } cases[] = {{5, " 5 "}, {0, " 0 "}, {-3, "-3 "}, {12345, " 12345 "},
               {-32768, "-32768 "}};
  for (const auto& c : cases) EXPECT_EQ(c.Text, ConsoleNumber(c.Value)) << c.Value;
}

// Halves round to the even neighbour on both sides of zero: 73 gives 36 (36.5), 75 gives 38
// (37.5), -3 gives -2 (-1.5), -5 gives -2 (-2.5) and -1 gives 0 (-0.5).
TEST(HalfToEven, HalvesGoToTheEvenNeighbour) {
  const struct {
    int N;
    int Half;
  } cases[] = {{73, 36}, {75, 38}, {74, 37}, {0, 0},   {1, 0},   {3, 2},
               {5, 2},   {-1, 0},  {-3, -2}, {-5, -2}, {-4, -2}, {-7, -4}};
  for (const auto& c : cases) EXPECT_EQ(c.Half, HalfToEven(c.N)) << c.N;
}

// Only blanks are removed; the tab case shows that tabs stay on both sides.
TEST(Trim, RemovesBlanksOnly) {
  const struct {
    const char* Text;
    const char* Left;
    const char* Right;
    const char* Both;
  } cases[] = {
      {"  a b  ", "a b  ", "  a b", "a b"},
      {"   ", "", "", ""},
      {"", "", "", ""},
      {"\ta\t", "\ta\t", "\ta\t", "\ta\t"},
      {"x", "x", "x", "x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.Left, TrimLeft(c.Text)) << c.Text;
    EXPECT_EQ(c.Right, TrimRight(c.Text)) << c.Text;
    EXPECT_EQ(c.Both, Trim(c.Text)) << c.Text;
  }
}

// Only a to z change. '{' and '`', which sit next to the letters in ASCII, stay as they are, and
// so does byte 0xE9.
TEST(UpperCase, AsciiLettersOnly) {
  EXPECT_EQ("ABCXYZ09", UpperCase("abcXYZ09"));
  EXPECT_EQ("{AZ}`@", UpperCase("{az}`@"));
  EXPECT_EQ("CAF\xE9", UpperCase("caf\xE9"));
  EXPECT_EQ("", UpperCase(""));
}

}  // namespace
