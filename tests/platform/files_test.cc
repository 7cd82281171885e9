// Open files: writing through the buffer, reading lines with every kind of
// line end, failed writes, symbolic links, devices and same-file tests.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <iterator>
#include <string>

#include "platform/platform.h"
#include "platform/temp_tree.h"

namespace {

// Each test gets its own fresh temporary tree and stops at once if it could not be made.
class PlatformFiles : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(tree_.Ok()); }
  TempTree tree_;
};

// ---------------------------------------------------------------------------
// Reading lines: every line read is shown in brackets.

std::string LinesOf(OsFile* file) {
  // Reads until ReadFileLine returns false and brackets every line, so empty lines show up as
  // "[]".
  std::string shown;
  std::string line;
  while (ReadFileLine(file, &line)) shown += "[" + line + "]";
  return shown;
}

// Bytes written to a file and the bracketed lines expected back.
struct LineCase {
  const char* label;
  std::string content;
  std::string lines;
};

class PlatformReadFileLine
    : public PlatformFiles,
      public testing::WithParamInterface<LineCase> {};

// After the last line, a further read returns false and also empties the string it is given
// instead of leaving the old text there.
TEST_P(PlatformReadFileLine, SplitsAtEveryLineEnd) {
  tree_.Write("in.txt", GetParam().content);
  OsFile* file = OpenFileRead(tree_.Dos("in.txt"));
  ASSERT_NE(nullptr, file);
  EXPECT_EQ(GetParam().lines, LinesOf(file));
  std::string line = "left over";
  EXPECT_FALSE(ReadFileLine(file, &line)) << "read again after the end";
  EXPECT_EQ("", line);
  EXPECT_TRUE(CloseFile(file));
}

// CR, LF and CR LF each end one line, but LF followed by CR ends two, as does CR followed by CR
// LF. A last line with no ending is still returned, and an empty file gives no line at all. Other
// control bytes, 0x1A included, stay in the line.
INSTANTIATE_TEST_SUITE_P(
    Platform, PlatformReadFileLine,
    testing::Values(
        LineCase{"LineFeeds", "one\ntwo\n", "[one][two]"},
        LineCase{"CarriageReturnLineFeeds", "one\r\ntwo\r\n", "[one][two]"},
        LineCase{"LoneCarriageReturns", "one\rtwo\r", "[one][two]"},
        LineCase{"LastLineWithoutEnd", "one\ntwo", "[one][two]"},
        LineCase{"EmptyFileHasNoLine", "", ""},
        LineCase{"OneEmptyLine", "\r\n", "[]"},
        LineCase{"EmptyLineBetween", "a\n\nb", "[a][][b]"},
        LineCase{"CrThenCrLf", "a\r\r\nb", "[a][][b]"},
        LineCase{"LfThenCr", "a\n\rb", "[a][][b]"},
        LineCase{"MixedEnds", "a\r\nb\nc\rd", "[a][b][c][d]"},
        LineCase{"OtherControlBytesKept", "a\x1a\x01\tb\n", "[a\x1a\x01\tb]"}),
    [](const testing::TestParamInfo<LineCase>& info) {
      return std::string(info.param.label);
    });

// If the CR at the end of one block and the LF at the start of the next were not joined, an extra
// empty line would be read before "second".
TEST_F(PlatformFiles, CrLfSplitAcrossTheReadBlockIsOneLineEnd) {
  // The read-ahead block holds 65536 bytes: the CR is its last byte.
  std::string first(65535, 'x');
  tree_.Write("long.txt", first + "\r\nsecond\r\n");
  OsFile* file = OpenFileRead(tree_.Dos("long.txt"));
  ASSERT_NE(nullptr, file);
  std::string line;
  ASSERT_TRUE(ReadFileLine(file, &line));
  EXPECT_EQ(first, line);
  ASSERT_TRUE(ReadFileLine(file, &line));
  EXPECT_EQ("second", line);
  EXPECT_FALSE(ReadFileLine(file, &line));
  CloseFile(file);
}

// At 200000 bytes the line spans several read-ahead blocks, so it has to be put together across
// refills.
TEST_F(PlatformFiles, LineLongerThanTheReadBlock) {
  std::string longLine(200000, 'y');
  tree_.Write("long.txt", longLine + "\nz");
  OsFile* file = OpenFileRead(tree_.Dos("long.txt"));
  ASSERT_NE(nullptr, file);
  std::string line;
  ASSERT_TRUE(ReadFileLine(file, &line));
  EXPECT_EQ(longLine, line);
  ASSERT_TRUE(ReadFileLine(file, &line));
  EXPECT_EQ("z", line);
  CloseFile(file);
}

