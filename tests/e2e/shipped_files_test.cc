// The shipped files: the init file made from the HTML5 entity list (loaded
// whole, and its code page alternatives), the manual page (no formatter
// warnings) and an installation under a prefix of its own, whose program
// finds its init file with no path compiled in, and whose libraries serve
// a C++ project, a C program and Python's ctypes.
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/command_run.h"
#include "platform/temp_tree.h"

namespace {

const std::string kSourceDir = KALMOTEX_TEST_DATA "/..";
const std::string kShippedInit = kSourceDir + "/data/KALMOTEX.INI";
const std::string kManPage = kSourceDir + "/doc/kalmotex.1";

// 2125 named references that end with ";", and the numeric forms: 96
// characters 160-255 in three spellings each (&#160; &#xA0; &#xa0;) and 22
// punctuation characters in 52 spellings (a hexadecimal form without letters
// is written once).
const char kEntityCount[] = " 2465 entity lookups";

// The bytes of a file, "" when it cannot be read.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The command line that runs tool (found on PATH) with arguments.
std::vector<std::string> ToolCommand(
    const std::string& tool, const std::vector<std::string>& arguments) {
  std::vector<std::string> command = {"/bin/sh", "-c", "exec \"$0\" \"$@\"",
                                      tool};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}

const char kToolPath[] = "PATH=/usr/local/bin:/usr/bin:/bin";

// The DOS form of an absolute Linux path.
std::string DosForm(const std::string& path) {
  std::string dos = "C:";
  for (char c : path) dos += c == '/' ? '\\' : c;
  return dos;
}

bool ExitedWith(const CommandRun& run, int code) {
  return !run.TimedOut && WIFEXITED(run.Status) &&
         WEXITSTATUS(run.Status) == code;
}

// A page with entities of every kind: a letter, a dash, a Greek letter, a
// mathematical sign, a symbol, numeric forms, the low line, and an
// ampersand that must not be decoded twice.
const char kSamplePage[] =
    "<html><body><p>a&eacute;b &mdash; &alpha; &le; &copy; &#8364; &#xE9; "
    "&lowbar; &amp;lt;</p></body></html>\n";

struct CodePageCase {
  const char* label;
  const char* option;
  std::string text;  // the line the sample page gives
  // The code page word of the "Reading" line (the default /CP1 under /UTF8,
  // which only chooses the fourth alternative).
  const char* shown = option;
};

class ShippedInitFile : public testing::TestWithParam<CodePageCase> {};

TEST_P(ShippedInitFile, LoadsWholeAndDecodesPerCodePage) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string init = FileBytes(kShippedInit);
  ASSERT_FALSE(init.empty());
  tree.Write("KALMOTEX.INI", init);
  tree.Write("T.HTM", kSamplePage);
  // The file's own option line is switched off again: this is the table
  // of the code pages alone.
  CommandRun run = RunCommand(
      {KALMOTEX_BINARY, "/-UTF8", "/-HTML5", "/-LF", GetParam().option,
       "T.HTM"},
      {"PATH=/usr/bin:/bin", "HOME=" + tree.Path()}, tree.Path(),
      CommandInput());
  ASSERT_TRUE(ExitedWith(run, 0)) << run.Out << run.Err;
  EXPECT_NE(std::string::npos,
            run.Out.find(std::string("KALMOTEX.INI ") + GetParam().shown +
                         "..." + kEntityCount + "\n"))
      << run.Out;
  EXPECT_EQ("\r\n" + GetParam().text + "\r\n\r\n", tree.Read("T.OUT"));
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, ShippedInitFile,
    testing::Values(
        // ASCII: plain stand-ins, "?" where there is none.
        CodePageCase{"Ascii", "/CP1", "aeb -- ? <= (c) EUR e _ &lt;"},
        // Code page 437 has e acute (130), alpha (224) and the sign (243);
        // for the dash, copyright and euro the ASCII stand-ins come.
        CodePageCase{"CodePage437", "/CP2",
                     "a\x82" "b -- \xE0 \xF3 (c) EUR \x82 _ &lt;"},
        // windows-1252 has e acute (233), the dash (151), the copyright
        // (169) and the euro (128); alpha and the sign are the stand-ins,
        // never the code page 437 bytes.
        CodePageCase{"Windows1252", "/CP3",
                     "a\xE9" "b \x97 ? <= \xA9 \x80 \xE9 _ &lt;"},
        // UTF-8 takes the fourth alternative: every character itself.
        CodePageCase{"Utf8", "/UTF8",
                     "a\xC3\xA9" "b \xE2\x80\x94 \xCE\xB1 \xE2\x89\xA4 "
                     "\xC2\xA9 \xE2\x82\xAC \xC3\xA9 _ &lt;",
                     "/CP1"}),
    [](const testing::TestParamInfo<CodePageCase>& info) {
      return std::string(info.param.label);
    });

