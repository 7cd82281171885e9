/*
 * Checks what the help screens write to the console: the paging prompt under redirected output,
 * the four-page syntax help and the character code table. The help and the table end the process
 * with code 255, so each runs inside EXPECT_EXIT in a child. The child's standard output goes to a
 * file in a fresh work directory and its input is empty. After the child exits, the parent reads
 * that file with FileText and splits it with Lines or searches it.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/console_text.h"
#include "config/work_dir.h"
#include "platform/platform.h"

namespace {

// Points standard output at file and standard input at an empty input, for
// a child process that ends itself.
void RedirectConsole(const char* file) {
  // O_TRUNC clears whatever an earlier run left in the file.
  const int output = open(file, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(output, 1);
  // Reading /dev/null gives end of input at once, so any wait for a key does not block.
  const int input = open("/dev/null", O_RDONLY);
  dup2(input, 0);
}

std::string FileText(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A final newline adds no empty entry, so an empty last entry means the text ends with a blank
// line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end = text.find('\n'); end != std::string::npos;
       start = end + 1, end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// ---------------------------------------------------------------------------
// The paging prompt when the console output is not the screen.

TEST(PausePrompt, RedirectedOutputDoesNotWait) {
  // On a terminal the prompt would wait for a key, so the test runs only when output is
  // redirected.
  if (OutputIsScreen()) GTEST_SKIP() << "the test console is a terminal";
  QueueTestKeys("x");
  ConsoleText console;
  PausePrompt("-- more --", -1);
  EXPECT_EQ("", console.Take());
  // The key that was waiting is still there: the prompt took nothing.
  EXPECT_EQ('x', PollKey());
}

// ---------------------------------------------------------------------------
// The syntax help: four pages one after the other, exit code 255.

TEST(ShowHelpDeathTest, FourPagesThenExit255) {
  WorkDir work;
  ASSERT_TRUE(work.Ready());
  SetDefaultSettings();
  // The child writes the file, and it is read here after the child exits, from the same current
  // directory.
  EXPECT_EXIT(
      {
        RedirectConsole("HELP.TXT");
        ShowHelp();
      },
      testing::ExitedWithCode(255), "");
  const std::string text = FileText("HELP.TXT");
  const std::vector<std::string> lines = Lines(text);
  // 19 + 21 + 15 + 14 lines and the empty last line.
  ASSERT_EQ(70u, lines.size());
  EXPECT_EQ('\n', text.back());
  EXPECT_EQ("KALMOTEX.  Command syntax:", lines[0]);
  EXPECT_EQ("    [ /SPACES ] [ /RSPACE ] [ /WARNINGS ] [ /-TABLE ] [ /-INDENT ] ",
            lines[4]);
  // Index 18 is the last line of page one and 19 the first of page two. Likewise 39 and 40 meet at
  // 19 + 21 = 40, 54 and 55 meet at 55, and 68 closes page four.
  EXPECT_EQ(
      "  /EXT=.xxx says the default output extension is \".xxx\"; defaults to "
      "/EXT=.OUT",
      lines[18]);
  EXPECT_EQ(
      "  /COPY=path specifies the subdirectory where output files should be "
      "created;",
      lines[19]);
  EXPECT_EQ(
      "  /-INDENT skips block indent statements so saves space; init def is "
      "/INDENT",
      lines[39]);
  EXPECT_EQ(
      "  /-CENTER turns off all centering requests in the file; init def "
      "/CENTER",
      lines[40]);
  EXPECT_EQ("  /-INPUT skips showing input fields; init default is /INPUT",
            lines[54]);
  EXPECT_EQ(
      "  /Linitfile says to load a different initfile for \"entity\" lookups",
      lines[55]);
  EXPECT_EQ("  /?HEX gives you help with hexadecimal and decimal codes",
            lines[68]);
  EXPECT_EQ("", lines[69]);
}

// ---------------------------------------------------------------------------
// The character code table.

TEST(ShowCodeTableDeathTest, ThreePartsThenExit255) {
  WorkDir work;
  ASSERT_TRUE(work.Ready());
  SetDefaultSettings();
  EXPECT_EXIT(
      {
        RedirectConsole("TABLE.TXT");
        ShowCodeTable();
      },
      testing::ExitedWithCode(255), "");
  const std::string text = FileText("TABLE.TXT");

  const std::string introduction =
      "The following table shows the hexadecimal and decimal codes for all "
      "characters\n";
  // The introduction must open the output, at position 0.
  EXPECT_EQ(0u, text.find(introduction));
  EXPECT_NE(std::string::npos,
            text.find("this program either by &H3D or \\061.  NOTE--Do not "
                      "use &Hxx under WinNT.\n\n"));

  // Head of each part: corner, 13 lines, four times (tee, 13 lines), corner.
  std::string top = "\xDA";
  std::string heading = "\xB3";
  std::string separator = "\xC3";
  // Builds five columns of 13-character cells; the column > 0 test puts separators only between
  // columns.
  for (int column = 0; column < 5; ++column) {
    if (column > 0) {
      top += "\xC2";
      separator += "\xC5";
    }
    top += std::string(13, '\xC4');
    separator += std::string(13, '\xC4');
    heading += " dec  hex ch \xB3";
  }
  top += "\xBF";
  separator += "\xB4";
  const std::string head = top + "\n" + heading + "\n" + separator + "\n";
  const size_t firstHead = text.find(head);
  ASSERT_NE(std::string::npos, firstHead);
  // Searching from one past the last hit finds the next head; exactly three heads must appear.
  const size_t secondHead = text.find(head, firstHead + 1);
  ASSERT_NE(std::string::npos, secondHead);
  const size_t thirdHead = text.find(head, secondHead + 1);
  ASSERT_NE(std::string::npos, thirdHead);
  EXPECT_EQ(std::string::npos, text.find(head, thirdHead + 1));

  // First third of the table, row 0: codes 0, 20, 40, 60 and 80.
  const std::string firstRow =
      head + "\xB3 \\000 &H00 " + std::string(1, '\0') +
      " \xB3 \\020 &H14 \x14 \xB3 \\040 &H28 ( \xB3 \\060 &H3C < "
      "\xB3 \\080 &H50 P \xB3\n";
  // The NUL byte is added through std::string(1, '\0') because a literal operand would end at it.
  // Columns step by 20, so part one covers 0 to 99 and its row 0 holds 0, 20, 40, 60 and 80.
  EXPECT_EQ(firstHead, text.find(firstRow));
  // The bell character is shown, not sounded: it is just its byte.
  EXPECT_NE(std::string::npos, text.find("\xB3 \\007 &H07 \x07 \xB3"));
  EXPECT_NE(std::string::npos, text.find("\xB3 \\065 &H41 A \xB3"));
  // Last third, row 0: codes 200, 220 and 240, then two blank cells.
  const std::string blankCell = "\xB3" + std::string(13, ' ');
  const std::string lastPartRow = head + "\xB3 \\200 &HC8 \xC8 \xB3 \\220 &HDC "
                                  "\xDC \xB3 \\240 &HF0 \xF0 " +
                                  blankCell + blankCell + "\xB3\n";
  // Part three starts at 200, and 260 and 280 pass 255, so two cells are blank. In row 19, 259
  // passes 255 as well, leaving three blank cells after 219 and 239.
  EXPECT_EQ(thirdHead, text.find(lastPartRow));
  // Last third, row 19: 219, 239 and three blank cells.
  EXPECT_NE(std::string::npos,
            text.find("\xB3 \\219 &HDB \xDB \xB3 \\239 &HEF \xEF " +
                      blankCell + blankCell + blankCell + "\xB3\n"));

  const std::string closing =
      "Note:  Special codes:\n\n"
      "  Tab                  \\009  &H09\n"
      "  Line feed            \\010  &H0A\n"
      "  Carriage return      \\013  &H0D\n"
      "  Page eject           \\012  &H0C\n"
      "  End of file          \\026  &H1A\n"
      "  Escape               \\027  &H1B\n"
      "  Null                 \\000  &H00\n"
      "  Space                \\032  &H20\n"
      "  Invisible space      \\255  &HFF\n";
  // Guards substr against a text shorter than the closing, which must be the very end of the
  // output.
  ASSERT_GE(text.size(), closing.size());
  EXPECT_EQ(closing, text.substr(text.size() - closing.size()));
}

}  // namespace