// ---------------------------------------------------------------------------
// Writing.

TEST_F(PlatformFiles, WriteLineEndsWithCrLfAndTextWithNothing) {
  // WriteFileLine adds the line end, WriteFileText adds nothing, and WriteFileBytes writes by
  // count, so the NUL is kept. Length: 7 for "first" and CR LF, 8 for "second\0!", 2 for the empty
  // line, 17 in all; FileLength already counts this before anything is flushed.
  OsFile* file = OpenFileCreate(tree_.Dos("OUT.TXT"), false);
  ASSERT_NE(nullptr, file);
  EXPECT_TRUE(WriteFileLine(file, "first"));
  EXPECT_TRUE(WriteFileText(file, "sec"));
  EXPECT_TRUE(WriteFileBytes(file, "ond\0!", 5));
  EXPECT_TRUE(WriteFileLine(file, ""));
  EXPECT_EQ(17, FileLength(file));
  EXPECT_TRUE(CloseFile(file));
  EXPECT_EQ(std::string("first\r\nsecond\0!\r\n", 17), tree_.Read("OUT.TXT"));
}

TEST_F(PlatformFiles, LineEndChosenPerFile) {
  // New files start with CR LF; SetFileLineEnd(file, true) switches only that file to LF, and
  // false switches it back. The two files never affect each other. With nullptr, the setter does
  // nothing and the getter gives the CR LF default.
  OsFile* unix = OpenFileCreate(tree_.Dos("LF.TXT"), false);
  OsFile* dos = OpenFileCreate(tree_.Dos("CRLF.TXT"), false);
  ASSERT_NE(nullptr, unix);
  ASSERT_NE(nullptr, dos);
  EXPECT_EQ("\r\n", FileLineEnd(unix));
  SetFileLineEnd(unix, true);
  EXPECT_EQ("\n", FileLineEnd(unix));
  EXPECT_EQ("\r\n", FileLineEnd(dos));
  EXPECT_TRUE(WriteFileLine(unix, "one"));
  EXPECT_TRUE(WriteFileLine(dos, "one"));
  SetFileLineEnd(unix, false);
  EXPECT_TRUE(WriteFileLine(unix, "two"));
  EXPECT_TRUE(CloseFile(unix));
  EXPECT_TRUE(CloseFile(dos));
  EXPECT_EQ("one\ntwo\r\n", tree_.Read("LF.TXT"));
  EXPECT_EQ("one\r\n", tree_.Read("CRLF.TXT"));
  SetFileLineEnd(nullptr, true);
  EXPECT_EQ("\r\n", FileLineEnd(nullptr));
}

// Five writes of 30000 bytes plus one of 70000 make 220000, with the last write larger than the 64
// KiB read-ahead; reading in 4096-byte blocks must end with 0, not a negative count.
TEST_F(PlatformFiles, BigWritesReadBackInBlocks) {
  std::string text;
  for (int i = 0; i < 30000; ++i) text += static_cast<char>('a' + i % 26);
  OsFile* file = OpenFileCreate(tree_.Dos("BIG.BIN"), false);
  ASSERT_NE(nullptr, file);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(WriteFileText(file, text));
  ASSERT_TRUE(WriteFileText(file, std::string(70000, 'q')));
  ASSERT_TRUE(CloseFile(file));

  file = OpenFileRead(tree_.Dos("big.bin"));
  ASSERT_NE(nullptr, file);
  EXPECT_EQ(220000, FileLength(file));
  std::string back;
  char block[4096];
  long count;
  while ((count = ReadFileBytes(file, block, sizeof block)) > 0) {
    back.append(block, count);
  }
  EXPECT_EQ(0, count);
  CloseFile(file);
  EXPECT_EQ(text + text + text + text + text + std::string(70000, 'q'), back);
}

