// The table file: number coding, the record layout and reading records back
// exactly, across block boundaries and with odd bytes in the cell text.
#include <fcntl.h>
#include <unistd.h>

#include "tables/table_test_util.h"

namespace {

using table_test::LB;
using table_test::ReadWhole;
using table_test::TableFixture;

// ---------------------------------------------------------------------------
// Small number coding.

struct CodingCase {
  const char* name;
  int number;
  int code;
};

class SmallNumberCoding : public ::testing::TestWithParam<CodingCase> {};

TEST_P(SmallNumberCoding, EncodesAndDecodes) {
  const CodingCase& c = GetParam();
  EXPECT_EQ(c.code, EncodeSmallNumber(c.number));
  EXPECT_EQ(c.number, DecodeSmallNumber(static_cast<unsigned char>(c.code)));
}

INSTANTIATE_TEST_SUITE_P(
    Table, SmallNumberCoding,
    ::testing::Values(CodingCase{"Zero", 0, 0}, CodingCase{"Nine", 9, 9},
                      CodingCase{"TenSkipsLineEnds", 10, 14},
                      CodingCase{"TwentyOne", 21, 25},
                      CodingCase{"TwentyTwoSkipsEndOfFileMark", 22, 27},
                      CodingCase{"Fifty", 50, 55},
                      CodingCase{"LargestSpan", 250, 255}),
    [](const ::testing::TestParamInfo<CodingCase>& info) {
      return info.param.name;
    });

TEST(SmallNumberCodingRange, NoCodeIsALineEndOrEndOfFileMark) {
  for (int n = 0; n <= MaxSpan; ++n) {
    int code = EncodeSmallNumber(n);
    EXPECT_FALSE(code >= 10 && code <= 13) << n;
    EXPECT_NE(26, code) << n;
    EXPECT_EQ(n, DecodeSmallNumber(static_cast<unsigned char>(code))) << n;
  }
}

// ---------------------------------------------------------------------------
// Records.

class TableFileRecords : public TableFixture {};

TEST_F(TableFileRecords, RecordLayoutIsCodedNumbersFlagTextAndCrLf) {
  SetTableMemoryLimit(0);  // every cell goes to the file
  BeginTable();
  Cell("x", 22, 10, AlignRight);
  RenderState().CurrentColumn = 9;  // the next cell lands in column 10
  for (int c = 10; c <= MaxTableColumns; ++c) RowSpanLeft()[c] = 0;
  Cell("yz", 1, 1, AlignJustify);
  CloseTableFile();
  // Column 1, align 5, span 22 (27), row span 10 (14), "Y", "x"; then
  // column 10 (14), align 3, spans 1 and 1, "N", "yz".
  std::string expected =
      std::string("\x01\x05\x1B\x0EYx\r\n", 8) +
      std::string("\x0E\x03\x01\x01Nyz\r\n", 9);
  EXPECT_EQ(expected, ReadWhole(TableFile));
}

TEST_F(TableFileRecords, ASmallTableCreatesNoFile) {
  BeginTable();
  Cell("x");
  Cell("y");
  CloseTableFile();
  EXPECT_EQ(nullptr, TableChannel());
  EXPECT_NE(0, access(TableFile.c_str(), F_OK));
  EXPECT_EQ("1Y:x 2N:y", Records());
}

// The same cells, kept in memory or read back from the file.
class TableFileOddBytes : public TableFixture,
                          public ::testing::WithParamInterface<size_t> {};

TEST_P(TableFileOddBytes, ComeBackExactly) {
  SetTableMemoryLimit(GetParam());
  BeginTable();
  // A lone CR, a lone LF and the end-of-file mark stay; a CR LF pair can
  // only be a line break inside a cell.
  Cell(std::string("a\rb\nc\x1A") + "\r\n" + "d");
  Cell(std::string("\x1A"));
  Cell(std::string("e\r"));
  Cell(std::string("\nf"));
  EXPECT_EQ(std::string("1Y:a\rb\nc\x1A") + LB + "d 2N:\x1A 3N:e\r 4N:\nf",
            Records());
}

INSTANTIATE_TEST_SUITE_P(Table, TableFileOddBytes,
                         ::testing::Values(TableMemoryBytes, 0),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           return std::string(info.param == 0 ? "InTheFile"
                                                              : "InMemory");
                         });

TEST_F(TableFileRecords, RecordsStraddlingTheReadBlockComeBackWhole) {
  SetTableMemoryLimit(0);
  BeginTable();
  // The first record is 5 + 65530 + 2 bytes: its CR is the last byte of the
  // first 64 KiB block and its LF the first byte of the next.
  Cell(std::string(65530, 'a'));
  Cell("tail");
  CloseTableFile();
  TableReader reader;
  ASSERT_TRUE(OpenTableReader(TableFile, &reader));
  EXPECT_FALSE(reader.FromMemory);
  TableRecord record;
  ASSERT_TRUE(ReadTableRecord(&reader, &record));
  EXPECT_EQ(std::string(65530, 'a'), record.Text);
  ASSERT_TRUE(ReadTableRecord(&reader, &record));
  EXPECT_EQ("tail", record.Text);
  EXPECT_EQ(2, record.Column);
  EXPECT_FALSE(ReadTableRecord(&reader, &record));
  CloseTableReader(&reader);
}

