// Directory search (order, attribute bits, masks, the single result of a
// name without wildcards), and making, changing and testing directories.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/temp_tree.h"

namespace {

// The entries found, as "name:attributes" separated by blanks.
std::string Found(const std::vector<DirEntry>& entries) {
  // Entries are shown in the order SearchDirectory returned them, so every comparison also checks
  // the sort order.
  std::string shown;
  for (const DirEntry& entry : entries) {
    if (!shown.empty()) shown += " ";
    shown += entry.Name + ":" + std::to_string(entry.Attributes);
  }
  return shown;
}

class PlatformDirectories : public testing::Test {
 protected:
  // Only "my_documents/x.htm" contains a slash, so its directory is made just before it is
  // written. ro.htm loses its write bits to show the read-only attribute, while the named pipe and
  // the link to a missing "nowhere" are there to prove such entries are never listed.
  void SetUp() override {
    ASSERT_TRUE(tree_.Ok());
    for (const char* file : {"b.htm", "A.HTM", "a.html", ".htm", "ro.htm",
                             "z.txt", "README", "my_documents/x.htm"}) {
      if (std::string(file).find('/') != std::string::npos) {
        tree_.MakeDir("my_documents");
      }
      tree_.Write(file, file);
    }
    chmod(tree_.Path("ro.htm").c_str(), 0444);
    tree_.MakeDir("sub.htm");
    tree_.MakeDir(".hiddendir");
    mkfifo(tree_.Path("fifo.htm").c_str(), 0600);
    symlink(tree_.Path("nowhere").c_str(), tree_.Path("dangling.htm").c_str());
  }
  TempTree tree_;
};

// spec is turned into a full DOS path below the tree by tree_.Dos before searching; found is the
// expected Found() text.
struct SearchCase {
  const char* label;
  std::string spec;  // below the tree
  int mask;
  std::string found;
};

class PlatformSearchDirectory
    : public PlatformDirectories,
      public testing::WithParamInterface<SearchCase> {};

// The expected results show the attribute bits: 32 an ordinary file, 1 added for read-only, 2 for
// a name starting with a dot, 16 a directory. Ordinary files are listed whatever the mask, even 0;
// dot names need bit 2 and directories need bit 16.
TEST_P(PlatformSearchDirectory, OrderAttributesAndMask) {
  std::vector<DirEntry> found =
      SearchDirectory(tree_.Dos(GetParam().spec), GetParam().mask);
  EXPECT_EQ(GetParam().found, Found(found));
}

// Results come in byte order, so "." and capitals sort before lower case. a.html matches "*.HTM",
// and ".htm" matches "?.HTM" because its part before the dot is empty. "*." finds only the name
// with no extension, and "MY_DOCUM" reaches the directory my_documents.
INSTANTIATE_TEST_SUITE_P(
    PlatformWildcards, PlatformSearchDirectory,
    testing::Values(
        SearchCase{"FilesWithHiddenAndReadOnly", "*.HTM", 39,
                   ".htm:34 A.HTM:32 a.html:32 b.htm:32 ro.htm:33"},
        SearchCase{"DirectoriesToo", "*.HTM", 55,
                   ".htm:34 A.HTM:32 a.html:32 b.htm:32 ro.htm:33 sub.htm:16"},
        SearchCase{"NoHiddenWithoutItsBit", "*.HTM", 32,
                   "A.HTM:32 a.html:32 b.htm:32 ro.htm:33"},
        SearchCase{"EmptyMaskStillFindsNormalFiles", "*.HTM", 0,
                   "A.HTM:32 a.html:32 b.htm:32 ro.htm:33"},
        SearchCase{"DirectoryBitAlone", "*.HTM", 16,
                   "A.HTM:32 a.html:32 b.htm:32 ro.htm:33 sub.htm:16"},
        SearchCase{"Everything", "*.*", 55,
                   ".hiddendir:18 .htm:34 A.HTM:32 README:32 a.html:32 "
                   "b.htm:32 my_documents:16 ro.htm:33 sub.htm:16 z.txt:32"},
        SearchCase{"EverythingButDirectories", "*.*", 39,
                   ".htm:34 A.HTM:32 README:32 a.html:32 b.htm:32 ro.htm:33 "
                   "z.txt:32"},
        SearchCase{"NoExtension", "*.", 39, "README:32"},
        SearchCase{"QuestionMatchesBlankName", "?.HTM", 39,
                   ".htm:34 A.HTM:32 a.html:32 b.htm:32"},
        SearchCase{"InDirectoryByAlias", "MY_DOCUM\\*.HTM", 39, "x.htm:32"},
        SearchCase{"MissingDirectory", "NOSUCH\\*.HTM", 39, ""},
        SearchCase{"NoMatch", "*.GIF", 55, ""}),
    [](const testing::TestParamInfo<SearchCase>& info) {
      return std::string(info.param.label);
    });

// A name without wildcards returns at most one entry: "a.htm" finds A.HTM ignoring case and does
// not also return a.html. Directories still need bit 16, dot names bit 2, and a pipe, a dangling
// link or a bare directory part give nothing.
INSTANTIATE_TEST_SUITE_P(
    PlatformSingleNames, PlatformSearchDirectory,
    testing::Values(
        SearchCase{"Exact", "A.HTM", 39, "A.HTM:32"},
        SearchCase{"IgnoringCaseNotBothSpellings", "a.htm", 39, "A.HTM:32"},
        SearchCase{"LongNameIgnoringCase", "A.HTML", 39, "a.html:32"},
        SearchCase{"OtherCase", "B.HTM", 39, "b.htm:32"},
        SearchCase{"ReadOnly", "RO.HTM", 39, "ro.htm:33"},
        SearchCase{"DirectoryLeftOut", "SUB.HTM", 39, ""},
        SearchCase{"DirectoryFound", "SUB.HTM", 55, "sub.htm:16"},
        SearchCase{"Hidden", ".HTM", 39, ".htm:34"},
        SearchCase{"HiddenLeftOut", ".HTM", 32, ""},
        SearchCase{"TrailingDot", "README.", 39, "README:32"},
        SearchCase{"ByAlias", "Z.TXT", 39, "z.txt:32"},
        SearchCase{"NamedPipeNever", "FIFO.HTM", 55, ""},
        SearchCase{"DanglingLinkNever", "DANGLING.HTM", 55, ""},
        SearchCase{"Missing", "NONE.HTM", 55, ""},
        SearchCase{"DirectoryPartOnly", "MY_DOCUM\\", 55, ""}),
    [](const testing::TestParamInfo<SearchCase>& info) {
      return std::string(info.param.label);
    });

// chdir changes the directory of the whole test process, so it is done only after the guard is
// declared. A relative pattern, "C:" with no path, and a forward-slash path all search below the
// working directory; the mask without AttrHidden leaves out ".htm".
TEST_F(PlatformDirectories, RelativeSpecificationsSearchTheWorkingDirectory) {
  WorkingDirectoryGuard guard;
  ASSERT_EQ(0, chdir(tree_.Path().c_str()));
  EXPECT_EQ("A.HTM:32 a.html:32 b.htm:32 ro.htm:33",
            Found(SearchDirectory("*.HTM", 39 & ~AttrHidden)));
  EXPECT_EQ("README:32", Found(SearchDirectory("C:*.", 39)));
  EXPECT_EQ("x.htm:32", Found(SearchDirectory("my_documents/*.*", 39)));
}

// Entries that appear between two searches (as outputs do during a run) are
// found by the next search, still in byte order.
TEST_F(PlatformDirectories, SearchAfterNewEntriesKeepsByteOrder) {
  // The first search of "grow" happens before the other three files exist, so the second search
  // proves new entries are seen and still sorted, with "B.txt" before "a.txt".
  tree_.MakeDir("grow");
  tree_.Write("grow/m.txt", "m");
  EXPECT_EQ("m.txt:32", Found(SearchDirectory(tree_.Dos("GROW\\*.TXT"), 39)));
  tree_.Write("grow/z.txt", "z");
  tree_.Write("grow/a.txt", "a");
  tree_.Write("grow/B.txt", "b");
  EXPECT_EQ("B.txt:32 a.txt:32 m.txt:32 z.txt:32",
            Found(SearchDirectory(tree_.Dos("GROW\\*.TXT"), 39)));
}

// ---------------------------------------------------------------------------
// Making, changing and testing directories.

TEST_F(PlatformDirectories, MakeDirectoryKeepsTheGivenSpelling) {
  // MakeDirectory returns 0 on success and creates "OUT" in the spelling given; "out" then fails
  // because that name already exists ignoring case. A parent named by its alias is followed, and a
  // missing parent makes it fail.
  EXPECT_EQ(0, MakeDirectory(tree_.Dos("OUT")));
  struct stat info;
  ASSERT_EQ(0, stat(tree_.Path("OUT").c_str(), &info));
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_NE(0, MakeDirectory(tree_.Dos("out")));
  EXPECT_EQ(0, MakeDirectory(tree_.Dos("MY_DOCUM\\NEW")));
  EXPECT_TRUE(tree_.Exists("my_documents/NEW"));
  EXPECT_NE(0, MakeDirectory(tree_.Dos("NOSUCH\\NEW")));
}

// One name and whether DirectoryExists should report a directory there.
struct ExistsCase {
  const char* label;
  std::string name;  // below the tree; "/" alone is the root of drive C:
  bool exists;
};

class PlatformDirectoryExists
    : public PlatformDirectories,
      public testing::WithParamInterface<ExistsCase> {};

TEST_P(PlatformDirectoryExists, OnlyDirectories) {
  // "/" stands for the drive root itself, which cannot be written below the tree.
  std::string name = GetParam().name == "/" ? std::string("C:\\")
                                             : tree_.Dos(GetParam().name);
  EXPECT_EQ(GetParam().exists, DirectoryExists(name));
}

// A trailing separator and an alias are both accepted, a dot-named directory counts, and a file or
// a missing name does not.
INSTANTIATE_TEST_SUITE_P(
    Platform, PlatformDirectoryExists,
    testing::Values(ExistsCase{"Root", "/", true},
                    ExistsCase{"ByAlias", "MY_DOCUM", true},
                    ExistsCase{"WithTrailingSeparator", "my_documents\\", true},
                    ExistsCase{"HiddenDirectory", ".HIDDENDIR", true},
                    ExistsCase{"FileIsNot", "A.HTM", false},
                    ExistsCase{"Missing", "NOSUCH", false}),
    [](const testing::TestParamInfo<ExistsCase>& info) {
      return std::string(info.param.label);
    });

// The expected text drops the two-character "C:" prefix from the tree's DOS path and adds the
// on-disk spelling "my_documents". Changing to a file or to drive D fails and leaves the directory
// as it was, while the root reports as a single backslash.
TEST_F(PlatformDirectories, ChangeDirectoryAndCurrentDirectory) {
  WorkingDirectoryGuard guard;
  ASSERT_EQ(0, ChangeDirectory(tree_.Dos("MY_DOCUM")));
  // The on-disk case, "\" separators, no drive.
  std::string expected = tree_.Dos().substr(2) + "\\my_documents";
  EXPECT_EQ(expected, CurrentDirectory('C'));
  EXPECT_EQ(expected, CurrentDirectory('c'));
  EXPECT_NE(0, ChangeDirectory(tree_.Dos("A.HTM")));
  EXPECT_NE(0, ChangeDirectory("D:\\"));
  EXPECT_EQ(expected, CurrentDirectory('C'));
  ASSERT_EQ(0, ChangeDirectory("C:\\"));
  EXPECT_EQ("\\", CurrentDirectory('C'));
}

// C is the only drive: either case selects it, every other letter is refused, and a refusal leaves
// C current.
TEST(PlatformDrives, OnlyDriveC) {
  EXPECT_EQ('C', CurrentDrive());
  EXPECT_TRUE(SelectDrive('C'));
  EXPECT_TRUE(SelectDrive('c'));
  EXPECT_FALSE(SelectDrive('D'));
  EXPECT_FALSE(SelectDrive('A'));
  EXPECT_EQ('C', CurrentDrive());
}

}  // namespace