// Small requests are served from a read-ahead of 64 KiB and large ones go
// straight to the file: requests of every size, one straddling the end of
// the read-ahead and one larger than it after a partial one, still give the
// file's bytes in order, and the request at the end gets only what is left.
TEST_F(PlatformFiles, RequestsOfMixedSizesReadTheBytesInOrder) {
  // Byte values run modulo 251, so a block returned out of order or twice would not match. The
  // running total is 1, 4096, 69626, 69636, 139636 and 139639, so the 65536-byte request gets only
  // the 60361 bytes left and the last request gets 0.
  std::string text;
  for (int i = 0; i < 200000; ++i) text += static_cast<char>(i % 251);
  tree_.Write("MIXED.BIN", text);
  OsFile* file = OpenFileRead(tree_.Dos("mixed.bin"));
  ASSERT_NE(nullptr, file);
  const long requests[] = {1, 4095, 65530, 10, 70000, 3, 65536, 100000};
  const long expected[] = {1, 4095, 65530, 10, 70000, 3, 60361, 0};
  std::string back;
  std::string block(100000, '\0');
  for (size_t i = 0; i < std::size(requests); ++i) {
    const long count = ReadFileBytes(file, block.data(), requests[i]);
    EXPECT_EQ(expected[i], count) << "request " << i;
    if (count > 0) back.append(block, 0, static_cast<size_t>(count));
  }
  CloseFile(file);
  EXPECT_EQ(text, back);
}

// Creating empties an existing file at once, as FileLength 0 shows. Appending finds the file under
// a different case, adds after what is there, and creates a file that does not yet exist.
TEST_F(PlatformFiles, CreateEmptiesAndAppendKeeps) {
  tree_.Write("LOG.TXT", "old content");
  OsFile* file = OpenFileCreate(tree_.Dos("LOG.TXT"), false);
  ASSERT_NE(nullptr, file);
  EXPECT_EQ(0, FileLength(file));
  WriteFileLine(file, "one");
  CloseFile(file);
  file = OpenFileAppend(tree_.Dos("log.txt"));
  ASSERT_NE(nullptr, file);
  WriteFileLine(file, "two");
  CloseFile(file);
  file = OpenFileAppend(tree_.Dos("NEW.LOG"));
  ASSERT_NE(nullptr, file);
  WriteFileText(file, "three");
  CloseFile(file);
  EXPECT_EQ("one\r\ntwo\r\n", tree_.Read("LOG.TXT"));
  EXPECT_EQ("three", tree_.Read("NEW.LOG"));
}

// A name given with a trailing dot is created without the dot.
TEST_F(PlatformFiles, CreatedFileKeepsTheGivenSpellingWithoutTrailingDot) {
  OsFile* file = OpenFileCreate(tree_.Dos("NOEXT."), false);
  ASSERT_NE(nullptr, file);
  CloseFile(file);
  EXPECT_TRUE(tree_.Exists("NOEXT"));
  EXPECT_FALSE(tree_.Exists("NOEXT."));
}

// Opening "T.OUT" creates a new file of that name instead of truncating t.outline, the longer name
// it might otherwise be taken as.
TEST_F(PlatformFiles, CreateNeverEmptiesAFileReachedOnlyByAlias) {
  tree_.Write("t.outline", "precious");
  OsFile* file = OpenFileCreate(tree_.Dos("T.OUT"), false);
  ASSERT_NE(nullptr, file);
  WriteFileText(file, "new");
  CloseFile(file);
  EXPECT_EQ("precious", tree_.Read("t.outline"));
  EXPECT_EQ("new", tree_.Read("T.OUT"));
}

TEST_F(PlatformFiles, CloseReportsAFailedBufferedWrite) {
  // The DOS path reaches /dev/full. The short write fits in the buffer and reports success; the
  // failure shows only when CloseFile flushes it.
  OsFile* file = OpenFileCreate("C:\\dev\\full", false);
  ASSERT_NE(nullptr, file);
  EXPECT_TRUE(WriteFileText(file, "buffered, fails only when flushed"));
  EXPECT_FALSE(CloseFile(file));
}

TEST_F(PlatformFiles, LargeWriteFailsAtOnce) {
  // A 70000-byte write is larger than the buffer, so it goes to the device and fails at once;
  // later writes fail as well, and so does the close.
  OsFile* file = OpenFileCreate("/dev/full", false);
  ASSERT_NE(nullptr, file);
  EXPECT_FALSE(WriteFileText(file, std::string(70000, 'x')));
  EXPECT_FALSE(WriteFileLine(file, "after the failure"));
  EXPECT_FALSE(CloseFile(file));
}

