// The reader's long-line path under /HTML5: where a line without a line end
// is cut, and the pieces the reader hands out.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "config/config.h"
#include "files/files.h"
#include "platform/platform.h"

namespace {

std::string Times(size_t count, char c) { return std::string(count, c); }

struct CutCase {
  const char* Name;
  std::string Text;
  size_t Length;  // the piece's length
};

class LinePieceTest : public testing::TestWithParam<CutCase> {};

TEST_P(LinePieceTest, CutsWhereNoLookAheadCrosses) {
  const std::string& text = GetParam().Text;
  EXPECT_EQ(GetParam().Length, LinePieceLength(text.data(), text.size()));
}

// LinePieceLimit is 16384: the piece is cut within the first 16384 bytes.
const CutCase kCutCases[] = {
    // After the last ">" of the piece.
    {"AfterLastCloser", Times(9000, 'a') + ">" + Times(7000, 'b') + ">" +
                            Times(1000, 'c'),
     16002},
    {"CloserBeyondTheLimitIsNotSeen",
     Times(10000, 'a') + " " + Times(6383, 'b') + ">" + Times(10, 'c'), 10001},
    // After the last of a run of blanks or tabs.
    {"AfterBlankRun", Times(10000, 'a') + " \t " + Times(7000, 'b'), 10003},
    // Neither: two bytes short of the limit, at a character boundary...
    {"PlainRun", Times(20000, 'x'), 16382},
    {"CharacterBoundary",
     Times(16381, 'x') + "\xC3\xA9" + Times(100, 'y'), 16381},
    // ... or before a "<" or "&" whose name may reach that far.
    {"BeforeNearOpener", Times(16000, 'x') + "<" + Times(4000, 'y'), 16000},
    {"BeforeNearAmpersand", Times(15500, 'x') + "&" + Times(4000, 'y'), 15500},
    {"FarOpenerIgnored", Times(10000, 'x') + "&" + Times(10000, 'y'), 16382},
};

INSTANTIATE_TEST_SUITE_P(Table, LinePieceTest, testing::ValuesIn(kCutCases),
                         [](const testing::TestParamInfo<CutCase>& info) {
                           return std::string(info.param.Name);
                         });

// A line of 100,000 bytes comes in pieces no longer than the limit, each
// handed out as going on, the last with its line end, and together they
// are the line.
TEST(ReaderPieces, LongLineComesInPiecesUnderHtml5) {
  Settings() = SettingsRecord();
  Settings().Html5 = true;
  std::string line;
  for (int i = 0; line.size() < 100000; ++i) {
    line += "<p>word " + std::to_string(i) + "</p>";
  }
  char path[] = "/tmp/kxpiecesXXXXXX";
  const int fd = mkstemp(path);
  ASSERT_LE(0, fd);
  const std::string bytes = line + "\nnext\n";
  ASSERT_EQ(static_cast<ssize_t>(bytes.size()),
            write(fd, bytes.data(), bytes.size()));
  close(fd);
  OsFile* file = OpenFileRead(path);
  ASSERT_NE(nullptr, file);
  OpenReader(file, false);
  std::string joined;
  std::string piece;
  int code;
  int pieces = 0;
  size_t longest = 0;
  while ((code = ReadLine(&piece)) == LineGoesOn) {
    joined += piece;
    longest = std::max(longest, piece.size());
    ++pieces;
  }
  joined += piece;
  EXPECT_EQ(LineEndLf, code);
  EXPECT_EQ(line, joined);
  EXPECT_LE(longest, LinePieceLimit);
  EXPECT_LE(6, pieces);
  EXPECT_EQ(LineEndLf, ReadLine(&piece));
  EXPECT_EQ("next", piece);
  CloseFile(file);
  unlink(path);
  Settings() = SettingsRecord();
}

}  // namespace
