// Tests of the text measure: byte columns by default, display columns under
// /UTF8 (combining marks 0, East Asian wide 2, controls and stray bytes 1),
// cuts that never split a character, program texts read as code page 437.
#include <gtest/gtest.h>

#include <utf8proc.h>

#include <string>
#include <vector>

#include "config/config.h"
#include "render/render.h"
#include "utf8_samples.h"

namespace {

using utf8_samples::kEAcute;
using utf8_samples::kMark;
using utf8_samples::kZhong;
using utf8_samples::kFullA;
using utf8_samples::kZeroSpace;
using utf8_samples::kGrin;
using utf8_samples::kNbsp;
using utf8_samples::kC1;

// Settings are reset before and after every test, so a Settings().Utf8 switched on inside a test
// cannot reach the next one.
class TextMeasureTest : public ::testing::Test {
 protected:
  void SetUp() override { SetDefaultSettings(); }
  void TearDown() override { SetDefaultSettings(); }
};

// ---------------------------------------------------------------------------
// Columns of a text.

struct ColumnsCase {
  const char* name;
  std::string text;
  size_t bytesMode;  // columns without /UTF8 (the byte count)
  size_t utf8Mode;   // columns under /UTF8
};

class TextColumnsTable : public TextMeasureTest,
                         public ::testing::WithParamInterface<ColumnsCase> {};

// The first expectation runs with Utf8 off, as SetUp left it, so both modes are checked on the
// same text.
TEST_P(TextColumnsTable, CountsBytesByDefaultAndDisplayColumnsUnderUtf8) {
  const ColumnsCase& c = GetParam();
  EXPECT_EQ(c.bytesMode, TextColumns(c.text));
  Settings().Utf8 = true;
  EXPECT_EQ(c.utf8Mode, TextColumns(c.text));
}

// Under /UTF8, bytes that form no valid character take one column each: stray continuation bytes,
// cut-short, overlong, surrogate and too-large sequences, and a lone Latin-1 byte. The last case
// checks the ASCII runs on both sides of a wide character: 9 + 2 + 9 = 20 columns from 21 bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextColumnsTable,
    ::testing::Values(
        ColumnsCase{"Empty", "", 0, 0},
        ColumnsCase{"Ascii", "abc def", 7, 7},
        ColumnsCase{"LongAsciiRun", std::string(37, 'x'), 37, 37},
        ColumnsCase{"AccentedLetter", "caf" + kEAcute, 5, 4},
        ColumnsCase{"CombiningMarkTakesNothing", "e" + kMark, 3, 1},
        ColumnsCase{"WideCharacter", kZhong + kZhong, 6, 4},
        ColumnsCase{"FullwidthLetter", kFullA, 3, 2},
        ColumnsCase{"ZeroWidthSpace", "a" + kZeroSpace + "b", 5, 2},
        ColumnsCase{"FourByteWide", kGrin, 4, 2},
        ColumnsCase{"NoBreakSpaceIsOneColumn", kNbsp, 2, 1},
        ColumnsCase{"ControlBytesCountOne", "\x01\x02\t", 3, 3},
        ColumnsCase{"C1ControlCountsOne", kC1, 2, 1},
        ColumnsCase{"StrayContinuationByte", "a\x80z", 3, 3},
        ColumnsCase{"CutShortSequence", "\xE4\xB8" "a", 3, 3},
        ColumnsCase{"OverlongSequence", "\xC0\xAF", 2, 2},
        ColumnsCase{"Surrogate", "\xED\xA0\x80", 3, 3},
        ColumnsCase{"BeyondLastCodePoint", "\xF4\x90\x80\x80", 4, 4},
        ColumnsCase{"LoneLatin1Byte", "caf\xE9", 4, 4},
        ColumnsCase{"AsciiAfterWideInLongText",
                    std::string(9, 'a') + kZhong + std::string(9, 'b'), 21, 20}),
    [](const ::testing::TestParamInfo<ColumnsCase>& info) {
      return std::string(info.param.name);
    });