// With noFollow true, a symbolic link planted under the name makes the create fail, and the file
// it points to keeps its contents.
TEST_F(PlatformFiles, NoFollowRefusesAPlantedLink) {
  tree_.Write("victim", "keep");
  ASSERT_EQ(0, symlink(tree_.Path("victim").c_str(),
                       tree_.Path("{KALMOTE.TAB").c_str()));
  EXPECT_EQ(nullptr, OpenFileCreate(tree_.Dos("{KALMOTE.TAB"), true));
  EXPECT_EQ("keep", tree_.Read("victim"));
  // Without noFollow the same link is followed: the test above can fail.
  OsFile* file = OpenFileCreate(tree_.Dos("{KALMOTE.TAB"), false);
  ASSERT_NE(nullptr, file);
  CloseFile(file);
  EXPECT_EQ("", tree_.Read("victim"));
}

// noFollow does not stop an ordinary new file from being made, and its line still ends with CR LF.
TEST_F(PlatformFiles, NoFollowCreatesAnOrdinaryFile) {
  OsFile* file = OpenFileCreate(tree_.Dos("{KALMOTE.FSI"), true);
  ASSERT_NE(nullptr, file);
  WriteFileLine(file, "1 note");
  EXPECT_TRUE(CloseFile(file));
  EXPECT_EQ("1 note\r\n", tree_.Read("{KALMOTE.FSI"));
}

// A named pipe is refused for reading and for creating, and FileExists does not count it, so no
// open is left waiting on a pipe with no writer.
TEST_F(PlatformFiles, NamedPipesAreNeverOpened) {
  ASSERT_EQ(0, mkfifo(tree_.Path("pipe.htm").c_str(), 0600));
  EXPECT_EQ(nullptr, OpenFileRead(tree_.Dos("pipe.htm")));
  EXPECT_EQ(nullptr, OpenFileCreate(tree_.Dos("pipe.htm"), false));
  EXPECT_FALSE(FileExists(tree_.Dos("pipe.htm")));
}

// Device names end with a colon and ignore case. "NUL:" takes writes and reads as empty, "CON:"
// opens only for writing, and "PRN:" is refused.
TEST_F(PlatformFiles, DevicesByName) {
  OsFile* null = OpenFileCreate("NUL:", false);
  ASSERT_NE(nullptr, null);
  EXPECT_TRUE(WriteFileLine(null, "gone"));
  EXPECT_TRUE(CloseFile(null));
  OsFile* console = OpenFileCreate("con:", false);
  ASSERT_NE(nullptr, console);
  EXPECT_TRUE(CloseFile(console));
  EXPECT_EQ(nullptr, OpenFileCreate("PRN:", false));
  EXPECT_EQ(nullptr, OpenFileRead("CON:"));
  OsFile* empty = OpenFileRead("NUL:");
  ASSERT_NE(nullptr, empty);
  std::string line;
  EXPECT_FALSE(ReadFileLine(empty, &line));
  CloseFile(empty);
}

// CloseAllFiles writes out the data still buffered for both files. A handle closed that way can
// still be passed to CloseFile, which returns true, and so does CloseFile(nullptr).
TEST_F(PlatformFiles, CloseAllFilesFlushesAndLeavesHandlesHarmless) {
  OsFile* first = OpenFileCreate(tree_.Dos("A.TXT"), false);
  OsFile* second = OpenFileAppend(tree_.Dos("B.TXT"));
  ASSERT_NE(nullptr, first);
  ASSERT_NE(nullptr, second);
  WriteFileText(first, "a");
  WriteFileText(second, "b");
  CloseAllFiles();
  EXPECT_EQ("a", tree_.Read("A.TXT"));
  EXPECT_EQ("b", tree_.Read("B.TXT"));
  EXPECT_TRUE(CloseFile(first));
  EXPECT_TRUE(CloseFile(nullptr));
}

// ---------------------------------------------------------------------------
// Exists, delete, same file.

struct ExistsCase {
  // A name below the tree and whether FileExists should accept it.
  const char* label;
  std::string relative;
  bool exists;
};

class PlatformFileExists
    : public PlatformFiles,
      public testing::WithParamInterface<ExistsCase> {};