TEST_F(TableFileRecords, ATableTooLargeToKeepInMemoryIsReadFromTheFile) {
  BeginTable();
  // Twenty cells of 60000 bytes: about 1.2 MB, more than a table may keep
  // in memory, so they come back from the file.
  for (int i = 0; i < 20; ++i) {
    Cell(std::string(59999, 'a' + i) + "!");
  }
  EXPECT_NE(nullptr, TableChannel());
  CloseTableFile();
  TableReader reader;
  ASSERT_TRUE(OpenTableReader(TableFile, &reader));
  EXPECT_FALSE(reader.FromMemory);
  TableRecord record;
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(ReadTableRecord(&reader, &record)) << i;
    EXPECT_EQ(std::string(59999, 'a' + i) + "!", record.Text) << i;
    EXPECT_EQ(i + 1, record.Column) << i;
  }
  EXPECT_FALSE(ReadTableRecord(&reader, &record));
  CloseTableReader(&reader);
}

// The limit counts the texts and a fixed record per cell: at the smallest
// limit that keeps two cells in memory they create no file; one byte less
// and the second cell spills both to the file.
TEST_F(TableFileRecords, SpillsWhenTheNextCellWouldPassTheLimit) {
  size_t fits = 0;
  for (size_t limit = 0; limit < 200 && fits == 0; ++limit) {
    SetTableMemoryLimit(limit);
    BeginTable();
    Cell("abc");
    Cell("de");
    if (TableChannel() == nullptr) fits = limit;
    CloseTableFile();
  }
  ASSERT_GT(fits, 5u);
  EXPECT_EQ("1Y:abc 2N:de", Records());

  SetTableMemoryLimit(fits - 1);
  BeginTable();
  Cell("abc");
  EXPECT_EQ(nullptr, TableChannel());  // the first cell still fits
  Cell("de");
  EXPECT_NE(nullptr, TableChannel());  // the second spills both
  EXPECT_EQ("1Y:abc 2N:de", Records());
  EXPECT_EQ(std::string("\x01\x02\x01\x01Yabc\r\n\x02\x02\x01\x01Nde\r\n", 19),
            ReadWhole(TableFile));
}