// The line builder decides most lines on their byte count alone, which is
// sound only while no character takes more columns than it has bytes.
TEST_F(TextMeasureTest, NoCodePointTakesMoreColumnsThanBytes) {
  // Every code point except the surrogate range, which holds no characters, is encoded on its own
  // and measured. ASSERT stops at the first failure instead of reporting up to a million of them.
  Settings().Utf8 = true;
  for (utf8proc_int32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    if (cp >= 0xD800 && cp < 0xE000) continue;
    utf8proc_uint8_t bytes[4];
    // utf8proc_encode_char writes one to four bytes and returns how many it wrote.
    utf8proc_ssize_t length = utf8proc_encode_char(cp, bytes);
    std::string text(reinterpret_cast<const char*>(bytes),
                     static_cast<size_t>(length));
    ASSERT_LE(TextColumns(text), text.size()) << "U+" << std::hex << cp;
  }
}

// ---------------------------------------------------------------------------
// Cuts.

struct FitCase {
  const char* name;
  std::string text;
  size_t columns;
  size_t bytes;  // bytes that fit under /UTF8
  size_t used;   // columns they take
};

class FitColumnsTable : public TextMeasureTest,
                        public ::testing::WithParamInterface<FitCase> {};

TEST_P(FitColumnsTable, NeverSplitsACharacter) {
  const FitCase& c = GetParam();
  Settings().Utf8 = true;
  // Starts at a value no case expects, so a FitColumns that leaves used unwritten fails.
  size_t used = 99;
  EXPECT_EQ(c.bytes, FitColumns(c.text, c.columns, &used));
  EXPECT_EQ(c.used, used);
}

// "a"+kZhong+"b" with 2 columns: a takes 1, and the wide character would reach 3, so 1 byte fits.
// Zero-column code points directly after the last fitting character are taken too: "ab"+kMark+"c"
// with 2 columns gives 2 + 2 = 4 bytes, and two 3-byte zero-width spaces after "a" give 1 + 6 = 7.
// A wide character wider than the limit leaves 0 bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, FitColumnsTable,
    ::testing::Values(
        FitCase{"AllFits", "abc", 5, 3, 3},
        FitCase{"ExactFit", "abc", 3, 3, 3},
        FitCase{"AsciiCut", "abcdef", 4, 4, 4},
        FitCase{"WideCrossingTheLimitStaysOut", "a" + kZhong + "b", 2, 1, 1},
        FitCase{"WideEndingAtTheLimit", "a" + kZhong + "b", 3, 4, 3},
        FitCase{"CombiningMarkStaysWithItsBase", "ab" + kMark + "c", 2, 4, 2},
        FitCase{"ZeroWidthAfterTheLastCharacterIsTaken",
                "a" + kZeroSpace + kZeroSpace + "b", 1, 7, 1},
        FitCase{"OnlyCombiningMarksFitInNothing", kMark + kMark, 0, 4, 0},
        FitCase{"WideWiderThanTheLimit", kZhong, 1, 0, 0},
        FitCase{"StrayBytesOneColumnEach", "\xFF\xFE\xFD", 2, 2, 2},
        FitCase{"CutShortSequenceAtTheEnd", "ab\xE4\xB8", 3, 3, 3}),
    [](const ::testing::TestParamInfo<FitCase>& info) {
      return std::string(info.param.name);
    });

// Without /UTF8 a cut falls on any byte, even inside a character: 2 of kZhong's 3 bytes fit in 2
// columns.
TEST_F(TextMeasureTest, FitCountsBytesByDefault) {
  size_t used = 0;
  EXPECT_EQ(2u, FitColumns(kZhong, 2, &used));
  EXPECT_EQ(2u, used);
  EXPECT_EQ(3u, FitColumns("abc", 10, &used));
  EXPECT_EQ(3u, used);
}

struct BoundaryCase {
  const char* name;
  std::string text;
  size_t end;
  size_t previousStart;  // under /UTF8
  size_t firstLength;    // FirstCharLength under /UTF8
};

class CharBoundaryTable : public TextMeasureTest,
                          public ::testing::WithParamInterface<BoundaryCase> {};

