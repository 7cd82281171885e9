// Classification of an input by its first block: HTML, plain text, or a
// binary or graphic file that is skipped.
#include <string>
#include <string_view>

#include "config/config.h"
#include "diag/diag.h"
#include "files/files.h"

namespace {
// The program's own input record.
FilesRecord ProgramFiles;
}  // namespace

constinit thread_local FilesRecord* ActiveFiles = &ProgramFiles;

namespace {

// FileKind() values.
constexpr int KindPlainText = 1;
constexpr int KindHtml = 2;
constexpr int KindSkip = 3;

// A signature: the bytes found at a fixed offset of the first block.
struct Signature {
  size_t Offset;
  std::string_view Bytes;
  const char* Type;
};

// Tried in this order; the first match wins.
constexpr Signature kSignatures[] = {
    {0, "GIF", "GIF"},
    {0, "BM", "BMP"},
    {0, "RIFF", "WAV"},
    {6, "JFIF", "JPG"},
    {0, "MThd", "MID"},
    {0, ".snd", "AU"},
    {0, "PK", "ZIP"},
    {0, "MZ", "EXE"},
    {0, "%PDF", "PDF"},
    {0, std::string_view("RIFX\0", 5), "DCR"},
};

// How each type code is handled: the kind it gives and the note's wording.
struct TypeRule {
  std::string_view Type;
  const char* Label;  // "Binary  file" or "Graphic file"
};

constexpr TypeRule kSkippedTypes[] = {
    {"AU", "Binary  file"},  {"BIN", "Binary  file"}, {"DCR", "Binary  file"},
    {"EXE", "Binary  file"}, {"MID", "Binary  file"}, {"PDF", "Binary  file"},
    {"WAV", "Binary  file"}, {"ZIP", "Binary  file"}, {"BMP", "Graphic file"},
    {"GIF", "Graphic file"}, {"JPG", "Graphic file"},
};

// Bytes that may stand before the first "<" of an HTML file: 0, tab, LF,
// CR and 32 to 125.
bool AllowedBeforeFirstTag(unsigned char c) {
  return c == 0 || c == 9 || c == 10 || c == 13 || (c >= 32 && c <= 125);
}

// Builds an unconditional note (first byte 0).
std::string Note(const std::string& text) { return std::string(1, '\0') + text; }

}  // namespace

std::string DetectFileType(const std::string& block) {
  if (block.size() <= 9) return "WHO";
  std::string_view view(block);
  for (const Signature& signature : kSignatures) {
    if (view.substr(signature.Offset, signature.Bytes.size()) ==
        signature.Bytes) {
      return signature.Type;
    }
  }
  size_t firstTag = block.find('<');
  if (firstTag != std::string::npos) {
    for (size_t i = 0; i < firstTag; ++i) {
      if (!AllowedBeforeFirstTag(static_cast<unsigned char>(block[i]))) {
        return "WHO";
      }
    }
    return "HTM";
  }
  if (block.find('\0') != std::string::npos) return "BIN";
  return "WHO";
}

void ClassifyInput(const std::string& block) {
  std::string type = DetectFileType(block);
  // Today's pages come as fragments, snippets and text before any tag:
  // under /HTML5 only a signature (or a byte 0 without any "<") says that an
  // input is no page.
  if (Settings().Html5 && type == "WHO") type = "HTM";
  for (const TypeRule& rule : kSkippedTypes) {
    if (rule.Type == type) {
      Warn(Note("  " + std::string(rule.Label) + " (" + type + ").  Skipping."));
      FileKind() = KindSkip;
      return;
    }
  }
  if (type == "HTM") {
    FileKind() = KindHtml;
  } else if (Settings().ConvertAll) {
    Warn(Note("  Unlikely that this is an HTML file.  Fixing up CR/LF problem "
              "and that's it."));
    FileKind() = KindPlainText;
  } else {
    Warn(Note("  Unknown file type.  Skipping since /-ALL in effect."));
    FileKind() = KindSkip;
  }
}
