// The public C++ interface: options as the command reads them, the run-only
// words refused, conversions equal to the command's output files, each
// conversion independent of the ones before, and bad input.
#include <malloc.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers' allocator keeps its own figures; g++ ships their runtime
// but not the header that declares this.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <cctype>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "driver/e2e_documents.h"
#include "e2e/command_run.h"
#include "kalmotex/kalmotex.h"

namespace {

const char kCasesDir[] = KALMOTEX_TEST_DATA "/e2e/cases";

// A fresh directory under /tmp, removed with its files at the end.  Its
// name has eight characters, so that a path of it in an option word, which
// is cut to eight-plus-three, names it whole: a longer name would be found
// by its short alias, which tests running side by side can make ambiguous.
class ScratchDir {
 public:
  ScratchDir() {
    char name[] = "/tmp/kxXXXXXX";
    path_ = mkdtemp(name) != nullptr ? name : "";
  }
  ~ScratchDir() {
    for (const std::string& entry : DirEntries(path_)) {
      unlink((path_ + "/" + entry).c_str());
    }
    rmdir(path_.c_str());
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  FILE* file = fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr) << path;
  fwrite(bytes.data(), 1, bytes.size(), file);
  fclose(file);
}

// Runs the program on input in dir with the option words, writing
// RESULT.TXT.  Returns its exit code.
int RunProgram(const std::string& dir, const std::string& input,
               const std::string& options) {
  std::vector<std::string> argv = {KALMOTEX_BINARY, input, "RESULT.TXT"};
  std::istringstream words(options);
  for (std::string word; words >> word;) argv.push_back(word);
  const CommandRun run =
      RunCommand(argv, {"PATH=/usr/bin:/bin", "HOME=" + dir}, dir, {});
  return WIFEXITED(run.Status) ? WEXITSTATUS(run.Status) : -1;
}

// Makes a converter in dir, so that relative names in options (an init
// file) are found there as the command finds them.  *error holds the
// OptionsError text when it throws.
bool MakeConverterIn(const std::string& dir, const std::string& options,
                     kalmotex::Converter* converter, std::string* error) {
  char previous[4096];
  if (getcwd(previous, sizeof previous) == nullptr) return false;
  bool made = true;
  if (chdir(dir.c_str()) != 0) return false;
  try {
    *converter = kalmotex::Converter(options);
  } catch (const kalmotex::OptionsError& e) {
    *error = e.what();
    made = false;
  }
  if (chdir(previous) != 0) return false;
  return made;
}

// The bytes the allocator has handed out and not had back.
long long AllocatedBytes() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#else
  return static_cast<long long>(mallinfo2().uordblks);
#endif
}

// ---------------------------------------------------------------------------
// The command and a converter give the same bytes.

TEST(ConverterMatchesCommand, EveryEndToEndDocumentUnderItsOwnOptions) {
  const std::vector<E2eDocument> documents = CollectE2eDocuments(kCasesDir);
  ASSERT_GT(documents.size(), 50u);
  size_t compared = 0;
  for (const E2eDocument& document : documents) {
    SCOPED_TRACE(document.Case + "/" + document.Name + " " + document.Options);
    ScratchDir dir;
    for (const std::string& file : DirEntries(document.InDir)) {
      if (!IsRegularE2eFile(document.InDir + "/" + file)) continue;
      WriteFileBytes(dir.path() + "/" + file,
                     ReadE2eFile(document.InDir + "/" + file));
    }
    kalmotex::Converter converter("/-I");
    std::string error;
    const bool made =
        MakeConverterIn(dir.path(), document.Options, &converter, &error);
    // Under a plain name of its own, which the command reaches whatever the
    // case's file was called (a hidden name, a name without extension).
    WriteFileBytes(dir.path() + "/KXDOC.HTM", document.Bytes);
    const int exitCode = RunProgram(dir.path(), "KXDOC.HTM", document.Options);
    if (!made) {
      // Options the converter refuses stop the command as well.
      EXPECT_EQ(255, exitCode) << error;
      continue;
    }
    const kalmotex::Result result = converter.Convert(document.Bytes);
    const std::string outPath = dir.path() + "/RESULT.TXT";
    // A skipped input leaves no file, and the converter no text.
    const std::string expected =
        IsRegularE2eFile(outPath) ? ReadE2eFile(outPath) : std::string();
    EXPECT_EQ(expected, result.text);
    ++compared;
  }
  EXPECT_GT(compared, 50u);
}