TEST_P(CharBoundaryTable, FindsWholeCharacters) {
  const BoundaryCase& c = GetParam();
  Settings().Utf8 = true;
  // Marks belong to the character before them, so with two marks after "e" the character ending at
  // byte 6 starts at 1. FirstCharLength likewise covers the marks after the first character. A
  // stray byte after a complete character is a character of its own.
  EXPECT_EQ(c.previousStart, PreviousCharStart(c.text, c.end));
  EXPECT_EQ(c.firstLength, FirstCharLength(c.text));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CharBoundaryTable,
    ::testing::Values(
        BoundaryCase{"Ascii", "abc", 3, 2, 1},
        BoundaryCase{"TwoByteCharacter", "a" + kEAcute, 3, 1, 1},
        BoundaryCase{"WideCharacter", kZhong + "a", 3, 0, 3},
        BoundaryCase{"BaseWithTwoMarks", "ae" + kMark + kMark, 6, 1, 1},
        BoundaryCase{"MarksOnTheFirstCharacter", "e" + kMark + "x", 3, 0, 3},
        BoundaryCase{"MarksWithoutBase", kMark + kMark, 4, 0, 4},
        BoundaryCase{"StrayContinuationByte", "a\x80", 2, 1, 1},
        BoundaryCase{"CompleteCharacterThenStrayByte", kZhong + "\xAD", 4, 3, 3},
        BoundaryCase{"CutShortSequence", "\xE4\xB8", 2, 1, 1},
        BoundaryCase{"FourByteCharacter", "x" + kGrin, 5, 1, 1}),
    [](const ::testing::TestParamInfo<BoundaryCase>& info) {
      return std::string(info.param.name);
    });

// Without /UTF8 every byte is its own character.
TEST_F(TextMeasureTest, BoundariesAreBytesByDefault) {
  EXPECT_EQ(2u, PreviousCharStart(kZhong, 3));
  EXPECT_EQ(1u, FirstCharLength(kZhong));
}

// ---------------------------------------------------------------------------
// Padding, growing texts, no-break spaces.

struct OverlayCase {
  const char* name;
  std::string line;
  size_t column;
  size_t width;
  std::string piece;
  std::string result;
  bool utf8;
};

class OverlayTable : public TextMeasureTest,
                     public ::testing::WithParamInterface<OverlayCase> {};

TEST_P(OverlayTable, PutsThePieceOverItsColumns) {
  const OverlayCase& c = GetParam();
  Settings().Utf8 = c.utf8;
  // The parameter is const, so the overlay works on a copy.
  std::string line = c.line;
  OverlayColumns(&line, c.column, c.width, c.piece);
  EXPECT_EQ(c.result, line);
}

const std::string kBar = "\xE2\x94\x82";  // │

// Width is in columns: the piece is padded with blanks to it or cut at it, a wide character that
// would cross it is left out with a blank in its place, and nothing is written past the end of the
// line. A start column beyond the end changes nothing. Because the bars are measured as one column
// each, they stay in place.
INSTANTIATE_TEST_SUITE_P(
    Cases, OverlayTable,
    ::testing::Values(
        OverlayCase{"BytesPaddedWithBlanks", "|....|", 1, 4, "ab", "|ab  |", false},
        OverlayCase{"BytesCutToTheWidth", "|....|", 1, 4, "abcdef", "|abcd|", false},
        OverlayCase{"BytesNeverPastTheEnd", "|..", 1, 4, "abcd", "|ab", false},
        OverlayCase{"BoxLineKeepsItsBars", kBar + "    " + kBar, 1, 4, kZhong,
                    kBar + kZhong + "  " + kBar, true},
        OverlayCase{"WideCharacterNotSplitAtTheWidth", kBar + "   " + kBar, 1, 3,
                    kZhong + kZhong, kBar + kZhong + " " + kBar, true},
        OverlayCase{"MarksGoWithTheirBase", "[..]", 1, 2, "e" + kMark + "x",
                    "[e" + kMark + "x]", true},
        OverlayCase{"Utf8NeverPastTheEnd", kBar + "..", 1, 4, kEAcute + "bcd",
                    kBar + kEAcute + "b", true},
        OverlayCase{"ColumnBeyondTheEndChangesNothing", "ab", 5, 2, "x", "ab", true}),
    [](const ::testing::TestParamInfo<OverlayCase>& info) {
      return std::string(info.param.name);
    });

