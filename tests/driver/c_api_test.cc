// The C interface: the same conversions as the C++ one, failures as NULL
// and a message the caller frees, never an exception.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kalmotex/c.h"
#include "kalmotex/kalmotex.h"

namespace {

// The text of a result as a string.
std::string TextOf(const kalmotex_result_t* result) {
  size_t length = 0;
  const char* text = kalmotex_result_text(result, &length);
  return std::string(text, length);
}

std::vector<std::string> WarningsOf(const kalmotex_result_t* result) {
  std::vector<std::string> lines;
  for (size_t i = 0; i < kalmotex_result_warning_count(result); ++i) {
    lines.push_back(kalmotex_result_warning(result, i));
  }
  return lines;
}

// A page whose lines are cut at width 10, with a NUL byte inside, and the
// same options for both interfaces.
struct SameCase {
  const char* name;
  const char* options;
  std::string page;
};

class CInterface : public testing::TestWithParam<SameCase> {};

TEST_P(CInterface, GivesWhatTheCppInterfaceGives) {
  char* error = nullptr;
  kalmotex_converter_t* converter =
      kalmotex_converter_create(GetParam().options, &error);
  ASSERT_NE(nullptr, converter) << error;
  EXPECT_EQ(nullptr, error);
  const std::string& page = GetParam().page;
  kalmotex_result_t* result =
      kalmotex_convert(converter, page.data(), page.size(), &error);
  ASSERT_NE(nullptr, result) << error;
  // NULL options are no options.
  const char* options = GetParam().options;
  kalmotex::Converter cpp(options == nullptr ? "" : options);
  const kalmotex::Result expected = cpp.Convert(page);
  EXPECT_EQ(expected.text, TextOf(result));
  EXPECT_EQ(expected.warnings, WarningsOf(result));
  // The text is followed by a 0 byte, outside its length.
  EXPECT_EQ('\0', kalmotex_result_text(result, nullptr)[expected.text.size()]);
  kalmotex_result_destroy(result);
  kalmotex_converter_destroy(converter);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, CInterface,
    testing::Values(
        SameCase{"BuiltInSettings", "", "<p>a&hellip;b<br/>c</p>"},
        SameCase{"NoOptionsAtAll", nullptr, "<p>a&eacute;</p>"},
        SameCase{"Warnings", "/-I /WARNINGS", "<blockquote>quoted<pre>open"},
        SameCase{"NulByteInside", "/-I /WIDTH=10",
                 std::string("<p>one two\0three four</p>", 25)},
        SameCase{"EmptyPage", "/-I", ""}),
    [](const testing::TestParamInfo<SameCase>& info) {
      return std::string(info.param.name);
    });

TEST(CInterface, HandDerivedTextAndWarnings) {
  kalmotex_converter_t* converter =
      kalmotex_converter_create("/-I /WIDTH=10 /WARNINGS", nullptr);
  ASSERT_NE(nullptr, converter);
  const std::string page = "<p>one two three four &eacute;</p>";
  kalmotex_result_t* result =
      kalmotex_convert(converter, page.data(), page.size(), nullptr);
  ASSERT_NE(nullptr, result);
  // Each cut looks at the first ten characters only.
  EXPECT_EQ("\r\none two\r\nthree\r\nfour\r\n&eacute;\r\n\r\n", TextOf(result));
  EXPECT_EQ(0u, kalmotex_result_warning_count(result));
  EXPECT_EQ(nullptr, kalmotex_result_warning(result, 0));
  kalmotex_result_destroy(result);
  const std::string open = "<blockquote>quoted<pre>open";
  result = kalmotex_convert(converter, open.data(), open.size(), nullptr);
  ASSERT_NE(nullptr, result);
  const std::vector<std::string> expected = {
      "  NOTE: Unresolved <BLOCKQUOTE> or <DT> reference.  Skipping ref.",
      "  NOTE: Unresolved <PRE> reference.  Skipping ref."};
  EXPECT_EQ(expected, WarningsOf(result));
  EXPECT_EQ(nullptr, kalmotex_result_warning(result, 2));
  kalmotex_result_destroy(result);
  kalmotex_converter_destroy(converter);
}

struct RefusedCase {
  const char* name;
  const char* options;
  const char* message;
};

class CInterfaceRefuses : public testing::TestWithParam<RefusedCase> {};

TEST_P(CInterfaceRefuses, WithTheMessage) {
  // A message left from an earlier call is freed when a new one comes.
  char* error = static_cast<char*>(std::malloc(4));
  ASSERT_NE(nullptr, error);
  error[0] = '\0';
  EXPECT_EQ(nullptr, kalmotex_converter_create(GetParam().options, &error));
  ASSERT_NE(nullptr, error);
  EXPECT_EQ(GetParam().message, std::string(error));
  kalmotex_free(error);
  // Without a place for the message, the NULL tells the failure.
  EXPECT_EQ(nullptr, kalmotex_converter_create(GetParam().options, nullptr));
}

INSTANTIATE_TEST_SUITE_P(
    Words, CInterfaceRefuses,
    testing::Values(
        RefusedCase{"InvalidValue", "/-I /BORDER=X",
                    "Invalid /BORDER=c specification.  Must be D, S, T, B, "
                    "N, DV, SV, or TV."},
        RefusedCase{"RunWord", "/-I page.htm",
                    "Not for a converter: PAGE.HTM (input and output names, "
                    "wildcards, lists, /C, /COPY=, /LOG and /THREADS= belong to a run "
                    "of the command)"},
        RefusedCase{"Help", "/?",
                    "The help screens belong to the command line "
                    "(kalmotex /?)."}),
    [](const testing::TestParamInfo<RefusedCase>& info) {
      return std::string(info.param.name);
    });

TEST(CInterface, NullHandlesAndBytes) {
  char* error = nullptr;
  EXPECT_EQ(nullptr, kalmotex_convert(nullptr, "<p>x</p>", 8, &error));
  ASSERT_NE(nullptr, error);
  EXPECT_EQ("no converter", std::string(error));
  kalmotex_converter_t* converter = kalmotex_converter_create("/-I", &error);
  ASSERT_NE(nullptr, converter);
  EXPECT_EQ(nullptr, kalmotex_convert(converter, nullptr, 3, &error));
  EXPECT_EQ("no input bytes", std::string(error));
  kalmotex_free(error);
  // No bytes at all: the empty document.
  kalmotex_result_t* result = kalmotex_convert(converter, nullptr, 0, nullptr);
  ASSERT_NE(nullptr, result);
  EXPECT_EQ("", TextOf(result));
  EXPECT_EQ(1u, kalmotex_result_warning_count(result));
  kalmotex_result_destroy(result);
  kalmotex_result_destroy(nullptr);
  kalmotex_converter_destroy(converter);
  kalmotex_converter_destroy(nullptr);
  kalmotex_free(nullptr);
}

// A result belongs to the caller: it outlives its converter.
TEST(CInterface, ResultOutlivesItsConverter) {
  kalmotex_converter_t* converter = kalmotex_converter_create("/-I /LF", nullptr);
  ASSERT_NE(nullptr, converter);
  kalmotex_result_t* result = kalmotex_convert(converter, "<p>x y</p>", 10, nullptr);
  kalmotex_converter_destroy(converter);
  ASSERT_NE(nullptr, result);
  EXPECT_EQ("\nx y\n\n", TextOf(result));
  kalmotex_result_destroy(result);
}

}  // namespace