// A table far beyond what the command keeps in memory goes to its table
// file; a converter keeps it in memory.  Both give the same text, and so do
// the site notes, which the command keeps in a file too.
TEST(ConverterMatchesCommand, LargeTableAndSiteNotes) {
  std::string page = "<p>See <a href=\"http://example.org/a\">this</a>.\n<table border=1>\n";
  for (int row = 0; row < 6000; ++row) {
    page += "<tr><td>row " + std::to_string(row) +
            "</td><td>" + std::string(200, 'x') +
            "</td><td><a href=\"/n" + std::to_string(row % 7) + "\">n</a></td></tr>\n";
  }
  page += "</table>\n";
  ASSERT_GT(page.size(), 1024u * 1024u);
  const std::string options = "/A=SITEFN /BORDER=S /-I";
  ScratchDir dir;
  WriteFileBytes(dir.path() + "/BIG.HTM", page);
  ASSERT_EQ(0, RunProgram(dir.path(), "BIG.HTM", options));
  kalmotex::Converter converter(options);
  const std::string text = converter.Convert(page).text;
  EXPECT_EQ(ReadE2eFile(dir.path() + "/RESULT.TXT"), text);
  EXPECT_NE(std::string::npos, text.find("Site notes:"));
}

// ---------------------------------------------------------------------------
// Options.

struct RefusedCase {
  const char* name;
  const char* options;
  const char* message;  // a part of the message
};

class ConverterOptions : public testing::TestWithParam<RefusedCase> {};