// Pieces written from left to right with one mark for the line come out as
// when each measures the line from its start: wide characters, marks, a
// wide character that straddles a piece's first column, pieces cut short
// and a piece that goes back before the mark.
TEST_F(TextMeasureTest, OverlaysAlongAMarkMatchThoseFromTheStart) {
  Settings().Utf8 = true;
  struct Place {
    size_t column;
    size_t width;
    std::string piece;
  };
  const std::string line = kBar + "ab" + kZhong + "c" + kMark + "d" + kBar +
                           "      " + kZhong + kZhong + kBar + "xyz";
  const std::vector<std::vector<Place>> runs = {
      {{1, 2, kZhong}, {4, 3, "p" + kMark + "q"}, {8, 6, kZhong + "r"}},
      {{0, 1, kBar}, {3, 2, "x"}, {5, 9, kGrin + kGrin + kGrin}, {16, 2, "s"}},
      {{2, 4, "tuvwxyz"}, {6, 1, kZhong}, {7, 12, ""}, {19, 3, "end"}},
      {{5, 2, "late"}, {1, 2, "back"}, {9, 3, kEAcute + kEAcute}},
  };
  for (const auto& run : runs) {
    std::string fromStart = line;
    std::string alongMark = line;
    // A fresh mark for each run. Within a run it carries the position reached by the last overlay,
    // so the next one need not measure from the start. Run four goes back to column 1 after column
    // 5 to check a piece that starts before the mark.
    ColumnMark mark;
    for (const Place& p : run) {
      OverlayColumns(&fromStart, p.column, p.width, p.piece);
      OverlayColumns(&alongMark, p.column, p.width, p.piece, &mark);
      // Compared after every piece, not only at the end of the run, so the first diverging piece
      // is named.
      EXPECT_EQ(fromStart, alongMark) << "piece at column " << p.column;
    }
  }
  // One run written out by hand.  "│ab中c◌́d│" with 中 over columns 1-2
  // is "│中中c◌́d│"; a piece for columns 4-6 begins where the second 中
  // does, at column 3, and covers 中, c and the mark: "p◌́q" and a blank.
  std::string shown = kBar + "ab" + kZhong + "c" + kMark + "d" + kBar;
  ColumnMark mark;
  OverlayColumns(&shown, 1, 2, kZhong, &mark);
  EXPECT_EQ(kBar + kZhong + kZhong + "c" + kMark + "d" + kBar, shown);
  OverlayColumns(&shown, 4, 3, "p" + kMark + "q", &mark);
  EXPECT_EQ(kBar + kZhong + "p" + kMark + "q d" + kBar, shown);
}

TEST_F(TextMeasureTest, GrowingTextMeasuresOnlyWhatWasAppended) {
  Settings().Utf8 = true;
  ColumnMark mark;
  std::string text = "ab" + kZhong;
  // 1 + 1 + 2 = 4. After the mark and "c" are appended it is 4 + 0 + 1 = 5.
  EXPECT_EQ(4u, GrowingTextColumns(text, &mark));
  text += kMark + "c";
  EXPECT_EQ(5u, GrowingTextColumns(text, &mark));
  // A character cut in two by the end of the text is measured whole once
  // its last byte arrives.
  text += "\xE4\xB8";
  // The two bytes cut short by the end count one column each, 5 + 2 = 7. The third byte completes
  // them into one 2-column character, still 7.
  EXPECT_EQ(7u, GrowingTextColumns(text, &mark));
  text += "\xAD";
  EXPECT_EQ(7u, GrowingTextColumns(text, &mark));
  EXPECT_EQ(TextColumns(text), GrowingTextColumns(text, &mark));
  // A mark beyond a shorter text is forgotten.
  EXPECT_EQ(1u, GrowingTextColumns("x", &mark));
}

