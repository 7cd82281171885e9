#include "fuzz_support.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <memory>

#include <utf8proc.h>

#include "config/config.h"
#include "diag/diag.h"
#include "driver/driver.h"
#include "files/files.h"
#include "render/render.h"

namespace {

std::string g_workDir;
std::string g_tempDir;

// Option words the conversion harness picks from: widths from negative to
// huge, every border style, every link, image and map mode, and the switches
// that change the layout.
const char* const kOptionWords[] = {
    "/WIDTH=-5", "/WIDTH=0", "/WIDTH=1", "/WIDTH=5", "/WIDTH=20",
    "/WIDTH=40", "/WIDTH=32767", "/FORCE", "/SPACES", "/RSPACE",
    "/-CENTER", "/-INDENT", "/-INPUT", "/-SPAN", "/-TABLE",
    "/BORDER=T", "/BORDER=TV", "/BORDER=S", "/BORDER=SV", "/BORDER=D",
    "/BORDER=DV", "/BORDER=B", "/BORDER=N", "/BUFF=0", "/BUFF=3",
    "/BUFF=-1", "/BUFF=1000", "/A=FSITE", "/A=FSITEFN", "/A=SITE",
    "/A=SITEFN", "/A=SYMBOL", "/IMG=FSITE", "/IMG=SITEFN", "/IMG=SYMBOL",
    "/IMGALT=SITE", "/IMGALT=FSITEFN", "/IMGALT=SYMBOL", "/MAP=FSITE",
    "/MAP=SITEFN", "/MAPALT=SITE", "/ALTONLY", "/HTTP=<>", "/HTTP=*",
    "/RULE==-", "/-RULE", "/ALL", "/CP2", "/CP3", "/WARNINGS",
    "/HTML5", "/LF", "/UTF8",
};

std::string g_baseDir;

// A page that uses most of what a conversion keeps from one document to the
// next: tabs and backspaces, nested lists, entities, a long paragraph,
// preformatted text, links and images, a bordered table with wrapped,
// justified, centred and ruled cells.
const char kWarmUpPage[] =
    "<html><head><base href=\"http://a.example/b/\"><title>T</title></head>\n"
    "<body><h1>Head&amp;ing</h1>\n<p>Tab\there, back\bspace, &eacute;&#233;"
    "&#x263A; &nbsp; &lt;x&gt; and a long line of text that wraps over the "
    "width of the page more than once, so that the line builder works it "
    "into several lines of output.</p>\n"
    "<ul><li>one<ol><li>two<ul><li>three</ul></ol></ul>\n"
    "<dl><dt>term<dd>definition</dl>\n<pre>\tpre  formatted\n</pre>\n"
    "<a href=\"x.htm\">link</a> <img src=\"i.gif\" alt=\"image\">\n"
    "<center>centred</center><hr>\n"
    "<table border=1><caption>cap</caption>\n"
    "<tr><th>a head</th><th align=right>b</th><th align=center>c</th></tr>\n"
    "<tr><td align=justify>justified text in a cell wide enough to wrap "
    "over lines</td><td>12.5</td><td>x<br>y<hr></td></tr>\n"
    "<tr><td colspan=2>spanning\tcell</td><td rowspan=2>tall</td></tr>\n"
    "</table>\n<form><select><option>o1<option>o2</select>"
    "<input type=text value=v></form></body></html>\n";

// Removes the working directory and what the last input left in it, so that
// runs that start many processes (merging, forking) leave nothing behind.
void RemoveWorkingDirectory() {
  if (g_baseDir.empty()) return;
  if (DIR* dir = opendir(g_baseDir.c_str())) {
    while (struct dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") unlink((g_baseDir + "/" + name).c_str());
    }
    closedir(dir);
  }
  rmdir(g_baseDir.c_str());
}

// A new directory below parent named in capitals (as the program spells
// every name it resolves), so that its own name is found without reading
// the parent's listing; empty when none can be made.
std::string MakeUpperCaseDirectory(const std::string& parent) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string path = parent + "/KXFZ" + std::to_string(getpid()) +
                       (attempt > 0 ? "." + std::to_string(attempt) : "");
    if (mkdir(path.c_str(), 0700) == 0) return path;
    if (errno != EEXIST) return "";
  }
  return "";
}

}  // namespace