// The file and directory are made in every case, so each name is checked against the same tree.
TEST_P(PlatformFileExists, OnlyReadableRegularFiles) {
  tree_.Write("page.html", "x");
  tree_.MakeDir("dir.htm");
  EXPECT_EQ(GetParam().exists, FileExists(tree_.Dos(GetParam().relative)));
}

// An alias reaches page.html, but a directory, a missing name or a wildcard pattern never counts
// as an existing file.
INSTANTIATE_TEST_SUITE_P(
    Platform, PlatformFileExists,
    testing::Values(ExistsCase{"Exact", "page.html", true},
                    ExistsCase{"ByAlias", "PAGE.HTM", true},
                    ExistsCase{"Directory", "DIR.HTM", false},
                    ExistsCase{"Missing", "GONE.HTM", false},
                    ExistsCase{"Wildcard", "*.HTM", false}),
    [](const testing::TestParamInfo<ExistsCase>& info) {
      return std::string(info.param.label);
    });

// Deleting accepts the exact name or one differing only in case, but not "PAGE.HTM", which reaches
// page.html only as an alias. A second delete of the same name fails, and a directory is never
// removed.
TEST_F(PlatformFiles, DeleteByNameOrCaseButNeverByAlias) {
  tree_.Write("page.html", "x");
  tree_.Write("Other.Txt", "y");
  EXPECT_NE(0, DeleteFileNamed(tree_.Dos("PAGE.HTM")));
  EXPECT_TRUE(tree_.Exists("page.html"));
  EXPECT_EQ(0, DeleteFileNamed(tree_.Dos("OTHER.TXT")));
  EXPECT_FALSE(tree_.Exists("Other.Txt"));
  EXPECT_EQ(0, DeleteFileNamed(tree_.Dos("page.html")));
  EXPECT_FALSE(tree_.Exists("page.html"));
  EXPECT_NE(0, DeleteFileNamed(tree_.Dos("page.html")));
  tree_.MakeDir("SUB");
  EXPECT_NE(0, DeleteFileNamed(tree_.Dos("SUB")));
  EXPECT_TRUE(tree_.Exists("SUB"));
}

// Deleting removes a file or a link standing in a file's place, never what
// the link reaches, and never a device or a pipe: a table file or output
// named after /dev/full must leave the device in place.
TEST_F(PlatformFiles, DeleteLeavesDevicesPipesAndLinkTargets) {
  // Deleting a pipe fails and leaves it in place. A symbolic link is removed itself, and the file
  // it points to keeps its text.
  ASSERT_EQ(0, mkfifo(tree_.Path("PIPE").c_str(), 0600));
  EXPECT_NE(0, DeleteFileNamed(tree_.Dos("PIPE")));
  EXPECT_TRUE(tree_.Exists("PIPE"));
  tree_.Write("target.txt", "kept");
  ASSERT_EQ(0, symlink(tree_.Path("target.txt").c_str(),
                       tree_.Path("LINK.TXT").c_str()));
  EXPECT_EQ(0, DeleteFileNamed(tree_.Dos("LINK.TXT")));
  EXPECT_FALSE(tree_.Exists("LINK.TXT"));
  EXPECT_EQ("kept", tree_.Read("target.txt"));
  // A device node of our own (making one needs root; elsewhere that part
  // is left out).
  if (mknod(tree_.Path("DEVICE").c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0) {
    return;
  }
  EXPECT_NE(0, DeleteFileNamed(tree_.Dos("DEVICE")));
  struct stat info;
  ASSERT_EQ(0, lstat(tree_.Path("DEVICE").c_str(), &info));
  EXPECT_TRUE(S_ISCHR(info.st_mode));
}

// Names are compared by what they reach: an alias and the long name are the same file, as are two
// hard links. A missing name is never the same as anything, and "CON:" is not even the same as
// itself.
TEST_F(PlatformFiles, SameFileComparesWhatNamesReach) {
  tree_.MakeDir("longdirectory");
  tree_.Write("longdirectory/t.htm", "x");
  tree_.Write("other.htm", "x");
  ASSERT_EQ(0, link(tree_.Path("other.htm").c_str(),
                    tree_.Path("hardlink.htm").c_str()));
  EXPECT_TRUE(SameFile(tree_.Dos("longdirectory\\t.htm"),
                       tree_.Dos("LONGDIRE\\T.HTM")));
  EXPECT_TRUE(SameFile(tree_.Dos("other.htm"), tree_.Dos("HARDLINK.HTM")));
  EXPECT_FALSE(SameFile(tree_.Dos("other.htm"), tree_.Dos("LONGDIRE\\T.HTM")));
  EXPECT_FALSE(SameFile(tree_.Dos("other.htm"), tree_.Dos("OTHER.OUT")));
  EXPECT_FALSE(SameFile("CON:", "CON:"));
}

}  // namespace