TEST(ShippedInitFileSource, IsWhatItsScriptMakes) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  CommandRun run = RunCommand(
      ToolCommand("python3", {kSourceDir + "/tools/make_init_file.py",
                              tree.Path("KALMOTEX.INI")}),
      {kToolPath}, tree.Path(), CommandInput());
  ASSERT_TRUE(ExitedWith(run, 0)) << run.Err;
  EXPECT_TRUE(FileBytes(kShippedInit) == tree.Read("KALMOTEX.INI"))
      << "data/KALMOTEX.INI differs from what tools/make_init_file.py makes";
}

TEST(ShippedManPage, FormatsWithoutWarnings) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  CommandRun run =
      RunCommand(ToolCommand("groff", {"-man", "-ww", "-z", kManPage}),
                 {kToolPath}, tree.Path(), CommandInput());
  EXPECT_TRUE(ExitedWith(run, 0)) << run.Err;
  EXPECT_EQ("", run.Err);
}

// Installs the build into prefix with cmake --install.
void InstallInto(const TempTree& tree, const std::string& prefix) {
  CommandRun install = RunCommand(
      ToolCommand("cmake", {"--install", KALMOTEX_BUILD_DIR, "--prefix", prefix}),
      {kToolPath}, tree.Path(), CommandInput());
  ASSERT_TRUE(ExitedWith(install, 0)) << install.Out << install.Err;
}

TEST(Installation, ProgramFindsItsOwnInitFile) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string prefix = tree.Path("prefix");
  ASSERT_NO_FATAL_FAILURE(InstallInto(tree, prefix));
  EXPECT_EQ(FileBytes(kManPage), tree.Read("prefix/share/man/man1/kalmotex.1"));
  EXPECT_EQ(FileBytes(kShippedInit),
            tree.Read("prefix/share/kalmotex/KALMOTEX.INI"));

  // Run from elsewhere, with nothing on PATH and an empty home: only the
  // installation's own share/kalmotex holds an init file.
  tree.MakeDir("work");
  tree.MakeDir("home");
  tree.Write("work/T.HTM", kSamplePage);
  CommandRun run = RunCommand(
      {prefix + "/bin/kalmotex", "/-UTF8", "/-HTML5", "/-LF", "/CP3", "T.HTM"},
      {"PATH=/usr/bin:/bin", "HOME=" + tree.Path("home")}, tree.Path("work"),
      CommandInput());
  ASSERT_TRUE(ExitedWith(run, 0)) << run.Out << run.Err;
  EXPECT_NE(std::string::npos,
            run.Out.find(": Reading " + DosForm(prefix) +
                         "\\share\\kalmotex\\KALMOTEX.INI /CP3..." +
                         kEntityCount + "\n"))
      << run.Out;
  EXPECT_EQ("\r\na\xE9" "b \x97 ? <= \xA9 \x80 \xE9 _ &lt;\r\n\r\n",
            tree.Read("work/T.OUT"));
}

// The build tree is laid out as an installation: its program reads the init
// file in the build tree's share/kalmotex, from anywhere, as an installed one
// reads its own.  The tests' copy of the program has none beside it.
struct BuildTreeCase {
  const char* label;
  const char* program;
  std::string reading;  // what the console says of an init file
  std::string text;     // the output file the sample page gives
};

class BuildTree : public testing::TestWithParam<BuildTreeCase> {};

