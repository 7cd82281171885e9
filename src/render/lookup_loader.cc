// The loaders of the lookup file: character filter lines into FilterTable(),
// and lookup lines (entities, tag texts, the link and image symbols and the
// input template) into the entity table and Settings().
//
// A lookup file is an init file: "[SECTION]" headers, comment lines, option
// lines (which begin with "/" and are comments here), lookup lines, which
// begin with "&" or "<", and filter lines, which are all the others.
#include <cstdint>
#include <string>

#include "config/config.h"
#include "diag/diag.h"
#include "files/files.h"
#include "platform/platform.h"
#include "render/entity_table.h"
#include "render/render.h"

namespace {

// Which loader reads a file: each takes its own kind of line.
enum class LineOwner { Filters, Lookups };

// The section both loaders read.
constexpr const char* ProgramSection = "[KALMOTEX]";

const char* const MissingAssignment =
    "Missing assignment statement in character lookup table:  inchar = outstr";

// Cuts text at the first occurrence of marker and removes the blanks left at
// its end.
void CutAt(std::string* text, const char* marker) {
  const size_t at = text->find(marker);
  if (at == std::string::npos) return;
  *text = TrimRight(text->substr(0, at));
}

// Reads the lines of one file that belong to one loader, keeping track of
// the section.
struct LookupReader {
  OsFile* File = nullptr;
  std::string Section;   // upper-case header of the section to read
  LineOwner Owner = LineOwner::Lookups;
  bool InSection = true; // lines before the first header belong to it
};

// Stores the next line of reader's kind inside its section in *line,
// trimmed and with its trailing comment cut off.  Returns false at the end
// of the file.
bool NextLookupLine(LookupReader* reader, std::string* line) {
  const char* const comments =
      reader->Owner == LineOwner::Lookups ? ":;'/\\" : ":;'/";
  std::string raw;
  while (ReadFileLine(reader->File, &raw)) {
    std::string text = Trim(raw);
    if (text.empty()) continue;
    const char first = text[0];
    if (std::string(comments).find(first) != std::string::npos) continue;
    if (first == '[') {
      reader->InSection = UpperCase(text) == reader->Section;
      continue;
    }
    if (!reader->InSection) continue;
    const bool isLookup = first == '&' || first == '<';
    if (isLookup != (reader->Owner == LineOwner::Lookups)) continue;
    CutAt(&text, " /*");
    CutAt(&text, "  ;");
    *line = text;
    return true;
  }
  return false;
}

// Splits line at its first "=": *left without trailing blanks, *right
// without leading blanks.  Returns false when there is no "=".
bool SplitAssignment(const std::string& line, std::string* left,
                     std::string* right) {
  const size_t at = line.find('=');
  if (at == std::string::npos) return false;
  *left = TrimRight(line.substr(0, at));
  *right = TrimLeft(line.substr(at + 1));
  return true;
}

void PrintError(const std::string& subject, const std::string& reason) {
  ConsoleWrite("ERROR in " + subject + "\n" + reason + "\n");
}

// The replacement for the current code page when text lists alternatives
// as "_" cp1 "_" cp2 "_" cp3 "_": the first non-empty one from the code page
// down to 1; text itself when it lists none.
std::string CodePageAlternative(const std::string& text) {
  if (text.size() <= 2 || text.front() != '_' || text.back() != '_') {
    return text;
  }
  for (int page = Settings().CodePage; page >= 1; --page) {
    int start = 0;
    int length = 0;
    EXTRACT(text, "_", page + 1, &start, &length);
    if (length > 0) return text.substr(start - 1, length);
  }
  return text;
}

// Under /UTF8 the fourth alternative of "_" cp1 "_" cp2 "_" cp3 "_" utf8 "_"
// is the replacement.  Stores it in *replacement; returns false when text
// lists alternatives but no fourth one, so that the line names nothing.
bool Utf8Alternative(const std::string& text, std::string* replacement) {
  if (text.size() <= 2 || text.front() != '_' || text.back() != '_') {
    *replacement = text;
    return true;
  }
  int start = 0;
  int length = 0;
  EXTRACT(text, "_", 5, &start, &length);
  if (length <= 0) return false;
  *replacement = text.substr(start - 1, length);
  return true;
}

// "<INPUT> = 20<+@>": the maximum field width as a leading number (5 when
// there is none), then the template.
std::string InputTemplateOf(const std::string& text) {
  const int width = NumberOfText(text);
  if (width < 1) return std::string(1, '\x05') + text;
  const size_t digits = std::to_string(width).size();
  // The width is kept as one character code.
  const int kept = width > 255 ? 255 : width;
  const std::string pattern = digits <= text.size() ? text.substr(digits) : "";
  return std::string(1, static_cast<char>(kept)) + pattern;
}

// The symbols that a tag line may set.
struct SymbolLine {
  const char* Tag;                      // upper-case left side
  std::string SettingsRecord::*Field;   // the symbol it sets
};

constexpr SymbolLine SymbolLines[] = {
    {"<A>", &SettingsRecord::LinkSymbol},
    {"<IMG>", &SettingsRecord::ImageSymbol},
};

// Applies a tag line (left side "<...>").  Returns false after an error
// message for a tag that has no text to set.
bool ApplyTagLine(const std::string& left, const std::string& right) {
  const std::string tag = UpperCase(left);
  for (const SymbolLine& symbol : SymbolLines) {
    if (tag == symbol.Tag) {
      Settings().*symbol.Field = right;
      return true;
    }
  }
  if (tag == "<INPUT>") {
    Settings().InputTemplate = InputTemplateOf(right);
    return true;
  }
  const int index = TagTextIndex(tag);
  if (index < 0) {
    ConsoleWrite(
        "Unexpected <..> translation.  Only allow settings for the "
        "following:\n"
        "  <A>, <IMG>, <INPUT> and the <B>,<U>,<I>,<EM>,<TITLE>,<Hx> "
        "pairings.\n");
    return false;
  }
  if (!right.empty()) Settings().TagTexts[index] = right;
  return true;
}

// Applies one lookup line.  Returns false after an error message.
bool ApplyLookupLine(const std::string& line) {
  std::string left;
  std::string right;
  if (!SplitAssignment(line, &left, &right)) {
    PrintError(line, MissingAssignment);
    return false;
  }
  right = DecodeCharCodes(right);
  if (left.size() >= 2 && left.front() == '<' && left.back() == '>') {
    return ApplyTagLine(left, right);
  }
  if (left.empty() || left.front() != '&' || left.back() != ';') {
    PrintError(line, "Invalid lookup; must be \"&code; = whatever\"");
    return false;
  }
  if (!Settings().Utf8) {
    AddEntity(left, CodePageAlternative(right));
    return true;
  }
  std::string replacement;
  if (Utf8Alternative(right, &replacement)) AddEntity(left, replacement);
  return true;
}

// Reads the lookup lines of name into the tables.  Stores the number of
// lines taken in *count.  Returns false after an error message.
bool ReadLookupLines(const std::string& name, int* count) {
  LookupReader reader;
  reader.File = OpenInitFileRead(name);
  reader.Section = ProgramSection;
  reader.Owner = LineOwner::Lookups;
  bool ok = true;
  std::string line;
  while (reader.File != nullptr && NextLookupLine(&reader, &line)) {
    if (!ApplyLookupLine(line)) {
      ok = false;
      break;
    }
    *count += 1;
  }
  CloseFile(reader.File);
  return ok;
}

}  // namespace

