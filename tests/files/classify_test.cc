// Classification of a first block: the type codes and the notes.
#include <gtest/gtest.h>

#include <string>

#include "config/config.h"
#include "diag/clean_warnings.h"
#include "diag/console_capture.h"
#include "diag/diag.h"
#include "files/files.h"

namespace {

// Builds a block from bytes that may hold the byte 0.
std::string Bytes(const char* text, size_t length) {
  // The two-argument constructor copies exactly length bytes, so a zero byte inside the block is
  // kept. From a plain char pointer, "RIFX\0 and more" would end at the zero and give the 4-byte
  // "RIFX" instead of all 14 bytes.
  return std::string(text, length);
}

// One row of the detection table: the test's name, a first block, and the type code DetectFileType
// is expected to return for that block.
struct TypeCase {
  const char* Name;
  std::string Block;
  const char* Type;
};

// Worked boundaries from the rows: a nine-byte "<html>abc" gives WHO but a ten-byte "<html>abcd"
// gives HTM, and even the six-byte "GIF89a" gives WHO. Signatures are compared case-sensitively on
// the leading bytes before any tag search, so "BMW cars <b>fast</b>" is BMP. Otherwise a "<" makes
// HTM only if the bytes before it are printable ASCII, tab, CR, LF, zero or brace. Without any
// "<", a zero byte gives BIN and plain text gives WHO.
const TypeCase kTypeCases[] = {
    // Too short to judge.
    {"Empty", "", "WHO"},
    {"NineCharactersOfHtml", "<html>abc", "WHO"},
    {"TenCharactersOfHtml", "<html>abcd", "HTM"},
    {"ShortGifSignature", "GIF89a", "WHO"},

    // Signatures, first match wins.
    {"Gif", "GIF89a and more", "GIF"},
    {"Bitmap", "BM and more bytes", "BMP"},
    {"Wave", "RIFF and more bytes", "WAV"},
    {"Jpeg", Bytes("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01", 12), "JPG"},
    {"Midi", "MThd and more bytes", "MID"},
    {"SunAudio", ".snd and more bytes", "AU"},
    {"Zip", Bytes("PK\x03\x04 and more", 13), "ZIP"},
    {"Executable", "MZ and more bytes", "EXE"},
    {"Pdf", "%PDF-1.4 and more", "PDF"},
    {"Director", Bytes("RIFX\0 and more", 14), "DCR"},
    {"RifxWithoutZeroIsNoDirector", "RIFX and more", "WHO"},
    {"GifBeforeJfif", "GIF...JFIF...", "GIF"},
    {"TextBeginningWithBm", "BMW cars <b>fast</b>", "BMP"},
    {"TextBeginningWithPk", "PKZIP is a <b>tool</b>", "ZIP"},
    {"SignaturesAreCaseSensitive", "gif89a <html>", "HTM"},
    {"LowerCasePdfIsText", "%pdf-1.4 <html>", "HTM"},

    // Bytes before the first "<".
    {"TagFirst", "<html>\xFF\xFE\x01 body", "HTM"},
    {"TextThenTag", "Hello <b>world</b>", "HTM"},
    {"TabsAndLineEnds", "\tTab\r\n<html>", "HTM"},
    {"ZeroAllowed", Bytes("abc\0def <html>", 14), "HTM"},
    {"BraceAllowed", "}}}}} <html>", "HTM"},
    {"TildeRefused", "~tilde <html>", "WHO"},
    {"AccentRefused", "caf\xE9 is <html>", "WHO"},
    {"EscapeRefused", "\x1b" "[0m here <html>", "WHO"},
    {"VerticalTabRefused", "\x0b" "text here <html>", "WHO"},
    {"FormFeedRefused", "\x0c" "text here <html>", "WHO"},
    {"BackspaceRefused", "\x08" "text here <html>", "WHO"},
    {"DeleteRefused", "\x7f" "text here <html>", "WHO"},

    // No "<" at all.
    {"ZeroWithoutTagIsBinary", Bytes("abcdefghij\0", 11), "BIN"},
    {"PlainText", "plain text only, no tags", "WHO"},
};

class DetectTest : public testing::TestWithParam<TypeCase> {};

TEST_P(DetectTest, GivesTheTypeCode) {
  EXPECT_EQ(GetParam().Type, DetectFileType(GetParam().Block));
}

// Each row's Name becomes the suffix of its gtest name, so names must be unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, DetectTest, testing::ValuesIn(kTypeCases),
                         [](const testing::TestParamInfo<TypeCase>& info) {
                           return std::string(info.param.Name);
                         });