TEST_P(BuildTree, ProgramFindsTheShippedInitFileOnlyBesideItsBin) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  tree.MakeDir("work");
  tree.MakeDir("home");
  tree.Write("work/T.HTM", kSamplePage);
  CommandRun run = RunCommand({GetParam().program, "/CP3", "T.HTM"},
                              {"PATH=/usr/bin:/bin", "HOME=" + tree.Path("home")},
                              tree.Path("work"), CommandInput());
  ASSERT_TRUE(ExitedWith(run, 0)) << run.Out << run.Err;
  if (GetParam().reading.empty()) {
    EXPECT_EQ(std::string::npos, run.Out.find("KALMOTEX.INI")) << run.Out;
  } else {
    EXPECT_NE(std::string::npos, run.Out.find(GetParam().reading)) << run.Out;
  }
  EXPECT_EQ(GetParam().text, tree.Read("work/T.OUT"));
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, BuildTree,
    testing::Values(
        // The shipped option line turns on /UTF8 /HTML5 /LF: UTF-8 text,
        // LF line ends (and images by their ALT text, which this page has
        // none of).
        BuildTreeCase{"BuildProgram", KALMOTEX_BUILD_PROGRAM,
                      ": Reading " + DosForm(KALMOTEX_BUILD_DIR) +
                          "\\share\\kalmotex\\KALMOTEX.INI /CP3..." +
                          kEntityCount + "\n",
                      "\na\xC3\xA9" "b \xE2\x80\x94 \xCE\xB1 \xE2\x89\xA4 "
                      "\xC2\xA9 \xE2\x82\xAC \xC3\xA9 _ &lt;\n\n"},
        // No init file: the program's own defaults, whose built-in entity
        // table knows &copy; and &amp; of these and nothing else.
        BuildTreeCase{"TestsCopy", KALMOTEX_BINARY, "",
                      "\r\na&eacute;b &mdash; &alpha; &le; (c) &#8364; "
                      "&#xE9; &lowbar; &lt;\r\n\r\n"}),
    [](const testing::TestParamInfo<BuildTreeCase>& info) {
      return std::string(info.param.label);
    });

// The compiler of a program built against the installed library: clang,
// whose default standard is older than the header's, so that the package
// must ask for it; the default compiler when the library carries a
// sanitizer runtime, which only the compiler that built it provides.
std::string AppCompiler() {
  return std::string(KALMOTEX_APP_FLAGS).empty() ? "-DCMAKE_CXX_COMPILER=clang++"
                                                 : "-DCMAKE_CXX_COMPILER=c++";
}

// Configures the project in dir against prefix; builds it when asked.
CommandRun ConfigureAgainst(const TempTree& tree, const std::string& dir,
                            const std::string& prefix) {
  return RunCommand(
      ToolCommand("cmake", {"-S", tree.Path(dir), "-B", tree.Path(dir + "/build"),
                            "-DCMAKE_PREFIX_PATH=" + prefix, AppCompiler(),
                            std::string("-DCMAKE_CXX_FLAGS=") + KALMOTEX_APP_FLAGS}),
      {kToolPath}, tree.Path(), CommandInput());
}

// The shipped option line shows images by their ALT text alone: an image
// with one between the site brackets (" [" and "] "), one without (a spacer)
// not at all.  The option summary names /ALTONLY in place of the image and
// map items.
TEST(ShippedOptions, ShowImagesByTheirAltTextAlone) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  tree.MakeDir("work");
  tree.MakeDir("home");
  tree.Write("work/I.HTM",
             "<html><body><p>Logo <img src=\"logo.png\" alt=\"Our logo\"> "
             "and <img src=\"spacer.gif\"> end.</p></body></html>\n");
  CommandRun run = RunCommand({KALMOTEX_BUILD_PROGRAM, "I.HTM"},
                              {"PATH=/usr/bin:/bin", "HOME=" + tree.Path("home")},
                              tree.Path("work"), CommandInput());
  ASSERT_TRUE(ExitedWith(run, 0)) << run.Out << run.Err;
  EXPECT_NE(std::string::npos, run.Out.find(" /A=NONE /ALTONLY \n")) << run.Out;
  // "<p>" opens with an empty line, "</p>" ends the line and adds another.
  // The image's own blanks stand as they are; the blank that opens " and "
  // and " end." follows a blank already on the line and is dropped.
  EXPECT_EQ("\nLogo  [Our logo] and end.\n\n", tree.Read("work/I.OUT"));
}