const std::string& FuzzWorkingDirectory() {
  if (!g_workDir.empty()) return g_workDir;
  // A memory file system when there is one: every input writes and reads a
  // few files, and a disk would make the disk the limit.  KALMOTEX_FUZZ_DIR
  // names the parent to use instead.
  const char* parent = getenv("KALMOTEX_FUZZ_DIR");
  g_baseDir = MakeUpperCaseDirectory(parent != nullptr ? parent : "/dev/shm");
  if (g_baseDir.empty()) g_baseDir = MakeUpperCaseDirectory("/tmp");
  if (g_baseDir.empty() || chdir(g_baseDir.c_str()) != 0) abort();
  atexit(RemoveWorkingDirectory);
  const char* base = g_baseDir.c_str();
  int null = open("/dev/null", O_RDWR);
  dup2(null, 0);
  dup2(null, 1);
  close(null);
  SetDefaultSettings();
  setenv("TMPDIR", base, 1);
  // Searching the real PATH for an init file would list /usr/bin for every
  // input; the working directory alone keeps the search short.
  setenv("PATH", base, 1);
  unsetenv("TEMP");
  unsetenv("TMP");
  PrepareWorkDir();
  g_tempDir = Settings().TempDir;
  TableFile = g_tempDir + "{KALMOTE.TAB";
  NotesFile = g_tempDir + "{KALMOTE.FSI";
  g_workDir = NormalizeSpec("X.HTM");
  g_workDir.resize(g_workDir.size() - 5);
  return g_workDir;
}

void ResetForNextInput() {
  FuzzWorkingDirectory();
  SetDefaultSettings();
  Settings().TempDir = g_tempDir;
  ClearWarnings();
  FilesConverted = 0;
  EscAborted = false;
}

bool ApplyFuzzOptions(const std::string& words) {
  bool ok = ApplyOptionText(UpperCase(words + " T.HTM"));
  Settings().TempDir = g_tempDir;
  return ok;
}

void WriteWholeFile(const std::string& name, const uint8_t* data, size_t size) {
  unlink(name.c_str());  // a new file, not the last one emptied and rewritten
  std::FILE* f = std::fopen(name.c_str(), "wb");
  if (f == nullptr) abort();
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

std::string ChooseOptionWords(const uint8_t* data, size_t size) {
  constexpr size_t kCount = sizeof(kOptionWords) / sizeof(kOptionWords[0]);
  std::string words;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0xFF) continue;
    if (!words.empty()) words += ' ';
    words += kOptionWords[data[i] % kCount];
  }
  return words;
}

bool IsValidUtf8(const std::string& text) {
  const auto* at = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  utf8proc_ssize_t left = static_cast<utf8proc_ssize_t>(text.size());
  while (left > 0) {
    // Runs of plain ASCII, most of an output, are passed over eight bytes
    // at a time; a served page's output can be a hundred times its size.
    const size_t ascii = AsciiRunLength(std::string_view(
        reinterpret_cast<const char*>(at), static_cast<size_t>(left)));
    at += ascii;
    left -= static_cast<utf8proc_ssize_t>(ascii);
    if (left == 0) break;
    utf8proc_int32_t codePoint = 0;
    const utf8proc_ssize_t used = utf8proc_iterate(at, left, &codePoint);
    if (used <= 0) return false;
    at += used;
    left -= used;
  }
  return true;
}

kalmotex::Converter* ConverterOfSet(uint8_t index,
                                    std::string (*optionSet)(uint8_t)) {
  // Made once per set and kept for the life of the process; a set whose
  // words are refused is remembered as such.
  static auto* converters = new std::unique_ptr<kalmotex::Converter>[256];
  static bool* refused = new bool[256]();
  if (refused[index]) return nullptr;
  if (!converters[index]) {
    try {
      converters[index] = std::make_unique<kalmotex::Converter>(optionSet(index));
    } catch (const kalmotex::OptionsError&) {
      refused[index] = true;
      return nullptr;
    }
  }
  return converters[index].get();
}

void PrepareConverters(std::string (*optionSet)(uint8_t)) {
  for (int index = 0; index < 256; ++index) {
    kalmotex::Converter* converter =
        ConverterOfSet(static_cast<uint8_t>(index), optionSet);
    if (converter != nullptr) converter->Convert(kWarmUpPage);
  }
}