// ---------------------------------------------------------------------------
// The unnamed probe file: it proves a directory writable without leaving a
// trace in it, not even a new modification time.

TEST_F(PlatformFiles, UnnamedProbeLeavesTheDirectoryAsItWas) {
  // The work directory's modification time is set to a fixed value first, so any entry added or
  // removed by the probe would show as a new time. The probe works with and without a trailing
  // separator.
  tree_.MakeDir("work");
  struct timespec old = {1000000000, 0};
  struct timespec times[2] = {old, old};
  ASSERT_EQ(0, utimensat(AT_FDCWD, tree_.Path("work").c_str(), times, 0));
  EXPECT_TRUE(CanCreateUnnamedFileIn(tree_.Dos("WORK") + "\\"));
  EXPECT_TRUE(CanCreateUnnamedFileIn(tree_.Dos("work")));
  struct stat after;
  ASSERT_EQ(0, stat(tree_.Path("work").c_str(), &after));
  EXPECT_EQ(old.tv_sec, after.st_mtim.tv_sec);
  EXPECT_EQ(0, after.st_mtim.tv_nsec);
  EXPECT_EQ(2u, after.st_nlink);  // still empty: only "." and its parent's entry
}

// The probe fails for a missing directory, a plain file, a device and a drive other than C.
TEST_F(PlatformFiles, UnnamedProbeFailsWhereNoFileCanBeMade) {
  tree_.Write("plain.txt", "x");
  EXPECT_FALSE(CanCreateUnnamedFileIn(tree_.Dos("missing") + "\\"));
  EXPECT_FALSE(CanCreateUnnamedFileIn(tree_.Dos("plain.txt") + "\\"));
  EXPECT_FALSE(CanCreateUnnamedFileIn("CON:"));
  EXPECT_FALSE(CanCreateUnnamedFileIn("D:\\"));
}

// ---------------------------------------------------------------------------
// Outputs written ahead: a file without a name gets its name only when asked,
// and never takes one that exists.

TEST_F(PlatformFiles, UnnamedOutputAppearsOnlyWhenNamed) {
  // Files made by CreateUnnamedFileFor have no name in the directory: its link count stays 2 and
  // FileExists is false until LinkUnnamedFile gives one of them a name. The one closed without a
  // name leaves nothing behind.
  tree_.MakeDir("work");
  OsFile* kept = CreateUnnamedFileFor(tree_.Dos("WORK\\Kept.TXT"));
  OsFile* dropped = CreateUnnamedFileFor(tree_.Dos("WORK\\DROPPED.TXT"));
  ASSERT_NE(nullptr, kept);
  ASSERT_NE(nullptr, dropped);
  // Less than a buffer stays buffered until the naming writes it out.
  ASSERT_TRUE(WriteFileBytes(kept, "kept text", 9));
  ASSERT_TRUE(WriteFileBytes(dropped, "lost", 4));
  struct stat before;
  ASSERT_EQ(0, stat(tree_.Path("work").c_str(), &before));
  EXPECT_EQ(2u, before.st_nlink);
  EXPECT_FALSE(FileExists(tree_.Dos("WORK\\KEPT.TXT")));

  ASSERT_TRUE(LinkUnnamedFile(kept, tree_.Dos("WORK\\Kept.TXT")));
  EXPECT_TRUE(CloseFile(kept));
  EXPECT_TRUE(CloseFile(dropped));
  EXPECT_EQ("kept text", tree_.Read("work/Kept.TXT"));
  EXPECT_FALSE(FileExists(tree_.Dos("WORK\\DROPPED.TXT")));

  // Made with the mode every created output gets.
  OsFile* created = OpenFileCreate(tree_.Dos("WORK\\CREATED.TXT"), false);
  ASSERT_TRUE(CloseFile(created));
  struct stat linkedInfo;
  struct stat createdInfo;
  ASSERT_EQ(0, stat(tree_.Path("work/Kept.TXT").c_str(), &linkedInfo));
  ASSERT_EQ(0, stat(tree_.Path("work/CREATED.TXT").c_str(), &createdInfo));
  EXPECT_EQ(createdInfo.st_mode, linkedInfo.st_mode);
  EXPECT_EQ(1u, linkedInfo.st_nlink);
}