TEST_F(TableFileRecords, ShortLinesAreSkippedAndAnUnendedLastRecordIsRead) {
  std::string bytes = std::string("ab\r\n") +
                      std::string("\x02\x02\x01\x01Yok\r\n", 9) +
                      std::string("\x00\x02\x01\x01Nbad column\r\n", 17) +
                      std::string("\x03\x04\x01\x01Nlast", 9);
  int fd = open(TableFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(static_cast<ssize_t>(bytes.size()),
            write(fd, bytes.data(), bytes.size()));
  close(fd);
  EXPECT_EQ("2Y:ok 3N:last", Records());
}

// Cells kept in memory are measured as they are stored, their tabs
// expanded and their CR LF pairs made line breaks first; cells without text
// count for no column.
TEST_F(TableFileRecords, KeptCellsAreMeasuredAsTheyAreStored) {
  BeginTable();
  Cell("a\tb");           // "a", 7 blanks, "b": line 9, longest word 1
  Cell("xy\r\nlonger");   // "xy", a line break, "longer": 6 and 6
  Cell("");
  StartRow();
  Cell("wide words here");  // 15 and 5
  CloseTableFile();
  KeptTable kept;
  ASSERT_TRUE(KeptTableCells(TableFile, &kept));
  EXPECT_EQ(4u, kept.Count);
  EXPECT_EQ(4u, kept.Readable);
  const KeptMeasures& m = *kept.Measures;
  EXPECT_EQ(1, m.FirstColumn);
  EXPECT_EQ(2, m.LastColumn);
  EXPECT_EQ(15, m.LongestLine[1]);
  EXPECT_EQ(5, m.LongestWord[1]);
  EXPECT_EQ(1, m.WidestChar[1]);
  EXPECT_EQ(6, m.LongestLine[2]);
  EXPECT_EQ(6, m.LongestWord[2]);
  EXPECT_EQ(0, m.LongestLine[3]);
  EXPECT_FALSE(kept.Cells[0].TabFree);
  EXPECT_TRUE(kept.Cells[1].MayBreak);
  EXPECT_EQ(std::string("xy") + LB + "longer",
            std::string(kept.Text + kept.Cells[1].Offset, kept.Cells[1].Length));
}

TEST_F(TableFileRecords, ASpilledTableIsNotReadInPlace) {
  SetTableMemoryLimit(0);
  BeginTable();
  Cell("a");
  CloseTableFile();
  KeptTable kept;
  EXPECT_FALSE(KeptTableCells(TableFile, &kept));
}

TEST_F(TableFileRecords, SpillingEmptiesTheFileOfThePreviousTable) {
  SetTableMemoryLimit(0);
  BeginTable();
  Cell("first table");
  CloseTableFile();
  BeginTable();
  Cell("second");
  EXPECT_EQ("1Y:second", Records());
  CloseTableFile();
  EXPECT_EQ(std::string("\x01\x02\x01\x01Ysecond\r\n", 13), ReadWhole(TableFile));
}

TEST_F(TableFileRecords, ASmallTableAfterASpilledOneIsKeptInMemory) {
  SetTableMemoryLimit(0);
  BeginTable();
  Cell("first table");
  CloseTableFile();
  SetTableMemoryLimit(TableMemoryBytes);
  BeginTable();
  Cell("second");
  EXPECT_EQ(nullptr, TableChannel());
  EXPECT_EQ("1Y:second", Records());
}

// ---------------------------------------------------------------------------
// The measures of one kept cell: its text as stored, its longest line and
// longest word in columns, and whether every byte is one column.  Short
// texts of plain words are measured in the same steps that copy them; any
// other text the long way; both must agree.

struct MeasureCase {
  const char* name;
  std::string text;   // the cell's text as the line buffer holds it
  bool utf8;
  std::string stored;
  int line;
  int word;
  bool byteColumns;
};

class KeptCellMeasures : public TableFixture,
                         public ::testing::WithParamInterface<MeasureCase> {};

TEST_P(KeptCellMeasures, AreTakenAsTheCellIsCopied) {
  const MeasureCase& c = GetParam();
  Settings().Utf8 = c.utf8;
  BeginTable();
  Cell(c.text);
  KeptTable kept;
  ASSERT_TRUE(KeptTableCells(TableFile, &kept));
  ASSERT_EQ(1u, kept.Count);
  const KeptCell& cell = kept.Cells[0];
  EXPECT_EQ(c.stored, std::string(kept.Text + cell.Offset, cell.Length));
  EXPECT_EQ(c.line, kept.Measures->LongestLine[1]);
  EXPECT_EQ(c.word, kept.Measures->LongestWord[1]);
  EXPECT_EQ(1, kept.Measures->WidestChar[1]);
  EXPECT_EQ(c.byteColumns, cell.ByteColumns);
  EXPECT_TRUE(cell.TabFree);
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeptCellMeasures,
    ::testing::Values(
        MeasureCase{"OneLetter", "a", false, "a", 1, 1, true},
        MeasureCase{"ThreeWords", "a bc def", false, "a bc def", 8, 3, true},
        MeasureCase{"SixteenBytes", "abcdefgh abcdefg", false,
                    "abcdefgh abcdefg", 16, 8, true},
        MeasureCase{"SeventeenBytes", "abcdefgh abcdefgh", false,
                    "abcdefgh abcdefgh", 17, 8, true},
        MeasureCase{"LongestWordLast", "cell 1234.5.6 text12345", false,
                    "cell 1234.5.6 text12345", 23, 9, true},
        MeasureCase{"ThirtyTwoBytes", "abcdefghijklmnopqrstuvwxyz abcde",
                    false, "abcdefghijklmnopqrstuvwxyz abcde", 32, 26, true},
        MeasureCase{"BeyondThirtyTwoBytes", "abcde abcdefghijklmnopqrstuvwxyz a",
                    false, "abcde abcdefghijklmnopqrstuvwxyz a", 34, 26, true},
        MeasureCase{"BlanksInARow", "ab   c", false, "ab   c", 6, 2, true},
        // Blanks at the front stay in the text but are not measured;
        // blanks at the end are not stored.
        MeasureCase{"LeadingBlanks", "  ab cd  ", false, "  ab cd", 5, 2, true},
        MeasureCase{"LineBreak", "ab" + LB + "cdefg h", false,
                    "ab" + LB + "cdefg h", 7, 5, true},
        MeasureCase{"ControlByteIsAColumn", "a\x03" "b cd", false,
                    "a\x03" "b cd", 6, 3, true},
        // Bytes beyond ASCII are one column each by default, and one
        // column a character under /UTF8.
        MeasureCase{"AccentsAsBytes", "\xC3\xA9t\xC3\xA9 x", false,
                    "\xC3\xA9t\xC3\xA9 x", 7, 5, true},
        MeasureCase{"AccentsAsCharacters", "\xC3\xA9t\xC3\xA9 x", true,
                    "\xC3\xA9t\xC3\xA9 x", 5, 3, false},
        MeasureCase{"AsciiUnderUtf8", "plain words", true, "plain words", 11, 5,
                    true}),
    [](const ::testing::TestParamInfo<MeasureCase>& info) {
      return info.param.name;
    });

}  // namespace