TEST_F(TextMeasureTest, GrowingTextIsItsSizeByDefault) {
  ColumnMark mark;
  // Without /UTF8 this is the byte count: 2 + 3 = 5.
  EXPECT_EQ(5u, GrowingTextColumns("ab" + kZhong, &mark));
}

TEST_F(TextMeasureTest, NoBreakSpacesBecomeBlanksOnlyUnderUtf8) {
  std::string text = "a" + kNbsp + kNbsp + "b" + kNbsp;
  // Without /UTF8, no-break spaces are neither found nor replaced. Under /UTF8 each two-byte one
  // becomes a single blank.
  EXPECT_FALSE(HoldsNoBreakSpace(text));
  BlankNoBreakSpaces(&text);
  EXPECT_EQ("a" + kNbsp + kNbsp + "b" + kNbsp, text);
  Settings().Utf8 = true;
  EXPECT_TRUE(HoldsNoBreakSpace(text));
  BlankNoBreakSpaces(&text);
  EXPECT_EQ("a  b ", text);
  EXPECT_FALSE(HoldsNoBreakSpace(text));
  // The lead byte alone, or another character that begins with it, stays.
  text = "\xC2\xA9\xC2";
  BlankNoBreakSpaces(&text);
  EXPECT_EQ("\xC2\xA9\xC2", text);
}

// ---------------------------------------------------------------------------
// Program texts.

struct ProgramTextCase {
  const char* name;
  std::string text;
  std::string utf8Mode;
};

class ProgramTextTable : public TextMeasureTest,
                         public ::testing::WithParamInterface<ProgramTextCase> {};

// Without /UTF8 the text comes back unchanged. Under /UTF8, text that is already valid UTF-8 stays
// as it is, and otherwise bytes of 128 and up are read as code page 437.
TEST_P(ProgramTextTable, ReadsCodePage437UnlessValidUtf8) {
  const ProgramTextCase& c = GetParam();
  EXPECT_EQ(c.text, ProgramText(c.text));
  Settings().Utf8 = true;
  EXPECT_EQ(c.utf8Mode, ProgramText(c.text));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramTextTable,
    ::testing::Values(
        ProgramTextCase{"Ascii", "(link)", "(link)"},
        ProgramTextCase{"ValidUtf8StaysAsItIs", kEAcute + kZhong, kEAcute + kZhong},
        ProgramTextCase{"SingleLine", "\xC4", "\xE2\x94\x80"},            // ─
        ProgramTextCase{"SingleVertical", "\xB3", "\xE2\x94\x82"},        // │
        ProgramTextCase{"DoubleCorner", "\xC9", "\xE2\x95\x94"},          // ╔
        ProgramTextCase{"DoubleCross", "\xCE", "\xE2\x95\xAC"},           // ╬
        ProgramTextCase{"MixedTee", "\xD1", "\xE2\x95\xA4"},              // ╤
        ProgramTextCase{"AccentedLetter", "caf\x82", "caf\xC3\xA9"},      // é
        ProgramTextCase{"LastByteIsNoBreakSpace", "\xFF", kNbsp},
        ProgramTextCase{"MixedWithAscii", "<\xAE\xAF>", "<\xC2\xAB\xC2\xBB>"}),
    [](const ::testing::TestParamInfo<ProgramTextCase>& info) {
      return std::string(info.param.name);
    });

// Every byte from 128 to 255 gives one valid character of one column.
TEST_F(TextMeasureTest, EveryHighByteBecomesOneCharacter) {
  // Checks each high byte: it must convert to exactly one character (FirstCharLength covers the
  // whole result) of one column, and the result must be valid UTF-8, so a second ProgramText
  // leaves it unchanged.
  Settings().Utf8 = true;
  for (int byte = 128; byte < 256; ++byte) {
    std::string converted = ProgramText(std::string(1, static_cast<char>(byte)));
    EXPECT_EQ(1u, TextColumns(converted)) << byte;
    EXPECT_EQ(converted.size(), FirstCharLength(converted)) << byte;
    EXPECT_EQ(converted, ProgramText(converted)) << byte;
  }
}

}  // namespace