// The installed library, its header and its CMake package, used by another
// project after the installation has moved: find_package(kalmotex 1.0)
// finds it, a program built against it converts with the options it gives,
// and with none it has the shipped init file's settings, built in, wherever
// it runs.
TEST(Installation, LibraryServesAnotherProject) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  ASSERT_NO_FATAL_FAILURE(InstallInto(tree, tree.Path("prefix")));
  const std::string prefix = tree.Path("moved");
  ASSERT_EQ(0, std::rename(tree.Path("prefix").c_str(), prefix.c_str()));
  tree.MakeDir("app");
  tree.Write("app/CMakeLists.txt",
             "cmake_minimum_required(VERSION 3.20)\n"
             "project(app CXX)\n"
             "find_package(kalmotex 1.0 REQUIRED)\n"
             "add_executable(app main.cc)\n"
             "target_link_libraries(app PRIVATE kalmotex::kalmotex)\n");
  tree.Write("app/main.cc",
             "#include <cstdio>\n"
             "#include <kalmotex/kalmotex.h>\n"
             "int main(int argc, char** argv) {\n"
             "  kalmotex::Converter converter(argc > 1 ? argv[1] : \"\");\n"
             "  kalmotex::Result result = converter.Convert(\n"
             "      \"<p>one two three four &eacute;</p>\");\n"
             "  std::fwrite(result.text.data(), 1, result.text.size(), stdout);\n"
             "  try {\n"
             "    kalmotex::Converter refused(\"/BORDER=X\");\n"
             "  } catch (const kalmotex::OptionsError& e) {\n"
             "    std::printf(\"[%s]\", e.what());\n"
             "  }\n"
             "}\n");
  CommandRun configure = ConfigureAgainst(tree, "app", prefix);
  ASSERT_TRUE(ExitedWith(configure, 0)) << configure.Out << configure.Err;
  CommandRun build = RunCommand(
      ToolCommand("cmake", {"--build", tree.Path("app/build")}), {kToolPath},
      tree.Path(), CommandInput());
  ASSERT_TRUE(ExitedWith(build, 0)) << build.Out << build.Err;
  const std::string refused =
      "[Invalid /BORDER=c specification.  Must be D, S, T, B, N, DV, SV, or "
      "TV.]";

  // Its own options, no init file: width 10 (each cut looks at the first
  // ten characters only, so "three four" parts at its blank), CR LF, the
  // entity unknown.
  CommandRun own = RunCommand({tree.Path("app/build/app"), "/-I /WIDTH=10"},
                              {"PATH=/usr/bin:/bin"}, tree.Path(),
                              CommandInput());
  ASSERT_TRUE(ExitedWith(own, 0)) << own.Err;
  EXPECT_EQ("\r\none two\r\nthree\r\nfour\r\n&eacute;\r\n\r\n" + refused,
            own.Out);

  // No options, run far from any installation: /UTF8 /HTML5 /LF and every
  // HTML5 entity.
  CommandRun shipped = RunCommand({tree.Path("app/build/app")},
                                  {"PATH=/usr/bin:/bin"}, tree.Path(),
                                  CommandInput());
  ASSERT_TRUE(ExitedWith(shipped, 0)) << shipped.Err;
  EXPECT_EQ("\none two three four \xC3\xA9\n\n" + refused, shipped.Out);

  // A later major version is another package.
  tree.MakeDir("later");
  tree.Write("later/CMakeLists.txt",
             "cmake_minimum_required(VERSION 3.20)\n"
             "project(later CXX)\n"
             "find_package(kalmotex 2.0 REQUIRED)\n");
  CommandRun later = ConfigureAgainst(tree, "later", prefix);
  EXPECT_FALSE(ExitedWith(later, 0)) << later.Out;
}