TEST_F(PlatformFiles, UnnamedOutputNeverTakesAnExistingName) {
  tree_.MakeDir("work");
  tree_.Write("work/taken.txt", "old");
  // A name in use, in any case, gets no file written ahead.
  EXPECT_EQ(nullptr, CreateUnnamedFileFor(tree_.Dos("WORK\\TAKEN.TXT")));
  EXPECT_EQ(nullptr, CreateUnnamedFileFor(tree_.Dos("MISSING\\A.TXT")));
  EXPECT_EQ(nullptr, CreateUnnamedFileFor("CON:"));
  EXPECT_EQ(nullptr, CreateUnnamedFileFor(tree_.Dos("WORK\\*.TXT")));

  // A name taken after the file was made is not taken over.
  OsFile* late = CreateUnnamedFileFor(tree_.Dos("WORK\\LATE.TXT"));
  ASSERT_NE(nullptr, late);
  ASSERT_TRUE(WriteFileBytes(late, "new", 3));
  tree_.Write("work/LATE.TXT", "first");
  // The name was taken after the unnamed file was made, so linking fails; the existing file keeps
  // its contents and the unnamed data is dropped on close.
  EXPECT_FALSE(LinkUnnamedFile(late, tree_.Dos("WORK\\LATE.TXT")));
  CloseFile(late);
  EXPECT_EQ("first", tree_.Read("work/LATE.TXT"));
  EXPECT_EQ("old", tree_.Read("work/taken.txt"));
}

TEST_F(PlatformFiles, CopyTakesEveryByteFromTheStart) {
  tree_.MakeDir("work");
  // More than one read block, ending inside the next.
  std::string text;
  // The numbers separated by commas never repeat a pattern, so a block copied in the wrong place
  // would show in the comparison.
  for (int i = 0; text.size() < 150000; ++i) text += std::to_string(i) + ",";
  OsFile* from = CreateUnnamedFileFor(tree_.Dos("WORK\\FROM.TXT"));
  ASSERT_NE(nullptr, from);
  ASSERT_TRUE(WriteFileBytes(from, text.data(), text.size()));
  ASSERT_TRUE(WriteFileBytes(from, "tail", 4));  // still in the buffer
  OsFile* to = OpenFileCreate(tree_.Dos("WORK\\TO.TXT"), false);
  ASSERT_TRUE(WriteFileBytes(to, "head:", 5));
  // The copy starts from the first byte of the source, whatever its position after writing,
  // includes the bytes still buffered, and lands after what the target already holds.
  EXPECT_TRUE(CopyFileBytes(from, to));
  EXPECT_TRUE(CloseFile(to));
  CloseFile(from);
  EXPECT_EQ("head:" + text + "tail", tree_.Read("work/TO.TXT"));
}

TEST_F(PlatformFiles, OtherNamesOnlyForLinks) {
  tree_.Write("plain.htm", "x");
  tree_.Write("linked.htm", "x");
  ASSERT_EQ(0, link(tree_.Path("linked.htm").c_str(),
                    tree_.Path("second.htm").c_str()));
  ASSERT_EQ(0, symlink("missing.htm", tree_.Path("dangling.htm").c_str()));
  ASSERT_EQ(0, symlink("plain.htm", tree_.Path("pointer.htm").c_str()));
  // MayHaveOtherNames is true for a file with a second hard link and for any symbolic link, even a
  // dangling one; it is false for a single-link file, a missing name and a device.
  EXPECT_FALSE(MayHaveOtherNames(tree_.Dos("PLAIN.HTM")));
  EXPECT_TRUE(MayHaveOtherNames(tree_.Dos("LINKED.HTM")));
  EXPECT_TRUE(MayHaveOtherNames(tree_.Dos("DANGLING.HTM")));
  EXPECT_TRUE(MayHaveOtherNames(tree_.Dos("POINTER.HTM")));
  EXPECT_FALSE(MayHaveOtherNames(tree_.Dos("NONE.HTM")));
  EXPECT_FALSE(MayHaveOtherNames("CON:"));
}
