// The input reader: line ends of every style, the end-of-file mark, block
// boundaries, the line-length limit, empty files, Esc and translation.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "config/config.h"
#include "diag/console_capture.h"
#include "diag/diag.h"
#include "files/files.h"
#include "platform/platform.h"
#include "render/render.h"

namespace {

// The byte 0x1A serves as the end-of-file mark, built with the count constructor.
const std::string kEof(1, '\x1A');

// Writes bytes to a fresh temporary file and removes it at the end.
class TempInput {
 public:
  // The write loop carries on after short writes and stops on an error. If mkstemp fails, no file
  // is written, and the later OpenFileRead fails with it.
  explicit TempInput(const std::string& bytes) {
    char pattern[] = "/tmp/kxreadXXXXXX";
    int fd = mkstemp(pattern);
    path_ = pattern;
    if (fd >= 0) {
      size_t done = 0;
      while (done < bytes.size()) {
        ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote <= 0) break;
        done += static_cast<size_t>(wrote);
      }
      close(fd);
    }
  }
  // The file is removed when the object goes out of scope; ReadAll closes the reader's file before
  // that happens.
  ~TempInput() { unlink(path_.c_str()); }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Reads the whole file and folds every result into one text: "[line]code"
// for each line, then "end=code" for the last result.
std::string ReadAll(const std::string& bytes, bool translate = false) {
  TempInput input(bytes);
  OsFile* file = OpenFileRead(input.Path());
  if (file == nullptr) return "cannot open";
  OpenReader(file, translate);
  std::string folded;
  std::string line;
  int code;
  int guard = 0;
  // A positive result is a line-end code. Zero or a negative value ends the loop: -1 for end of
  // data, 0 for an empty file, -100 for an overlong line and -27 for Esc. The guard stops the loop
  // after 100000 lines.
  while ((code = ReadLine(&line)) > 0 && guard++ < 100000) {
    folded += "[" + line + "]" + std::to_string(code) + " ";
  }
  CloseFile(file);
  return folded + "end=" + std::to_string(code);
}

// ReadAll through ReadLineInPlace, writing over every line once it is
// folded, as a caller that works on the line in place may: the lines that
// follow must not change.
std::string ReadAllInPlace(const std::string& bytes) {
  TempInput input(bytes);
  OsFile* file = OpenFileRead(input.Path());
  if (file == nullptr) return "cannot open";
  OpenReader(file, false);
  std::string folded;
  char* data = nullptr;
  size_t size = 0;
  int code;
  int guard = 0;
  // data points into the reader's own buffer. The next line checks that a handed-out line is never
  // read again, even after the caller overwrites it.
  while ((code = ReadLineInPlace(&data, &size)) > 0 && guard++ < 100000) {
    folded += "[" + std::string(data, size) + "]" + std::to_string(code) + " ";
    for (size_t i = 0; i < size; ++i) data[i] = '#';
  }
  CloseFile(file);
  return folded + "end=" + std::to_string(code);
}

// Each test starts from default settings without colour, so captured console text compares as
// plain text. ConvertAll is set because plain text is otherwise classified as kind 3. Warnings are
// cleared on both sides so none carry from one test into another.
class ReaderTest : public testing::Test {
 protected:
  void SetUp() override {
    Settings() = SettingsRecord();
    Settings().UseColor = false;
    Settings().ConvertAll = true;
    ClearWarnings();
  }
  void TearDown() override {
    ClearWarnings();
    Settings() = SettingsRecord();
  }
};

struct LineCase {
  const char* Name;
  std::string Bytes;
  std::string Expected;
};

// The codes, going by the cases: 1 for CR LF, 2 for CR, 3 for LF, 6 for CR CR LF or CR CR, and 7
// for a last line with no line end. LF followed by CR gives two line ends, with an empty line
// between them.
const LineCase kLineCases[] = {
    // Line-end styles.
    {"CrLf", "one\r\ntwo\r\n", "[one]1 [two]1 end=-1"},
    {"LfOnly", "one\ntwo\n", "[one]3 [two]3 end=-1"},
    {"CrOnly", "one\rtwo\r", "[one]2 [two]2 end=-1"},
    {"CrCrLfIsOneLineEnd", "one\r\r\ntwo\r\r\n", "[one]6 [two]6 end=-1"},
    {"CrCrIsOneLineEnd", "one\r\rtwo", "[one]6 [two]7 end=-1"},
    {"LfCrIsTwoLineEnds", "one\n\rtwo\n", "[one]3 []2 [two]3 end=-1"},
    {"EmptyLines", "\r\n\r\nx\r\n", "[]1 []1 [x]1 end=-1"},
    {"MixedStyles", "a\r\nb\nc\rd\r\r\ne", "[a]1 [b]3 [c]2 [d]6 [e]7 end=-1"},
    {"LastLineWithoutLineEnd", "one\nlast", "[one]3 [last]7 end=-1"},
    {"OnlyOneLineWithoutLineEnd", "solo", "[solo]7 end=-1"},
    {"CrAtTheVeryEnd", "one\r", "[one]2 end=-1"},
    {"SingleLineEnd", "\n", "[]3 end=-1"},

    // The end-of-file mark.
    {"MarkAfterLastLineEnd", "one\r\n" + kEof, "[one]1 end=-1"},
    {"MarkBeforeLineEndIsRemoved", "abc" + kEof + "\r\nx\r\n",
     "[abc]1 [x]1 end=-1"},
    {"MarkEndingTheLastLine", "abc" + kEof, "[abc]7 end=-1"},
    {"MarkInsideALineStays", "a" + kEof + "b\n", "[a" + kEof + "b]3 end=-1"},
    {"MarkAlone", kEof, "end=-1"},
    {"MarkInFrontOfTextStays", kEof + "abc\n", "[" + kEof + "abc]3 end=-1"},
};

class ReaderLineTest : public ReaderTest,
                       public testing::WithParamInterface<LineCase> {};

TEST_P(ReaderLineTest, HandsOutLines) {
  EXPECT_EQ(GetParam().Expected, ReadAll(GetParam().Bytes));
}

TEST_P(ReaderLineTest, HandsOutLinesInPlace) {
  EXPECT_EQ(GetParam().Expected, ReadAllInPlace(GetParam().Bytes));
}

INSTANTIATE_TEST_SUITE_P(Table, ReaderLineTest, testing::ValuesIn(kLineCases),
                         [](const testing::TestParamInfo<LineCase>& info) {
                           return std::string(info.param.Name);
                         });

// Block boundaries: the first block holds 4096 bytes.
const LineCase kBlockCases[] = {
    {"LineCrossingTheBoundary", std::string(5000, 'a') + "\nb\n",
     "[" + std::string(5000, 'a') + "]3 [b]3 end=-1"},
    {"CrLfSplitByTheBoundary", std::string(4095, 'x') + "\r\ny\r\n",
     "[" + std::string(4095, 'x') + "]1 [y]1 end=-1"},
    {"CrCrLfSplitByTheBoundary", std::string(4094, 'x') + "\r\r\ny\n",
     "[" + std::string(4094, 'x') + "]6 [y]3 end=-1"},
    {"CrLfJustBeforeTheBoundary", std::string(4094, 'x') + "\r\ny\r\n",
     "[" + std::string(4094, 'x') + "]1 [y]1 end=-1"},
    {"LastLineInSecondBlock", std::string(4096, 'x') + "tail",
     "[" + std::string(4100, 'x').replace(4096, 4, "tail") + "]7 end=-1"},
    // A mark that is the only character left ends the data even though the
    // file goes on.
    {"MarkAloneInBufferEndsData",
     std::string(4092, 'x') + "\r\r\n" + kEof + "more\n",
     "[" + std::string(4092, 'x') + "]6 end=-1"},
};

// The same two tests run over the block cases; the prefixes Table and Blocks keep the names
// distinct. In CrLfSplitByTheBoundary, the CR is byte 4096 and the LF starts the second block, yet
// they still join into one code 1.
INSTANTIATE_TEST_SUITE_P(Blocks, ReaderLineTest, testing::ValuesIn(kBlockCases),
                         [](const testing::TestParamInfo<LineCase>& info) {
                           return std::string(info.param.Name);
                         });

TEST_F(ReaderTest, ManyLinesOverManyBlocks) {
  std::string bytes;
  for (int i = 0; i < 3000; ++i) bytes += "line " + std::to_string(i) + "\r\n";
  TempInput input(bytes);
  OsFile* file = OpenFileRead(input.Path());
  ASSERT_NE(nullptr, file);
  OpenReader(file, false);
  std::string line;
  int count = 0;
  bool allMatch = true;
  int code;
  while ((code = ReadLine(&line)) > 0) {
    if (line != "line " + std::to_string(count) || code != LineEndCrLf) {
      allMatch = false;
    }
    ++count;
  }
  CloseFile(file);
  EXPECT_EQ(3000, count);
  EXPECT_TRUE(allMatch);
  EXPECT_EQ(ReadEndOfData, code);
}

// The line-length limit: the unread text may not reach 24000 characters.
TEST_F(ReaderTest, LineOf30000WithoutLineEndIsRefused) {
  // ConsoleCapture collects what is written to the console until Finish returns it.
  ConsoleCapture capture;
  EXPECT_EQ("end=-100", ReadAll(std::string(30000, 'z')));
  EXPECT_EQ(
      "  (Warning...  No EOL within first 24000 characters.  Skipping...)\n",
      capture.Finish());
}

TEST_F(ReaderTest, LineReachingTheLimitWithItsLineEndIsRefused) {
  // 23999 characters and LF make 24000 in the buffer after the sixth block.
  ConsoleCapture capture;
  EXPECT_EQ("end=-100", ReadAll(std::string(23999, 'z') + "\n"));
  capture.Finish();
}

TEST_F(ReaderTest, LinesBelowTheLimitPass) {
  std::string longLine(23000, 'z');
  EXPECT_EQ("[" + longLine + "]3 [end]3 end=-1",
            ReadAll(longLine + "\nend\n"));
}

// The short first line is still handed out before the long one stops the reader with -100.
TEST_F(ReaderTest, LinesBeforeALongOneAreHandedOut) {
  ConsoleCapture capture;
  EXPECT_EQ("[first]3 end=-100", ReadAll("first\n" + std::string(30000, 'z')));
  capture.Finish();
}

TEST_F(ReaderTest, EmptyFile) {
  ConsoleCapture capture;
  EXPECT_EQ("end=0", ReadAll(""));
  EXPECT_EQ("Empty file.  Skipping...\n", capture.Finish());
}

// "MZ" at the start makes the file kind 3, and reading an empty file afterwards leaves that kind
// unchanged.
TEST_F(ReaderTest, EmptyFileKeepsThePreviousKind) {
  ReadAll("MZ binary file\n");
  ASSERT_EQ(3, FileKind());
  ConsoleCapture capture;
  ReadAll("");
  capture.Finish();
  EXPECT_EQ(3, FileKind());
}

// The queued Esc key is seen during reading, before any line is handed out, and the reader returns
// -27.
TEST_F(ReaderTest, EscAborts) {
  QueueTestKeys("\x1B");
  ConsoleCapture capture;
  EXPECT_EQ("end=-27", ReadAll("<p>one\n<p>two\n"));
  EXPECT_EQ("Escape pressed.  Aborting...\n", capture.Finish());
}

TEST_F(ReaderTest, OtherKeysAreIgnored) {
  QueueTestKeys("q");
  EXPECT_EQ("[one]3 [two]3 end=-1", ReadAll("one\ntwo\n"));
}

TEST_F(ReaderTest, NoProgressFigureWhenNotOnAScreen) {
  ConsoleCapture capture;
  ReadAll("<p>some text\n");
  EXPECT_EQ("", capture.Finish());
}

// A null file gives no data, and a second call still does not report Esc and leaves the line
// empty. The read-error note is queued and appears only when FlushWarnings runs.
TEST_F(ReaderTest, MissingFileGivesNoDataAndANote) {
  OpenReader(nullptr, false);
  std::string line = "old";
  EXPECT_GE(0, ReadLine(&line));
  EXPECT_NE(ReadEscape, ReadLine(&line));
  EXPECT_EQ("", line);
  ConsoleCapture capture;
  FlushWarnings();
  EXPECT_EQ("  Read error.  Output may be incomplete.\n", capture.Finish());
}

// Classification happens on the first block, after translation.
class ReaderFilterTest : public ReaderTest {
 protected:
  // The filter table becomes an identity over all 256 bytes except two, 'a' to 'b' and '~' to a
  // blank. The old table is kept and put back in TearDown for the other tests.
  void SetUp() override {
    ReaderTest::SetUp();
    saved_ = FilterTable();
    FilterTable().resize(256);
    for (int i = 0; i < 256; ++i) FilterTable()[i] = static_cast<char>(i);
    FilterTable()['a'] = 'b';
    FilterTable()['~'] = ' ';
  }
  void TearDown() override {
    FilterTable() = saved_;
    ReaderTest::TearDown();
  }
  std::string saved_;
};

TEST_F(ReaderFilterTest, TranslatesWhenAsked) {
  EXPECT_EQ("[bbc]3 end=-1", ReadAll("abc\n", true));
  EXPECT_EQ("[abc]3 end=-1", ReadAll("abc\n", false));
}

// With translation the leading tildes become blanks, and the block is classified as kind 2. Read
// as it is, it becomes kind 3, which shows that classification sees the translated block. The
// warnings are cleared between the two reads.
TEST_F(ReaderFilterTest, ClassifiesTheTranslatedBlock) {
  Settings().ConvertAll = false;
  ReadAll("~~ <html><p>x\n", true);
  EXPECT_EQ(2, FileKind());
  ClearWarnings();
  ReadAll("~~ <html><p>x\n", false);
  EXPECT_EQ(3, FileKind());
}

struct KindCase {
  const char* Name;
  std::string Bytes;
  bool ConvertAll;
  int Kind;
};

// The GIF and binary cases pass an explicit length because their bytes include a NUL, which would
// otherwise end the literal.
const KindCase kKindCases[] = {
    {"Html", "<html><body>x</body></html>\n", false, 2},
    {"PlainTextWithAll", "just some plain text\n", true, 1},
    {"PlainTextWithoutAll", "just some plain text\n", false, 3},
    {"Graphic", std::string("GIF89a\x01\x00\x01\x00\x02\x03\n", 13), true, 3},
    {"Binary", std::string("abcdefghij\0klm\n", 15), true, 3},
};

class ReaderKindTest : public ReaderTest,
                       public testing::WithParamInterface<KindCase> {};

// FileKind is reset to 0 first, so the value checked after one ReadLine can only come from the
// classification of that first read.
TEST_P(ReaderKindTest, ClassifiesOnTheFirstRead) {
  Settings().ConvertAll = GetParam().ConvertAll;
  FileKind() = 0;
  TempInput input(GetParam().Bytes);
  OsFile* file = OpenFileRead(input.Path());
  ASSERT_NE(nullptr, file);
  OpenReader(file, false);
  std::string line;
  EXPECT_LT(0, ReadLine(&line));
  EXPECT_EQ(GetParam().Kind, FileKind());
  CloseFile(file);
}

INSTANTIATE_TEST_SUITE_P(Table, ReaderKindTest, testing::ValuesIn(kKindCases),
                         [](const testing::TestParamInfo<KindCase>& info) {
                           return std::string(info.param.Name);
                         });

}  // namespace