std::string IdentityFilter() {
  std::string table(256, '\0');
  for (int n = 0; n < 256; ++n) table[n] = static_cast<char>(n);
  return table;
}

bool LoadFilters(const std::string& fileName, const std::string& section) {
  std::string name = fileName;
  if (fileName != BuiltInInitName) {
    int16_t status = 0;
    EXTFSPEC(fileName, "", &name, &status);
    // A full name found with its long components (the init file in a data
    // place) stays as it is: cut to eight-plus-three it may name nothing, or
    // another file, when two long names there share a short alias.
    if (!FileExists(name) && fileName.compare(0, 3, "C:\\") == 0 &&
        FileExists(fileName)) {
      name = fileName;
    }
    if (!FileExists(name)) {
      ConsoleWrite("Could not find filter file: " + name + "\n");
      return false;
    }
  }
  ConsoleWrite(TimeOfDayText() + ": Reading " + name + "...");
  FilterTable() = IdentityFilter();
  LookupReader reader;
  reader.File = OpenInitFileRead(name);
  reader.Section = UpperCase(section);
  reader.Owner = LineOwner::Filters;
  int count = 0;
  std::string line;
  while (reader.File != nullptr && NextLookupLine(&reader, &line)) {
    std::string left;
    std::string right;
    if (!SplitAssignment(line, &left, &right)) {
      PrintError(line, MissingAssignment);
      CloseFile(reader.File);
      return false;
    }
    left = DecodeCharCodes(left);
    right = DecodeCharCodes(right);
    if (left.size() != 1 || right.size() != 1) {
      PrintError(left,
                 "Both character lookup characters must be one character in "
                 "length only.");
      CloseFile(reader.File);
      return false;
    }
    FilterTable()[static_cast<unsigned char>(left[0])] = right[0];
    count += 1;
  }
  CloseFile(reader.File);
  ConsoleWrite(ConsoleNumber(count) + "filters\n");
  return true;
}

bool LoadLookupTable(const std::string& lookupFile) {
  SettingsRecord& settings = Settings();
  if (lookupFile == UnsetMarker) return false;
  if (!lookupFile.empty()) {
    if (!FileExists(lookupFile)) {
      ConsoleWrite("Could not find alternative lookup file: " + lookupFile +
                   "\n");
      return false;
    }
    settings.InitFile = lookupFile;
  }
  int count = 0;
  if (!settings.InitFile.empty()) {
    ClearEntities();
    ConsoleWrite(TimeOfDayText() + ": Reading " + settings.InitFile + " /CP" +
                 std::to_string(settings.CodePage) + "...");
    if (!ReadLookupLines(settings.InitFile, &count)) return false;
    ConsoleWrite(ConsoleNumber(count) + "entity lookups\n");
  }
  if (count == 0) {
    ConsoleWrite(TimeOfDayText() +
                 ": Using system-defined default entity lookup table\n");
    UseBuiltInEntities();
  }
  return true;
}
