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
  BeginTable();
  Cell("x", 22, 10, AlignRight);
  RenderState.CurrentColumn = 9;  // the next cell lands in column 10
  for (int c = 10; c <= MaxTableColumns; ++c) RowSpanLeft[c] = 0;
  Cell("yz", 1, 1, AlignJustify);
  CloseTableFile();
  // Column 1, align 5, span 22 (27), row span 10 (14), "Y", "x"; then
  // column 10 (14), align 3, spans 1 and 1, "N", "yz".
  std::string expected =
      std::string("\x01\x05\x1B\x0EYx\r\n", 8) +
      std::string("\x0E\x03\x01\x01Nyz\r\n", 9);
  EXPECT_EQ(expected, ReadWhole(TableFile));
}

TEST_F(TableFileRecords, OddBytesInTheTextComeBackExactly) {
  BeginTable();
  // A lone CR, a lone LF and the end-of-file mark stay; a CR LF pair can
  // only be a line break inside a cell.
  Cell(std::string("a\rb\nc\x1A") + "\r\n" + "d");
  Cell(std::string("\x1A"));
  EXPECT_EQ(std::string("1Y:a\rb\nc\x1A") + LB + "d 2N:\x1A", Records());
}

TEST_F(TableFileRecords, RecordsStraddlingTheReadBlockComeBackWhole) {
  BeginTable();
  // The first record is 5 + 65530 + 2 bytes: its CR is the last byte of the
  // first 64 KiB block and its LF the first byte of the next.
  Cell(std::string(65530, 'a'));
  Cell("tail");
  CloseTableFile();
  TableReader reader;
  ASSERT_TRUE(OpenTableReader(TableFile, &reader));
  EXPECT_TRUE(reader.FromMemory);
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
  // Twenty cells of 20000 bytes: about 400 KB of records, more than the
  // copy kept in memory may hold, so they come back from the file.
  for (int i = 0; i < 20; ++i) {
    Cell(std::string(19999, 'a' + i) + "!");
  }
  CloseTableFile();
  TableReader reader;
  ASSERT_TRUE(OpenTableReader(TableFile, &reader));
  EXPECT_FALSE(reader.FromMemory);
  TableRecord record;
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(ReadTableRecord(&reader, &record)) << i;
    EXPECT_EQ(std::string(19999, 'a' + i) + "!", record.Text) << i;
    EXPECT_EQ(i + 1, record.Column) << i;
  }
  EXPECT_FALSE(ReadTableRecord(&reader, &record));
  CloseTableReader(&reader);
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

TEST_F(TableFileRecords, CreatingEmptiesTheFileOfThePreviousTable) {
  BeginTable();
  Cell("first table");
  CloseTableFile();
  BeginTable();
  Cell("second");
  EXPECT_EQ("1Y:second", Records());
}

}  // namespace