TEST_P(ConverterOptions, AreRefusedWithTheMessage) {
  try {
    kalmotex::Converter converter(GetParam().options);
    FAIL() << "no OptionsError";
  } catch (const kalmotex::OptionsError& e) {
    EXPECT_NE(std::string::npos, std::string(e.what()).find(GetParam().message))
        << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Words, ConverterOptions,
    testing::Values(
        // The command's own messages.
        RefusedCase{"Border", "/-I /BORDER=X",
                    "Invalid /BORDER=c specification.  Must be D, S, T, B, N, "
                    "DV, SV, or TV."},
        RefusedCase{"LinkMode", "/-I /A=WHERE",
                    "Unexpected /A=spec; should be FSITE, FSITEFN, SITE, "
                    "SITEFN, SYMBOL, or NONE"},
        RefusedCase{"Brackets", "/-I /HTTP=ABC",
                    "/HTTP= specification must be zero, one, or two chars in "
                    "length"},
        // Words of a run of the command.
        RefusedCase{"InputName", "/-I page.htm", "Not for a converter: PAGE.HTM"},
        RefusedCase{"Wildcard", "/-I *.htm", "Not for a converter: *.HTM"},
        RefusedCase{"ListFile", "/-I @pages.lst", "Not for a converter: @PAGES.LST"},
        RefusedCase{"Copy", "/-I /COPY=out", "Not for a converter: /COPY="},
        RefusedCase{"Log", "/-I /LOG", "Not for a converter: /LOG"},
        RefusedCase{"Threads", "/-I /THREADS=2",
                    "Not for a converter: /THREADS=2"},
        RefusedCase{"Help", "/?", "help screens"},
        RefusedCase{"CodeTable", "/?&H", "help screens"},
        RefusedCase{"MissingInit", "/Ino-such-file.ini", "could not be found"},
        RefusedCase{"WorkingDirectory", "/-I /CC:\\TMP",
                    "Not for a converter: /CC:\\TMP"},
        RefusedCase{"InputByAbsolutePath", "/-I /tmp/page.htm",
                    "Not for a converter: C:\\TMP\\PAGE.HTM"}),
    [](const testing::TestParamInfo<RefusedCase>& info) {
      return std::string(info.param.name);
    });

TEST(ConverterOptions, ReadTheInitFileNamedByI) {
  ScratchDir dir;
  WriteFileBytes(dir.path() + "/MINE.INI",
                 "[KALMOTEX]\r\n/WIDTH=20 /LF\r\n&zz;=Z\r\n");
  const std::string page = "<p>aaaa bbbb cccc dddd eeee ffff gggg &zz;</p>";
  kalmotex::Converter fromFile("/I" + dir.path() + "/MINE.INI");
  // The paragraph's empty lines around its text wrapped at 20 columns,
  // lines ending in LF, the entity from the file.
  EXPECT_EQ("\naaaa bbbb cccc dddd\neeee ffff gggg Z\n\n",
            fromFile.Convert(page).text);
  kalmotex::Converter none("/-I");
  EXPECT_EQ("\r\naaaa bbbb cccc dddd eeee ffff gggg &zz;\r\n\r\n",
            none.Convert(page).text);
}

// The word is read as on the command line: "/I", then an absolute path,
// whatever its directories are called ("idata" is no /I word of its own).
TEST(ConverterOptions, ReadTheInitFileNamedByAnAbsolutePath) {
  ScratchDir dir;
  ASSERT_EQ(0, mkdir((dir.path() + "/idata").c_str(), 0755));
  WriteFileBytes(dir.path() + "/idata/settings.ini",
                 "[KALMOTEX]\r\n/WIDTH=20 /LF\r\n&zz;=Z\r\n");
  const std::string page = "<p>aaaa bbbb cccc dddd eeee ffff gggg &zz;</p>";
  kalmotex::Converter converter("/I" + dir.path() + "/idata/settings.ini");
  EXPECT_EQ("\naaaa bbbb cccc dddd\neeee ffff gggg Z\n\n",
            converter.Convert(page).text);
  unlink((dir.path() + "/idata/settings.ini").c_str());
  rmdir((dir.path() + "/idata").c_str());
}

// Named in the program's form of names (an eight-plus-three name shows as
// it is).
TEST(ConverterOptions, MissingInitFileByAbsolutePathIsNamed) {
  char name[] = "/tmp/kxXXXXXX";
  ASSERT_NE(nullptr, mkdtemp(name));
  const std::string path = name;
  std::string dos = "C:";
  for (char c : path) dos += c == '/' ? '\\' : static_cast<char>(toupper(c));
  try {
    kalmotex::Converter converter("/I" + path + "/NONE.INI");
    rmdir(name);
    FAIL() << "no OptionsError";
  } catch (const kalmotex::OptionsError& e) {
    rmdir(name);
    EXPECT_EQ("Init file " + dos + "\\NONE.INI could not be found.",
              std::string(e.what()));
  }
}

// Without /I or /-I a converter has the settings of the shipped init file,
// built into the library: no file is looked for, not even one in the
// current directory.
TEST(ConverterOptions, DefaultsAreTheShippedInitFileBuiltIn) {
  ScratchDir dir;
  WriteFileBytes(dir.path() + "/KALMOTEX.INI", "[KALMOTEX]\r\n/WIDTH=20\r\n");
  kalmotex::Converter builtIn("/-I");
  std::string error;
  ASSERT_TRUE(MakeConverterIn(dir.path(), "", &builtIn, &error)) << error;
  // /UTF8 /HTML5 /LF: LF line ends, every HTML5 entity in UTF-8, <br/> a
  // line break; the program's own defaults leave both as text.
  const std::string page = "<p>a&hellip;b<br/>c</p>";
  EXPECT_EQ("\na\xE2\x80\xA6" "b\nc\n\n", builtIn.Convert(page).text);
  kalmotex::Converter none("/-I");
  EXPECT_EQ("\r\na&hellip;b<br/>c\r\n\r\n", none.Convert(page).text);
}

// The built-in settings are the shipped file's, every line of it: entities
// of each kind, the option line, the image words.
TEST(ConverterOptions, BuiltInSettingsEqualTheShippedFile) {
  ScratchDir dir;
  WriteFileBytes(dir.path() + "/SHIPPED.INI",
                 ReadE2eFile(KALMOTEX_TEST_DATA "/../data/KALMOTEX.INI"));
  kalmotex::Converter fromFile("/I" + dir.path() + "/SHIPPED.INI");
  kalmotex::Converter builtIn("");
  const std::string page =
      "<html><body><section><h1>T&eacute;st &mdash; &alpha;</h1>"
      "<p>&le; &copy; &#8364; &#xE9; &lowbar; &amp;lt; &NotEqualTilde; "
      "&frac12;<br/><img src=\"x.png\" alt=\"pic\"> &nbsp;&hellip;</p>"
      "</section><table border=1><tr><td>&rarr;</td><td>&yuml;</td></tr>"
      "</table></body></html>\n";
  const kalmotex::Result expected = fromFile.Convert(page);
  const kalmotex::Result result = builtIn.Convert(page);
  EXPECT_EQ(expected.text, result.text);
  EXPECT_EQ(expected.warnings, result.warnings);
  EXPECT_NE(std::string::npos, result.text.find("\xE2\x80\x94"));
}

// A converter moved from has nothing to convert with: it says so.
TEST(ConverterOptions, MovedFromConverterThrowsLogicError) {
  kalmotex::Converter first("/-I /LF");
  kalmotex::Converter second(std::move(first));
  EXPECT_THROW(first.Convert("<p>x y</p>"), std::logic_error);
  EXPECT_EQ("\nx y\n\n", second.Convert("<p>x y</p>").text);
  kalmotex::Converter third("/-I");
  third = std::move(second);
  EXPECT_THROW(second.Convert("<p>x y</p>"), std::logic_error);
  EXPECT_EQ("\nx y\n\n", third.Convert("<p>x y</p>").text);
}

// ---------------------------------------------------------------------------
// Conversions.

TEST(ConverterConversions, StartFromTheSameStateEachTime) {
  kalmotex::Converter converter("/-I /WIDTH=30 /A=SITEFN /WARNINGS");
  const std::string a =
      "<ul><li>open list <table><tr><td>cell <a href=\"http://x/\">x</a>"
      "<pre>never closed";
  const std::string b =
      "<p>Text with a <a href=\"http://example.org/\">link</a>.</p>";
  kalmotex::Converter fresh("/-I /WIDTH=30 /A=SITEFN /WARNINGS");
  const kalmotex::Result alone = fresh.Convert(b);
  converter.Convert(a);
  const kalmotex::Result after = converter.Convert(b);
  EXPECT_EQ(alone.text, after.text);
  EXPECT_EQ(alone.warnings, after.warnings);
  // "Text with a link [1] ." then the notes block with the site name.
  EXPECT_NE(std::string::npos, after.text.find("\r\n  [1] example.org\r\n"));
}

// The buffers a converter keeps from one document to the next hold none of
// the document before: tabs, overstrikes, lists and a bordered table with
// justified and ruled cells, then a smaller table and a tab.
TEST(ConverterConversions, KeepNoTextOfTheDocumentBeforeInTheirBuffers) {
  const char* const options = "/-I /UTF8 /BORDER=DV /WIDTH=40";
  kalmotex::Converter converter(options);
  const std::string a =
      "<pre>\ttabbed\bX under_\b_</pre><ol><li>one<ul><li>two</ul></ol>"
      "<table border=1><tr><td align=justify>a justified cell of words that "
      "wraps</td><td>\xC3\xA9<hr>\tz</td></tr></table>\n";
  const std::string b =
      "<table border=1><tr><td>b</td><td>c</td></tr></table>\n"
      "<pre>\n\tq\n</pre>\n";
  kalmotex::Converter fresh(options);
  const kalmotex::Result alone = fresh.Convert(b);
  converter.Convert(a);
  const kalmotex::Result after = converter.Convert(b);
  EXPECT_EQ(alone.text, after.text);
  EXPECT_EQ(alone.warnings, after.warnings);
  // The tab that starts the preformatted line takes it to column 9.
  EXPECT_NE(std::string::npos, after.text.find("        q\r\n"));
}

TEST(ConverterConversions, GiveTheWarningLinesOfTheConsole) {
  const std::string page = "<blockquote>quoted<pre>open";
  kalmotex::Converter quiet("/-I");
  kalmotex::Converter warning("/-I /WARNINGS");
  // Warnings reach the console only with /WARNINGS; a note always does.
  const std::vector<std::string> expected = {
      "  NOTE: Unresolved <BLOCKQUOTE> or <DT> reference.  Skipping ref.",
      "  NOTE: Unresolved <PRE> reference.  Skipping ref."};
  EXPECT_EQ(std::vector<std::string>(), quiet.Convert(page).warnings);
  EXPECT_EQ(expected, warning.Convert(page).warnings);
  // Text without tags is no page: skipped without /ALL, with a note.
  const std::vector<std::string> skipped = {
      "  Unknown file type.  Skipping since /-ALL in effect."};
  const kalmotex::Result text = quiet.Convert("Just text, no tags.\n");
  EXPECT_EQ(skipped, text.warnings);
  EXPECT_EQ("", text.text);
}

TEST(ConverterConversions, TellWhyAnInputGaveNothing) {
  kalmotex::Converter converter("/-I");
  const std::vector<std::string> empty = {"Empty file.  Skipping..."};
  EXPECT_EQ(empty, converter.Convert("").warnings);
  const kalmotex::Result endless =
      converter.Convert("<p>" + std::string(30000, 'x'));
  const std::vector<std::string> tooLong = {
      "  (Warning...  No EOL within first 24000 characters.  Skipping...)"};
  EXPECT_EQ(tooLong, endless.warnings);
  EXPECT_EQ("", endless.text);
}

TEST(ConverterConversions, SkippedInputGivesNoText) {
  kalmotex::Converter converter("/-I");
  const kalmotex::Result result =
      converter.Convert(std::string("GIF89a\x01\x00\x01\x00", 10));
  EXPECT_EQ("", result.text);
}

// Every conversion frees the files in memory it opened: many conversions
// leave the allocator's figures as they were, give or take a generous
// bound (each file left behind would keep well over 100 bytes).
TEST(ConverterConversions, LeaveNoMemoryBehind) {
  kalmotex::Converter converter("/-I");
  for (int i = 0; i < 100; ++i) converter.Convert("<p>x</p>");
  const long long before = AllocatedBytes();
  for (int i = 0; i < 20000; ++i) converter.Convert("<p>x</p>");
  const long long grown = AllocatedBytes() - before;
  EXPECT_LT(grown, 1024 * 1024) << grown << " bytes more in use";
}

// Inputs are made when the test runs, not when the tests are listed.
struct BadInputCase {
  const char* name;
  std::string (*bytes)();
  const char* options;
};

class ConverterBadInput : public testing::TestWithParam<BadInputCase> {};

TEST_P(ConverterBadInput, GivesAResult) {
  const std::string bytes = GetParam().bytes();
  kalmotex::Converter converter(GetParam().options);
  const kalmotex::Result first = converter.Convert(bytes);
  // Converting it again gives the same: nothing of it stays behind.
  const kalmotex::Result second = converter.Convert(bytes);
  EXPECT_EQ(first.text, second.text);
  EXPECT_EQ(first.warnings, second.warnings);
}

std::string Repeated(const std::string& piece, size_t times) {
  std::string text;
  text.reserve(piece.size() * times);
  for (size_t i = 0; i < times; ++i) text += piece;
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, ConverterBadInput,
    testing::Values(
        BadInputCase{"NulBytes",
                     [] { return std::string("<p>a\0b\0\0c</p>\0", 15); },
                     "/-I"},
        BadInputCase{"InvalidUtf8",
                     [] {
                       return std::string(
                           "<p>\xC3\x28 \xE2\x82 \xF0\x90\x28 \xFF\xFE</p>");
                     },
                     "/-I /UTF8 /HTML5"},
        BadInputCase{"FiftyMegabytesWithoutLineEnd",
                     [] { return Repeated("<b>word</b> ", 4400000); },
                     "/-I /UTF8"},
        BadInputCase{"ManyShortLines",
                     [] { return Repeated("<td>x\n", 1000000); }, "/-I"},
        BadInputCase{"UnclosedTag",
                     [] { return "<p>text <a href=\"x" + Repeated("y\n", 100000); },
                     "/-I"},
        BadInputCase{"UnclosedComment",
                     [] { return "<p>a <!-- " + Repeated("c\n", 100000); },
                     "/-I"},
        BadInputCase{"UnclosedTable",
                     [] {
                       return "<table><tr><td>a<td>b<tr><td colspan=999>c" +
                              Repeated("<td>d\n", 100);
                     },
                     "/-I /BORDER=D"},
        BadInputCase{"Empty", [] { return std::string(); }, "/-I"}),
    [](const testing::TestParamInfo<BadInputCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
