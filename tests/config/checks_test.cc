/*
 * Tests three checks from the configuration code through tables of cases. Each table feeds a
 * parameterised fixture, and its instantiation names the tests after each case's name field. The
 * attribute filter result is turned into one string holding both outputs, the refusal and the
 * console text, so a single expectation covers all of them. The directory check runs in a fresh
 * work directory with OUT made first, and the answers are queued through QueueTestKeys before the
 * call. The single-key question reads its answers from that same queue, and both tests end by
 * requiring PollKey to return -1.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "config/config.h"
#include "config/console_text.h"
#include "config/work_dir.h"
#include "platform/platform.h"

namespace {

// Replaces every "{W}" in text by the work directory's name.
std::string WithWorkDir(std::string text, const std::string& dosName) {
  // The next search starts just past the inserted name, not at its start, so a name that itself
  // holds "{W}" is not replaced over and over.
  for (size_t at = text.find("{W}"); at != std::string::npos;
       at = text.find("{W}", at + dosName.size())) {
    text.replace(at, 3, dosName);
  }
  return text;
}

// A failed stat, as for a missing path, counts as no directory.
bool IsDirectory(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// ---------------------------------------------------------------------------
// The attribute filter.  Shown as "include/exclude", "refused" after a
// failure, and the console text in brackets.

std::string FilterView(const std::string& text) {
  // Both start at -1 so each case shows whether the parser wrote them; "-X" giving 0/0 shows they
  // are set even when the text is refused.
  int include = -1;
  int exclude = -1;
  ConsoleText console;
  const bool parsed = ParseAttributeFilter(text, &include, &exclude);
  // Taken before the view is built, so the capture ends right after the parse.
  const std::string printed = console.Take();
  // The letter weights follow from the cases: R is 1, H 2, S 4 and A 32, so "RHSA" gives 1+2+4+32
  // = 39 and "-H-S" gives 0/6.
  std::string view = std::to_string(include) + "/" + std::to_string(exclude);
  if (!parsed) view += " refused";
  if (!printed.empty()) view += " [" + printed + "]";
  return view;
}

struct FilterCase {
  const char* name;
  const char* text;
  std::string view;
};

class ParseAttributeFilterTest : public testing::TestWithParam<FilterCase> {};

TEST_P(ParseAttributeFilterTest, Parses) {
  EXPECT_EQ(GetParam().view, FilterView(GetParam().text));
}

// Starts with " refused" because both failing cases print this message and return false, so it is
// appended straight after the numbers.
const std::string kInvalidAttribute =
    " refused [Invalid attribute specified in /ATTR=, must be H, S, R, A, or "
    "combo\n]";

// A dash applies only to the letter just after it: "-HS" excludes H (2) and includes S (4), giving
// 4/2. A refused text can still leave bits set, as "ALLX" leaves 32.
const FilterCase kFilterCases[] = {
    {"Default", "-H-S", "0/6"},
    {"Empty", "", "0/0"},
    {"All", "ALL", "0/0"},
    {"AllLowerCase", "all", "0/0"},
    {"ExcludeOnlyFirst", "-HS", "4/2"},
    {"ReadOnly", "R", "1/0"},
    {"LowerCaseLetter", "r", "1/0"},
    {"NotArchive", "-A", "0/32"},
    {"EveryLetter", "RHSA", "39/0"},
    {"EveryLetterExcluded", "-R-H-S-A", "0/39"},
    {"TrailingDashDoesNothing", "H-", "2/0"},
    {"DoubleDash", "--H", "0/2"},
    {"UnknownLetter", "-X", "0/0" + kInvalidAttribute},
    {"AllWithMore", "ALLX", "32/0" + kInvalidAttribute},
};

// The generator returns each case's name, so names must be unique and hold only letters, digits
// and underscores for gtest to accept them.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseAttributeFilterTest, testing::ValuesIn(kFilterCases),
    [](const testing::TestParamInfo<FilterCase>& info) {
      return std::string(info.param.name);
    });

// ---------------------------------------------------------------------------
// The directory check, run in a fresh current directory.  "{W}" in a case
// stands for that directory's name (C:\TMP\KC...).  OUT exists beforehand.

struct DirectoryCase {
  const char* name;
  std::string path;
  // In these cases -2 refuses a missing directory outright, -1 creates it without asking, and 0
  // asks the question below.
  int mode;
  const char* keys;       // answers queued for the question
  bool usable;            // the result
  std::string pathAfter;  // *path afterwards
  std::string console;    // what was printed
  const char* made;       // a directory that must exist afterwards, or ""
};

class CheckOutputDirectoryTest : public testing::TestWithParam<DirectoryCase> {
};

TEST_P(CheckOutputDirectoryTest, Checks) {
  // The work directory is current, so relative names such as OUT and NEW land inside it.
  WorkDir work;
  ASSERT_TRUE(work.Ready());
  ASSERT_EQ(0, mkdir("OUT", 0755));
  const DirectoryCase& c = GetParam();
  // Keys are queued before the call because the question reads from this queue; an empty string
  // queues none.
  QueueTestKeys(c.keys);
  std::string path = c.path;
  ConsoleText console;
  // The path goes by pointer because an accepted directory comes back as an absolute path ending
  // in a backslash, while a refused one is left as given.
  const bool usable = CheckOutputDirectory(&path, c.mode);
  const std::string printed = console.Take();
  EXPECT_EQ(c.usable, usable);
  EXPECT_EQ(WithWorkDir(c.pathAfter, work.DosName()), path);
  EXPECT_EQ(WithWorkDir(c.console, work.DosName()), printed);
  // An empty made field skips this check, as every refused case has.
  if (c.made[0] != '\0') {
    EXPECT_TRUE(IsDirectory(c.made)) << c.made;
  }
  // NEW is the only name the cases create, so finding it after a refusal means it was made anyway.
  EXPECT_FALSE(IsDirectory("NEW") && !c.usable) << "created after refusal";
  // -1 means every queued key was read, so a case queuing more keys than the question takes fails,
  // and no key leaks into the next case.
  EXPECT_EQ(-1, PollKey()) << "keys left over";
}

// Its {W} is filled in too, since the expected console text goes through WithWorkDir.
const char kQuestion[] =
    "Output subdirectory {W}\\NEW does not exist yet.\n"
    "Try to create it (Y,N,Esc)? ";

// UnsetMarker passes through untouched and prints nothing. A bare "C:" resolves to the work
// directory while "C:\" stays the root. In OtherKeysIgnored the q and the carriage return are
// skipped and y answers.
const DirectoryCase kDirectoryCases[] = {
    {"UnsetIsNotChecked", UnsetMarker, 0, "", true, UnsetMarker, "", ""},
    {"EmptyIsCurrentDirectory", "", -2, "", true, "{W}\\", "", ""},
    {"ExistingDirectory", "OUT", 0, "", true, "{W}\\OUT\\", "", ""},
    {"ExistingWithBackslash", "OUT\\", 0, "", true, "{W}\\OUT\\", "", ""},
    {"LowerCaseName", "out", -2, "", true, "{W}\\OUT\\", "", ""},
    {"RootOfDrive", "C:\\", 0, "", true, "C:\\", "", ""},
    {"DriveAlone", "C:", 0, "", true, "{W}\\", "", ""},
    {"MissingMustExist", "NOSUCH", -2, "", false, "NOSUCH",
     "Could not find {W}\\NOSUCH.  Aborting...\n", ""},
    {"MissingAbsoluteMustExist", "C:\\NOSUCH", -2, "", false, "C:\\NOSUCH",
     "Could not find C:\\NOSUCH.  Aborting...\n", ""},
    {"CreatedWithoutAsking", "NEW", -1, "", true, "{W}\\NEW\\",
     "Creating {W}\\NEW... Subdirectory created.\n", "NEW"},
    {"AnsweredYes", "NEW", 0, "y", true, "{W}\\NEW\\",
     std::string(kQuestion) + "Y\nSubdirectory created.\n", "NEW"},
    {"AnsweredNo", "NEW", 0, "n", false, "NEW",
     std::string(kQuestion) + "N\nAborting...\n", ""},
    {"AnsweredEsc", "NEW", 0, "\x1b", false, "NEW",
     std::string(kQuestion) + "Esc\nAborting...\n", ""},
    {"OtherKeysIgnored", "NEW", 0, "q\ry", true, "{W}\\NEW\\",
     std::string(kQuestion) + "Y\nSubdirectory created.\n", "NEW"},
    {"ParentMissing", "NOPE\\SUB", -1, "", false, "NOPE\\SUB",
     "Creating {W}\\NOPE\\SUB... Error creating subdirectory.  Please "
     "review\n",
     ""},
    {"InvalidPath", "A|B", 0, "", false, "A|B",
     "Invalid output path (A|B) specified.\n", ""},
};

INSTANTIATE_TEST_SUITE_P(
    Table, CheckOutputDirectoryTest, testing::ValuesIn(kDirectoryCases),
    [](const testing::TestParamInfo<DirectoryCase>& info) {
      return std::string(info.param.name);
    });

// ---------------------------------------------------------------------------
// The single-key question.  Shown as the answer ("Esc" for 27) and the
// console text in brackets.

struct KeyCase {
  const char* name;
  // Typed lower-case letters match upper-case entries here, as LowerCaseAccepted shows.
  std::string allowed;
  // With an empty default, Enter and line feed are skipped rather than answered.
  const char* defaultAnswer;
  const char* keys;
  // -1 ends the echoed answer with a newline, 0 leaves it without one.
  int lineEnd;
  const char* view;
};

class AskKeyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(AskKeyTest, Answers) {
  const KeyCase& c = GetParam();
  QueueTestKeys(c.keys);
  ConsoleText console;
  const char answer = AskKey("Q? ", c.allowed, c.defaultAnswer, c.lineEnd);
  const std::string printed = console.Take();
  // 27 is shown as "Esc", matching how the echo writes it.
  const std::string shown =
      answer == 27 ? std::string("Esc") : std::string(1, answer);
  EXPECT_EQ(c.view, shown + " [" + printed + "]");
  EXPECT_EQ(-1, PollKey()) << "keys left over";
}

// Esc is an answer only when it is in the allowed set, as here.
const std::string kYesNoEsc = "YN\x1b";

const KeyCase kKeyCases[] = {
    {"EnterGivesDefault", "YN", "Y", "\r", -1, "Y [Q? Y\n]"},
    {"LineFeedGivesDefault", "YN", "N", "\n", -1, "N [Q? N\n]"},
    {"EnterWithoutDefaultIgnored", "YN", "", "\rn", -1, "N [Q? N\n]"},
    {"LowerCaseAccepted", "YN", "", "n", -1, "N [Q? N\n]"},
    {"NoLineEnd", "YN", "", "Y", 0, "Y [Q? Y]"},
    {"EscEchoedAsWord", kYesNoEsc, "", "\x1b", -1, "Esc [Q? Esc\n]"},
    {"UnlistedKeysIgnored", "YN", "", "xzy", -1, "Y [Q? Y\n]"},
};

INSTANTIATE_TEST_SUITE_P(
    Table, AskKeyTest, testing::ValuesIn(kKeyCases),
    [](const testing::TestParamInfo<KeyCase>& info) {
      return std::string(info.param.name);
    });

// With nothing more to read the question is answered with Esc.
TEST(AskKeyDeathTest, EndOfInputAnswersEsc) {
  // The block runs in a child with standard input at end and standard output silenced. _exit hands
  // the answer back as the exit code, so code 27 means Esc was returned.
  EXPECT_EXIT(
      {
        const int empty = open("/dev/null", O_RDONLY);
        dup2(empty, 0);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        _exit(AskKey("Q? ", kYesNoEsc, "", -1));
      },
      testing::ExitedWithCode(27), "");
}

}  // namespace