// The C interface of the installed shared library, from a C program built
// against the prefix with nothing but the compiler.
TEST(Installation, CProgramUsesTheSharedLibrary) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string prefix = tree.Path("prefix");
  ASSERT_NO_FATAL_FAILURE(InstallInto(tree, prefix));
  const std::string lib = prefix + "/" + KALMOTEX_LIBDIR;
  std::vector<std::string> compile = {
      "-std=c99", "-Wall", "-Wextra", "-pedantic", "-Werror",
      "-I" + prefix + "/include", kSourceDir + "/tests/e2e/c_api_program.c",
      "-o", tree.Path("capp"), "-L" + lib, "-lkalmotex", "-Wl,-rpath," + lib};
  if (!std::string(KALMOTEX_APP_FLAGS).empty()) {
    compile.push_back(KALMOTEX_APP_FLAGS);
  }
  CommandRun build = RunCommand(ToolCommand("cc", compile), {kToolPath},
                                tree.Path(), CommandInput());
  ASSERT_TRUE(ExitedWith(build, 0)) << build.Out << build.Err;
  const std::string refused =
      "[Invalid /BORDER=c specification.  Must be D, S, T, B, N, DV, SV, or "
      "TV.]";
  tree.Write("one.htm", "<p>one two three four &eacute;</p>");
  tree.Write("open.htm", "<blockquote>quoted<pre>open");

  CommandRun own = RunCommand({tree.Path("capp"), "/-I /WIDTH=10", "one.htm"},
                              {"PATH=/usr/bin:/bin"}, tree.Path(),
                              CommandInput());
  ASSERT_TRUE(ExitedWith(own, 0)) << own.Out << own.Err;
  EXPECT_EQ("\r\none two\r\nthree\r\nfour\r\n&eacute;\r\n\r\n" + refused,
            own.Out);
  CommandRun shipped = RunCommand({tree.Path("capp"), "", "one.htm"},
                                  {"PATH=/usr/bin:/bin"}, tree.Path(),
                                  CommandInput());
  ASSERT_TRUE(ExitedWith(shipped, 0)) << shipped.Out << shipped.Err;
  EXPECT_EQ("\none two three four \xC3\xA9\n\n" + refused, shipped.Out);
  // The warnings come after the text of a page that leaves two blocks open.
  CommandRun warned = RunCommand(
      {tree.Path("capp"), "/-I /WARNINGS", "open.htm"}, {"PATH=/usr/bin:/bin"},
      tree.Path(), CommandInput());
  ASSERT_TRUE(ExitedWith(warned, 0)) << warned.Out << warned.Err;
  EXPECT_NE(std::string::npos,
            warned.Out.find(
                "W:  NOTE: Unresolved <BLOCKQUOTE> or <DT> reference.  "
                "Skipping ref.\nW:  NOTE: Unresolved <PRE> reference.  "
                "Skipping ref.\n" + refused))
      << warned.Out;
}

// The installed shared library loaded by Python's ctypes gives the bytes
// the installed command writes for the same page and options.
struct CtypesCase {
  const char* label;
  std::vector<std::string> words;  // the option words
};

class InstalledSharedLibrary : public testing::TestWithParam<CtypesCase> {};

TEST_P(InstalledSharedLibrary, GivesTheCommandsBytesToCtypes) {
  if (!std::string(KALMOTEX_APP_FLAGS).empty()) {
    GTEST_SKIP() << "the interpreter cannot load a sanitizer runtime";
  }
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string prefix = tree.Path("prefix");
  ASSERT_NO_FATAL_FAILURE(InstallInto(tree, prefix));
  tree.MakeDir("work");
  tree.MakeDir("home");
  tree.Write("work/T.HTM",
             "<html><body><h1>Title &amp; more</h1>"
             "<p>a&eacute;b &mdash; &alpha; <a href=\"http://example.org/x\">"
             "link</a><br/>next &hellip;</p><table border=1><tr><td>one</td>"
             "<td>two</td></tr></table></body></html>\n");
  std::string options;
  for (const std::string& word : GetParam().words) {
    options += (options.empty() ? "" : " ") + word;
  }
  const std::vector<std::string> environment = {"PATH=/usr/bin:/bin",
                                                "HOME=" + tree.Path("home")};
  CommandRun loaded = RunCommand(
      {"/usr/bin/python3", kSourceDir + "/tests/e2e/c_api_ctypes.py",
       prefix + "/" + KALMOTEX_LIBDIR + "/libkalmotex.so.1", options, "T.HTM",
       "FROMLIB.TXT"},
      environment, tree.Path("work"), CommandInput());
  ASSERT_TRUE(ExitedWith(loaded, 0)) << loaded.Out << loaded.Err;
  std::vector<std::string> command = {prefix + "/bin/kalmotex", "T.HTM",
                                      "FROMCMD.TXT"};
  command.insert(command.end(), GetParam().words.begin(),
                 GetParam().words.end());
  CommandRun run = RunCommand(command, environment, tree.Path("work"),
                              CommandInput());
  ASSERT_TRUE(ExitedWith(run, 0)) << run.Out << run.Err;
  const std::string expected = tree.Read("work/FROMCMD.TXT");
  ASSERT_NE("<missing>", expected);
  EXPECT_EQ(expected, tree.Read("work/FROMLIB.TXT"));
}

INSTANTIATE_TEST_SUITE_P(
    Options, InstalledSharedLibrary,
    testing::Values(
        // The command reads the installation's init file, the library has
        // the same settings built in.
        CtypesCase{"ShippedSettings", {}},
        CtypesCase{"OwnDefaults", {"/-I"}},
        CtypesCase{"NarrowWithNotes", {"/-I", "/WIDTH=30", "/A=SITEFN",
                                       "/BORDER=D"}}),
    [](const testing::TestParamInfo<CtypesCase>& info) {
      return std::string(info.param.label);
    });

}  // namespace