// Row for ClassifyInput: a first block, the ConvertAll setting, the FileKind expected afterwards,
// and the exact note text.
struct ClassCase {
  const char* Name;
  std::string Block;
  bool ConvertAll;
  int Kind;
  const char* Note;  // as FlushWarnings prints it
};

// BMP, GIF and JPG get a "Graphic file" note, and the other codes get "Binary  file", padded with
// two spaces to the same width. For these, kind and note are the same whatever ConvertAll holds.
// Only the unknown plain-text block depends on it: kind 1 and the CR/LF note with ConvertAll, kind
// 3 and the /-ALL note without. The bare "PK" block still counts as ZIP.
const ClassCase kClassCases[] = {
    {"Html", "<html><body>text", false, 2, ""},
    {"ExeSkipped", "MZ and more bytes", true, 3,
     "  Binary  file (EXE).  Skipping.\n"},
    {"AuSkipped", ".snd and more bytes", true, 3,
     "  Binary  file (AU).  Skipping.\n"},
    {"BinSkipped", Bytes("abcdefghij\0", 11), true, 3,
     "  Binary  file (BIN).  Skipping.\n"},
    {"DcrSkipped", Bytes("RIFX\0 and more", 14), true, 3,
     "  Binary  file (DCR).  Skipping.\n"},
    {"MidSkipped", "MThd and more bytes", false, 3,
     "  Binary  file (MID).  Skipping.\n"},
    {"PdfSkipped", "%PDF-1.4 and more", false, 3,
     "  Binary  file (PDF).  Skipping.\n"},
    {"WavSkipped", "RIFF and more bytes", false, 3,
     "  Binary  file (WAV).  Skipping.\n"},
    {"ZipSkipped", "PK and more bytes", false, 3,
     "  Binary  file (ZIP).  Skipping.\n"},
    {"BmpSkipped", "BM and more bytes", true, 3,
     "  Graphic file (BMP).  Skipping.\n"},
    {"GifSkipped", "GIF89a and more", true, 3,
     "  Graphic file (GIF).  Skipping.\n"},
    {"JpgSkipped", Bytes("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01", 12), false,
     3, "  Graphic file (JPG).  Skipping.\n"},
    {"UnknownWithAll", "plain text only, no tags", true, 1,
     "  Unlikely that this is an HTML file.  Fixing up CR/LF problem and "
     "that's it.\n"},
    {"UnknownWithoutAll", "plain text only, no tags", false, 3,
     "  Unknown file type.  Skipping since /-ALL in effect.\n"},
};

class ClassifyTest : public CleanWarningsTest,
                     public testing::WithParamInterface<ClassCase> {};

TEST_P(ClassifyTest, SetsTheKindAndNotes) {
  const ClassCase& c = GetParam();
  // ConvertAll is set on every row because the unknown-type rows depend on it. FileKind is reset
  // to 0, a value no row expects, so the check cannot pass on a kind left by an earlier row.
  Settings().ConvertAll = c.ConvertAll;
  FileKind() = 0;
  ClassifyInput(c.Block);
  EXPECT_EQ(c.Kind, FileKind());
  // Capture begins only after ClassifyInput, so the note must be queued and printed by
  // FlushWarnings. The Html row expects an empty note, meaning nothing is queued for it.
  ConsoleCapture capture;
  FlushWarnings();  // notes show without /WARNINGS
  EXPECT_EQ(c.Note, capture.Finish());
}

INSTANTIATE_TEST_SUITE_P(Table, ClassifyTest, testing::ValuesIn(kClassCases),
                         [](const testing::TestParamInfo<ClassCase>& info) {
                           return std::string(info.param.Name);
                         });

}  // namespace
