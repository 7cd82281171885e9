// The input reader under /UTF8: blocks decoded with characters carried over
// block boundaries, classification of the decoded text, and the line-length
// limit counted in decoded bytes.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "config/config.h"
#include "diag/clean_warnings.h"
#include "diag/console_capture.h"
#include "diag/diag.h"
#include "files/files.h"
#include "platform/platform.h"

namespace {

using namespace std::string_literals;

// A line as the results show it: long lines by their length and their last
// bytes, so that a failure stays readable.
std::string Fold(const std::string& line) {
  if (line.size() <= 40) return "[" + line + "]";
  return "[" + std::to_string(line.size()) + " bytes ..." +
         line.substr(line.size() - 16) + "]";
}

// Writes bytes to a temporary file, reads it with the reader and folds the
// results into one text: "kind=K [line]code ... end=code", lines folded.
std::string ReadDecoded(const std::string& bytes, bool utf8) {
  char pattern[] = "/tmp/kxutf8XXXXXX";
  const int fd = mkstemp(pattern);
  if (fd < 0) return "cannot create";
  const bool written =
      write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  close(fd);
  OsFile* file = written ? OpenFileRead(pattern) : nullptr;
  if (file == nullptr) {
    unlink(pattern);
    return "cannot open";
  }
  Settings().Utf8 = utf8;
  FileKind() = 0;
  ConsoleCapture capture;
  OpenReader(file, false);
  std::string folded;
  std::string line;
  int code;
  int guard = 0;
  while ((code = ReadLine(&line)) > 0 && guard++ < 1000) {
    folded += Fold(line) + std::to_string(code) + " ";
  }
  capture.Finish();
  CloseFile(file);
  unlink(pattern);
  return "kind=" + std::to_string(FileKind()) + " " + folded +
         "end=" + std::to_string(code);
}

class ReaderUtf8Test : public CleanWarningsTest {};

const std::string kEAcute = "\xC3\xA9";

TEST_F(ReaderUtf8Test, SequenceCutByTheFirstBlockJoined) {
  // The first block ends after 0xC3, the next one begins with 0xA9.
  const std::string text = "<p>" + std::string(4092, 'a');
  EXPECT_EQ("kind=2 " + Fold(text + kEAcute + "x") + "3 end=-1",
            ReadDecoded(text + "\xC3\xA9x\n", true));
}

TEST_F(ReaderUtf8Test, WindowsByteAtBlockEndAndAtFileEnd) {
  const std::string text = "<p>" + std::string(4092, 'a');
  EXPECT_EQ("kind=2 " + Fold(text + kEAcute + "t") + "3 [" + kEAcute +
                "]7 end=-1",
            ReadDecoded(text + "\xE9t\n\xE9", true));
}

TEST_F(ReaderUtf8Test, LineEndAfterCarriedSequence) {
  // CR LF right behind a sequence that the first block cut.
  const std::string text = "<p>" + std::string(4091, 'a');
  EXPECT_EQ("kind=2 " + Fold(text + "\xE2\x82\xAC") + "1 [b]7 end=-1",
            ReadDecoded(text + "\xE2\x82\xAC\r\nb", true));
}

TEST_F(ReaderUtf8Test, MarkedPageIsHtml) {
  const std::string page = "\xEF\xBB\xBF<html>\n<p>caf\xC3\xA9\n";
  EXPECT_EQ("kind=2 [<html>]3 [<p>caf" + kEAcute + "]3 end=-1",
            ReadDecoded(page, true));
  // Without /UTF8 the mark stands before the first "<": the page is skipped.
  EXPECT_EQ("kind=3 ", ReadDecoded(page, false).substr(0, 7));
}

TEST_F(ReaderUtf8Test, Utf16PageReadInLines) {
  const std::string page =
      "\xFF\xFE<\0p\0>\0c\0a\0f\0\xE9\0!\0\r\0\n\0x\0"s;
  EXPECT_EQ("kind=2 [<p>caf" + kEAcute + "!]1 [x]7 end=-1",
            ReadDecoded(page, true));
}

TEST_F(ReaderUtf8Test, LimitCountsDecodedBytes) {
  // 12000 bytes decoded to two each: the unread text passes 24000 bytes.
  const std::string bytes = "<" + std::string(12000, '\xE9');
  EXPECT_EQ("kind=2 end=-100", ReadDecoded(bytes, true));
  EXPECT_EQ("kind=2 " + Fold(bytes) + "7 end=-1", ReadDecoded(bytes, false));
}

TEST_F(ReaderUtf8Test, MetaNamedCharsetAcrossBlocks) {
  // A KOI8-R page: the meta tag in the first block decides for every block.
  const std::string head = "<meta charset=koi8-r>";
  const std::string filler(4096 - head.size(), 'a');
  EXPECT_EQ("kind=2 " + Fold(head + filler + "\xD0\xB0") + "7 end=-1",
            ReadDecoded(head + filler + "\xC1", true));
}

}  // namespace
