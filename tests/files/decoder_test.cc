// Input decoding under /UTF8: invalid UTF-8 of every kind, characters cut by
// block boundaries and by the end of the input, byte-order marks, UTF-16,
// and the charsets that meta tags name.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/files.h"

namespace {

using namespace std::string_literals;

const std::string kEuro = "\xE2\x82\xAC";          // U+20AC, windows-1252 80
const std::string kFffd = "\xEF\xBF\xBD";          // U+FFFD
const std::string kEAcute = "\xC3\xA9";            // U+00E9, windows-1252 E9
const std::string kGrin = "\xF0\x9F\x98\x80";      // U+1F600
const std::string kLeftQuote = "\xE2\x80\x9C";     // U+201C, windows-1252 93
const std::string kRightQuote = "\xE2\x80\x9D";    // U+201D, windows-1252 94

// Decodes bytes as the reader does: cut into blocks of the given sizes (the
// rest is the last block), the first block choosing the charset.  The
// charset chosen is folded in front: "utf8|text".
std::string Decode(const std::string& bytes,
                   const std::vector<size_t>& blocks = {}) {
  // Each listed size takes the next bytes. The rest always forms one more piece, which is empty
  // when the cuts use up every byte, so the decoder always gets a final call flagged as last.
  // Example: "a\xE2\x82" with {2} gives the pieces "a\xE2" and "\x82".
  std::vector<std::string> pieces;
  size_t at = 0;
  for (size_t size : blocks) {
    pieces.push_back(bytes.substr(at, size));
    at += size;
  }
  pieces.push_back(at < bytes.size() ? bytes.substr(at) : "");
  InputDecoder decoder;
  // The charset is chosen from the first piece alone, before any block is decoded. A byte-order
  // mark or meta tag that a cut leaves outside the first piece is therefore not used.
  StartInputDecoder(pieces[0].data(), pieces[0].size(), &decoder);
  // Indexed by the numeric value of decoder.Charset, so this list must stay in the same order as
  // that enum.
  static const char* const kNames[] = {"utf8", "utf16le", "utf16be", "cp1252",
                                       "system"};
  const std::string charset = kNames[static_cast<int>(decoder.Charset)];
  std::string out;
  // Only the call with the last flag set settles bytes still held at the end. Earlier calls carry
  // a sequence cut by the edge into the next piece.
  for (size_t i = 0; i < pieces.size(); ++i) {
    DecodeInputBlock(pieces[i].data(), pieces[i].size(),
                     i + 1 == pieces.size(), &decoder, &out);
  }
  EndInputDecoder(&decoder);
  return charset + "|" + out;
}

struct DecodeCase {
  const char* Name;
  std::string Bytes;
  std::vector<size_t> Blocks;  // sizes of the blocks before the last one
  std::string Expected;
};

// Appends a zero high byte after each character, so the result is right only for ASCII text: "<p>"
// becomes six bytes.
std::string Utf16Le(const std::string& ascii) {
  std::string out;
  for (char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

// Bytes that do not form a valid sequence are read one at a time as windows-1252. So "\x80" alone
// gives kEuro, and in AboveLastCodePoint the lead byte becomes a Latin letter, 0x90 (undefined)
// gives kFffd, and each 0x80 gives kEuro. A sequence left unfinished at the end of the input is
// read the same way. One cut by a block edge is joined again, so CutByBlockJoined yields kEuro.
const DecodeCase kDecodeCases[] = {
    // Valid UTF-8 passes unchanged.
    {"Ascii", "<p>plain", {}, "utf8|<p>plain"},
    {"TwoThreeFourBytes", "a" + kEAcute + kEuro + kGrin, {},
     "utf8|a" + kEAcute + kEuro + kGrin},
    {"LargestCodePoint", "\xF4\x8F\xBF\xBF", {}, "utf8|\xF4\x8F\xBF\xBF"},
    {"NulByteKept", "a\0b"s, {}, "utf8|a\0b"s},

    // Bytes outside a valid sequence are windows-1252 characters.
    {"LatinOneWord", "caf\xE9 \xE9t\xE9", {},
     "utf8|caf" + kEAcute + " " + kEAcute + "t" + kEAcute},
    {"SmartQuotes", "\x93x\x94", {}, "utf8|" + kLeftQuote + "x" + kRightQuote},
    {"LoneContinuation", "\x80", {}, "utf8|" + kEuro},
    {"OverlongTwoBytes", "\xC0\x80", {}, "utf8|\xC3\x80" + kEuro},
    {"OverlongC1", "\xC1\xBF", {}, "utf8|\xC3\x81\xC2\xBF"},
    {"OverlongThreeBytes", "\xE0\x80\xAF", {},
     "utf8|\xC3\xA0" + kEuro + "\xC2\xAF"},
    {"OverlongFourBytes", "\xF0\x8F\xBF\xBF", {},
     "utf8|\xC3\xB0" + kFffd + "\xC2\xBF\xC2\xBF"},
    {"Surrogate", "\xED\xA0\x80", {}, "utf8|\xC3\xAD\xC2\xA0" + kEuro},
    {"AboveLastCodePoint", "\xF4\x90\x80\x80", {},
     "utf8|\xC3\xB4" + kFffd + kEuro + kEuro},
    {"BytesAboveF4", "\xF5\xF8\xFF", {}, "utf8|\xC3\xB5\xC3\xB8\xC3\xBF"},
    {"LeadFollowedByAscii", "\xC3(", {}, "utf8|\xC3\x83("},
    {"FiveUndefinedBytes", "\x81\x8D\x8F\x90\x9D", {},
     "utf8|" + kFffd + kFffd + kFffd + kFffd + kFffd},

    // Sequences cut short.
    {"CutAtEndOfFile", "ab\xE2\x82", {}, "utf8|ab\xC3\xA2\xE2\x80\x9A"},
    {"FourByteCutAtEndOfFile", "\xF0\x9F\x98", {},
     "utf8|\xC3\xB0\xC5\xB8\xCB\x9C"},
    {"CutByBlockJoined", "a\xE2\x82\xAC" "b", {2}, "utf8|a" + kEuro + "b"},
    {"CutTwiceByBlocks", kGrin, {1, 1, 1}, "utf8|" + kGrin},
    {"CutByBlockThenInvalid", "a\xE2" "b", {2}, "utf8|a\xC3\xA2" "b"},
    {"CutByBlockAndEndOfFile", "a\xE2\x82", {2}, "utf8|a\xC3\xA2\xE2\x80\x9A"},
    {"EmptyBlocksBetween", "\xC3\xA9", {1, 0, 0}, "utf8|" + kEAcute},

    // Byte-order marks.
    {"Utf8MarkDropped", "\xEF\xBB\xBF<p>", {}, "utf8|<p>"},
    {"Utf8MarkOnly", "\xEF\xBB\xBF", {}, "utf8|"},
    {"Utf8MarkCutShort", "\xEF\xBB", {}, "utf8|\xC3\xAF\xC2\xBB"},
    {"Utf8MarkWinsOverMeta", "\xEF\xBB\xBF<meta charset=koi8-r>\xC3\xA9", {},
     "utf8|<meta charset=koi8-r>" + kEAcute},
    {"SecondMarkKept", "\xEF\xBB\xBF\xEF\xBB\xBF", {}, "utf8|\xEF\xBB\xBF"},

    // UTF-16.
    {"Utf16LittleEndian", "\xFF\xFE" + Utf16Le("<p>") + "\xE9\x00"s, {},
     "utf16le|<p>" + kEAcute},
    {"Utf16BigEndian", "\xFE\xFF\x00<\x00p\x20\xAC"s, {},
     "utf16be|<p" + kEuro},
    {"Utf16SurrogatePair", "\xFF\xFE\x3D\xD8\x00\xDE"s, {}, "utf16le|" + kGrin},
    {"Utf16PairCutByBlocks", "\xFF\xFE\x3D\xD8\x00\xDE"s, {3, 2},
     "utf16le|" + kGrin},
    {"Utf16UnitCutByBlock", "\xFF\xFE" "A\x00" "B\x00"s, {5}, "utf16le|AB"},
    {"Utf16OddByteCount", "\xFF\xFE" "A\x00" "B"s, {}, "utf16le|A" + kFffd},
    {"Utf16MarkOnly", "\xFF\xFE", {}, "utf16le|"},
    {"Utf16HighSurrogateAtEnd", "\xFF\xFE" "A\x00\x3D\xD8"s, {},
     "utf16le|A" + kFffd},
    {"Utf16HighSurrogateAndOddByte", "\xFF\xFE\x3D\xD8" "A", {},
     "utf16le|" + kFffd + kFffd},
    {"Utf16HighThenNoLow", "\xFF\xFE\x3D\xD8" "A\x00"s, {},
     "utf16le|" + kFffd + "A"},
    {"Utf16LoneLowSurrogate", "\xFF\xFE\x00\xDE" "A\x00"s, {},
     "utf16le|" + kFffd + "A"},
    {"Utf16NulKept", "\xFE\xFF\x00\x00"s, {}, "utf16be|\0"s},

    // Charsets named by meta tags.
    {"MetaWindows1252", "<meta charset=windows-1252>\x80\x93\xC3\xA9", {},
     "cp1252|<meta charset=windows-1252>" + kEuro + kLeftQuote +
         "\xC3\x83\xC2\xA9"},
    {"MetaLatin1ReadAsWindows1252", "<META CHARSET=\"ISO-8859-1\">\x80", {},
     "cp1252|<META CHARSET=\"ISO-8859-1\">" + kEuro},
    {"MetaLatinDash1", "<meta charset='Latin-1'>\x9D", {},
     "cp1252|<meta charset='Latin-1'>" + kFffd},
    {"MetaUsAscii", "<meta charset=us-ascii>\xE9", {},
     "cp1252|<meta charset=us-ascii>" + kEAcute},
    {"MetaHttpEquiv",
     "<meta http-equiv=\"Content-Type\" content=\"text/html; "
     "charset=windows-1252\">\xE9",
     {},
     "cp1252|<meta http-equiv=\"Content-Type\" content=\"text/html; "
     "charset=windows-1252\">" +
         kEAcute},
    {"MetaSystemCharset", "<meta charset=KOI8-R>\xC1", {},
     "system|<meta charset=KOI8-R>\xD0\xB0"},
    {"MetaSystemCharsetInvalidByte", "<meta charset=ISO-8859-6>\xA1" "a", {},
     "system|<meta charset=ISO-8859-6>" + kFffd + "a"},
    {"MetaSystemCharsetCutAtEnd", "<meta charset=EUC-JP>ab\xA4", {},
     "system|<meta charset=EUC-JP>ab" + kFffd},
    {"MetaSystemCharsetCutByBlock", "<meta charset=EUC-JP>\xA4\xA2", {22},
     "system|<meta charset=EUC-JP>\xE3\x81\x82"},
    {"MetaUtf8", "<meta charset=utf-8>\xE9", {},
     "utf8|<meta charset=utf-8>" + kEAcute},
    {"MetaUnknownIgnored", "<meta charset=no-such-set>\xE9", {},
     "utf8|<meta charset=no-such-set>" + kEAcute},
    {"MetaUnknownThenKnown",
     "<meta charset=no-such-set><meta charset=windows-1252>\x80", {},
     "cp1252|<meta charset=no-such-set><meta charset=windows-1252>" + kEuro},
    {"MetaPathNameIgnored", "<meta charset=../../x>\x80", {},
     "utf8|<meta charset=../../x>" + kEuro},
    {"MetaConverterSuffixIgnored", "<meta charset=KOI8-R//IGNORE>\xC1", {},
     "utf8|<meta charset=KOI8-R//IGNORE>\xC3\x81"},
    {"MetaLongNameIgnored", "<meta charset=" + std::string(300, 'a') + ">\x80",
     {}, "utf8|<meta charset=" + std::string(300, 'a') + ">" + kEuro},
    {"MetaUtf16ReadsNoAscii", "<meta charset=utf-16>\xC3\xA9", {},
     "utf8|<meta charset=utf-16>" + kEAcute},
    {"MetaEbcdicReadsNoAscii", "<meta charset=IBM037>\xC3\xA9", {},
     "utf8|<meta charset=IBM037>" + kEAcute},
    // Never UTF-7, under any of its names: "+AGE-" stays as written.
    {"MetaUtf7Ignored", "<meta charset=utf-7>+AGE-\xE9", {},
     "utf8|<meta charset=utf-7>+AGE-" + kEAcute},
    {"MetaUtf7AliasIgnored", "<meta charset=UNICODE-1-1-UTF-7>+AGE-", {},
     "utf8|<meta charset=UNICODE-1-1-UTF-7>+AGE-"},
    {"MetaUtf7PlainNameIgnored", "<meta charset=utf7>+AGE-", {},
     "utf8|<meta charset=utf7>+AGE-"},
    // Names are compared by their letters and digits, as the converter
    // library reads them: "utf-+8" is the program's own UTF-8 decoding.
    {"MetaPunctuatedUtf8", "<meta charset=utf-+8>\xED\xA0\x80", {},
     "utf8|<meta charset=utf-+8>\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
    {"MetaPunctuatedLatin1", "<meta charset=latin_1>\x80", {},
     "cp1252|<meta charset=latin_1>" + kEuro},
    {"MetaUtf7PunctuatedIgnored", "<meta charset=utf-+7>+AGE-", {},
     "utf8|<meta charset=utf-+7>+AGE-"},
    {"MetaAfter1024Ignored", std::string(1024, ' ') + "<meta charset=koi8-r>",
     {}, "utf8|" + std::string(1024, ' ') + "<meta charset=koi8-r>"},
    {"MetaInCommentIgnored", "<!-- <meta charset=koi8-r> -->\xC1", {},
     "utf8|<!-- <meta charset=koi8-r> -->\xC3\x81"},
};

// The rows expect the following. Only the first UTF-8 mark is dropped, and it wins over a meta
// tag. A cut-short mark is read as two windows-1252 letters. In UTF-16, an odd last byte, a high
// surrogate at the end or before a non-surrogate, and a lone low surrogate each give one kFffd. A
// UTF-16 NUL is kept.
class DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

// Meta names map as follows: windows-1252, ISO-8859-1, Latin-1, latin_1 and us-ascii give cp1252,
// and other known names give system. Names are ignored if they are unknown, contain a path or "//"
// suffix, are 300 letters long, do not keep ASCII (utf-16, IBM037), name UTF-7 in any spelling, or
// lie past 1024 bytes or in a comment. In that case decoding stays utf8. An ignored tag does not
// hide a later usable one.
TEST_P(DecodeTest, Decodes) {
  EXPECT_EQ(GetParam().Expected, Decode(GetParam().Bytes, GetParam().Blocks));
}

INSTANTIATE_TEST_SUITE_P(Inputs, DecodeTest, ::testing::ValuesIn(kDecodeCases),
                         [](const auto& info) {
                           return std::string(info.param.Name);
                         });

// A cut at any place after the first block's mark or meta tag (the
// reader's first block holds both) gives the same text as no cut at all.
TEST(DecodeBlockBoundaryTest, EveryCutGivesTheSameText) {
  // FirstCut keeps the mark or tag whole in the first block: 2 covers the two mark bytes, and 21
  // is the length of "<meta charset=koi8-r>" and of "<meta charset=EUC-JP>". The second call adds
  // a one-byte block right after the cut. Since cut is below the size, the final piece is at worst
  // empty.
  const struct {
    std::string Bytes;
    size_t FirstCut;
  } inputs[] = {
      {"a" + kEAcute + kEuro + kGrin + "\xE9\xED\xA0\x80\xF0\x9F" "b", 1},
      {"\xFF\xFE\x3D\xD8\x00\xDE" "A\x00\x3D\xD8" "B\x00\x00\xDE"s, 2},
      {"<meta charset=koi8-r>\xC1\xC2", 21},
      {"<meta charset=EUC-JP>\xA4\xA2x\xA4", 21},
  };
  for (const auto& input : inputs) {
    const std::string whole = Decode(input.Bytes);
    for (size_t cut = input.FirstCut; cut < input.Bytes.size(); ++cut) {
      EXPECT_EQ(whole, Decode(input.Bytes, {cut})) << "cut at " << cut;
      EXPECT_EQ(whole, Decode(input.Bytes, {cut, 1})) << "cuts at " << cut;
    }
  }
}

// Plain ASCII is passed over eight bytes at a time: a stray byte and a
// character after a run of ASCII of any length are still read as
// themselves, also when a block ends inside the character, and the ASCII
// at the end of a block is kept whole.
TEST(DecodeAsciiRunTest, EveryRunLength) {
  // Runs of 0 to 19 bytes fall short of, match and pass the eight-byte steps. The input is a run,
  // a stray 0xE9, a run, kEAcute, and a run, so its length is 3 * run + 3.
  for (size_t run = 0; run < 20; ++run) {
    const std::string ascii(run, 'a');
    const std::string bytes = ascii + "\xE9" + ascii + kEAcute + ascii;
    const std::string expected =
        "utf8|" + ascii + kEAcute + ascii + kEAcute + ascii;
    EXPECT_EQ(expected, Decode(bytes)) << run;
    // A cut inside the second character, and one inside the last run.
    EXPECT_EQ(expected, Decode(bytes, {2 * run + 2})) << run;
    // Cuts 2 * run + 2 bytes in: right after the lead byte of kEAcute. The second cut falls run /
    // 2 bytes before the end: for run 4, 15 - 2 leaves "aa" in the last block. For runs 0 and 1
    // the cut falls at the very end.
    EXPECT_EQ(expected, Decode(bytes, {3 * run + 3 - run / 2})) << run;
  }
}

// ---------------------------------------------------------------------------
// Meta tags.

struct MetaCase {
  const char* Name;
  std::string Bytes;
  std::string Expected;  // the names found, each followed by "|"
};

// Worked rows: blanks around "=" and inside double quotes are trimmed, while single-quoted "a b"
// keeps its inner blank. An unquoted value runs to ">" and keeps a "/". A content charset counts
// only with http-equiv content-type, and a charset attribute wins over it. An empty name is not
// reported. 1000 blanks plus the 23-byte tag end at byte 1023 and are found. With two more letters
// the tag ends at 1025 and is not.
const MetaCase kMetaCases[] = {
    {"Unquoted", "<meta charset=abc>", "abc|"},
    {"DoubleQuoted", "<meta charset=\"abc\">", "abc|"},
    {"SingleQuoted", "<meta charset='a b'>", "a b|"},
    {"AnyCase", "<MeTa ChArSeT=abc>", "abc|"},
    {"BlanksAroundEquals", "<meta charset = \" abc \" >", "abc|"},
    {"SelfClosing", "<meta charset=abc/>", "abc/|"},
    {"SlashBeforeAttribute", "<meta/charset=abc>", "abc|"},
    {"OtherAttributesFirst", "<meta name=x lang=y charset=abc>", "abc|"},
    {"HttpEquiv", "<meta http-equiv=content-type content='text/html;charset=x'>",
     "x|"},
    {"HttpEquivQuotedCharset",
     "<meta content=\"text/html; charset='y'\" http-equiv=\"Content-Type\">",
     "y|"},
    {"HttpEquivBlanks",
     "<meta http-equiv=Content-Type content=\"text/html; CHARSET = z ;\">",
     "z|"},
    {"ContentWithoutHttpEquiv", "<meta content=\"text/html; charset=x\">", ""},
    {"HttpEquivOtherValue",
     "<meta http-equiv=refresh content=\"0; charset=x\">", ""},
    {"CharsetBeatsContent",
     "<meta http-equiv=content-type content=\"text/html; charset=x\" "
     "charset=y>",
     "y|"},
    {"EmptyCharset", "<meta charset=\"\">", ""},
    {"TwoMetas", "<meta charset=a><p><meta charset=b>", "a|b|"},
    {"MetaWordInsideName", "<metadata charset=a>", ""},
    {"UnclosedTag", "<meta charset=abc", ""},
    {"UnclosedQuote", "<meta charset=\"abc>", ""},
    {"UnclosedComment", "<!-- <meta charset=a>", ""},
    {"TagEndsPast1024", std::string(1000, ' ') + "<meta charset=abcdefghij>",
     ""},
    {"TagEndsWithin1024", std::string(1000, ' ') + "<meta charset=abcdefgh>",
     "abcdefgh|"},
};

class MetaTest : public ::testing::TestWithParam<MetaCase> {};

TEST_P(MetaTest, FindsNames) {
  const std::string& bytes = GetParam().Bytes;
  std::string found;
  size_t from = 0;
  std::string name;
  int guard = 0;
  // NextMetaCharset advances from and returns true for each name found. The guard ends the loop
  // after ten names, so a call that never advances cannot hang the test.
  while (NextMetaCharset(bytes.data(), bytes.size(), &from, &name) &&
         guard++ < 10) {
    found += name + "|";
  }
  EXPECT_EQ(GetParam().Expected, found);
}

INSTANTIATE_TEST_SUITE_P(Tags, MetaTest, ::testing::ValuesIn(kMetaCases),
                         [](const auto& info) {
                           return std::string(info.param.Name);
                         });

// ---------------------------------------------------------------------------
// Character helpers.

TEST(Windows1252Test, CodePoints) {
  // The checked ends show: 0x41, 0xA0 and 0xFF keep their values, while 0x80 and 0x9F are mapped
  // to other code points.
  EXPECT_EQ(0x41u, Windows1252CodePoint(0x41));
  EXPECT_EQ(0x20ACu, Windows1252CodePoint(0x80));
  EXPECT_EQ(0x0178u, Windows1252CodePoint(0x9F));
  EXPECT_EQ(0xA0u, Windows1252CodePoint(0xA0));
  EXPECT_EQ(0xFFu, Windows1252CodePoint(0xFF));
  for (unsigned char undefined : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
    EXPECT_EQ(0xFFFDu, Windows1252CodePoint(undefined)) << int(undefined);
  }
}

struct Utf8Case {
  const char* Name;
  uint32_t CodePoint;
  std::string Expected;
};

// Each pair sits on the two sides of a length boundary: 0x7F is the last one-byte value and 0x80
// the first two-byte value, and so on up to 0x10FFFF.
const Utf8Case kUtf8Cases[] = {
    {"Nul", 0, std::string(1, '\0')},     {"LastAscii", 0x7F, "\x7F"},
    {"FirstTwoBytes", 0x80, "\xC2\x80"},  {"LastTwoBytes", 0x7FF, "\xDF\xBF"},
    {"FirstThreeBytes", 0x800, "\xE0\xA0\x80"},
    {"LastThreeBytes", 0xFFFF, "\xEF\xBF\xBF"},
    {"FirstFourBytes", 0x10000, "\xF0\x90\x80\x80"},
    {"LastCodePoint", 0x10FFFF, "\xF4\x8F\xBF\xBF"},
};

class AppendUtf8Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(AppendUtf8Test, Encodes) {
  // Starting from "x" shows that AppendUtf8 adds after existing text and does not replace it.
  std::string out = "x";
  AppendUtf8(GetParam().CodePoint, &out);
  EXPECT_EQ("x" + GetParam().Expected, out);
}

INSTANTIATE_TEST_SUITE_P(CodePoints, AppendUtf8Test,
                         ::testing::ValuesIn(kUtf8Cases),
                         [](const auto& info) {
                           return std::string(info.param.Name);
                         });

}  // namespace
