// The three "Options: " lines that show the settings in force.
#include <string>

#include "config/config.h"

namespace {

// ModeItem pairs a mode number with the option word that shows it, trailing blank included, so
// looked-up words can be joined directly onto the summary line.
struct ModeItem {
  int mode;
  const char* text;
};

// Maps LinkMode to its /A word: 1 to 4 are the site forms, 0 the symbol and -10 none.
const ModeItem kLinkItems[] = {
    {1, "/A=FSITE "}, {2, "/A=FSITEFN "}, {3, "/A=SITE "},
    {4, "/A=SITEFN "}, {0, "/A=SYMBOL "}, {-10, "/A=NONE "}};

// No item for -5 (the ALT text first, else the symbol).
const ModeItem kImageItems[] = {
    {1, "/IMG=FSITE "},     {2, "/IMG=FSITEFN "},     {3, "/IMG=SITE "},
    {4, "/IMG=SITEFN "},    {0, "/IMG=SYMBOL "},      {-1, "/IMGALT=FSITE "},
    {-2, "/IMGALT=FSITEFN "}, {-3, "/IMGALT=SITE "}, {-4, "/IMGALT=SITEFN "},
    {-10, "/IMG=NONE "}};

// No item for 0, so a MapMode of 0 adds no word to the summary.
const ModeItem kMapItems[] = {
    {1, "/MAP=FSITE "},      {2, "/MAP=FSITEFN "},     {3, "/MAP=SITE "},
    {4, "/MAP=SITEFN "},     {-1, "/MAPALT=FSITE "},   {-2, "/MAPALT=FSITEFN "},
    {-3, "/MAPALT=SITE "},   {-4, "/MAPALT=SITEFN "},  {-10, "/MAP=NONE "}};

// Linear search in which the first item with an equal mode wins; a mode that no item holds yields
// an empty string, so that option is simply left out of the line.
template <size_t N>
std::string ItemOfMode(const ModeItem (&items)[N], int mode) {
  for (const ModeItem& item : items) {
    if (item.mode == mode) return item.text;
  }
  return std::string();
}

const char* Choose(bool condition, const char* whenTrue,
                   const char* whenFalse) {
  return condition ? whenTrue : whenFalse;
}

// Only ASCII capitals change; every other byte is kept as it is.
std::string LowerCase(const std::string& text) {
  std::string lower = text;
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// True when the spec holds a drive colon or a backslash, meaning it names its own directory; the
// /C or /COPY word is then left out of the summary.
bool HoldsPathSign(const std::string& spec) {
  return spec.find_first_of(":\\") != std::string::npos;
}

// Nine blanks, the width of "Options: ", so that the second and third lines line up under the
// first option word.
const char kIndent[] = "         ";

}  // namespace

std::string OptionSummary() {
  const SettingsRecord& s = Settings();
  std::string first = "Options: /WIDTH=" + std::to_string(s.Width) + " ";
  first += Choose(s.Force, "/FORCE ", "/-FORCE ");
  first += "/RULE=" + s.RuleString + " ";
  first += Choose(s.RuleSpace, "/RSPACE ", "/-RSPACE ");
  first += ItemOfMode(kLinkItems, s.LinkMode);
  // With /ALTONLY the image and map modes are not shown at all.
  if (s.AltOnly) {
    first += "/ALTONLY ";
  } else {
    first += ItemOfMode(kImageItems, s.ImageMode);
    first += ItemOfMode(kMapItems, s.MapMode);
  }

  std::string second = std::string(kIndent) + "/EXT=" + s.OutputExtension + " ";
  // These flags are negative, so a set NoIndent shows /-INDENT.
  second += Choose(s.NoIndent, "/-INDENT ", "/INDENT ");
  second += Choose(s.NoInput, "/-INPUT ", "/INPUT ");
  second += Choose(s.SqueezeSpaces, "/-SPACES ", "/SPACES ");
  second += Choose(s.PlainTables, "/-TABLE ", "/TABLE ");
  second += Choose(s.Warnings, "/WARNINGS ", "/-WARNINGS ");
  second += Choose(s.ConvertAll, "/ALL ", "/-ALL ");

  std::string third = std::string(kIndent) + "/BORDER=" + s.BorderCode +
                      " /BUFF=" + std::to_string(s.BarPadding) + " ";
  // The input path is shown in lower case, so an InputPath of "D:\PAGES\" is written as
  // "/Cd:\pages\".
  if (!HoldsPathSign(s.InputSpec)) third += "/C" + LowerCase(s.InputPath) + " ";
  // A CopyPath equal to UnsetMarker means no copy directory was chosen, and no /COPY word is
  // shown.
  if (!HoldsPathSign(s.OutputSpec) && s.CopyPath != UnsetMarker) {
    third += "/COPY=" + s.CopyPath + " ";
  }
  third += "/ATTR=" + s.AttrSpec + " ";
  if (s.Utf8) third += "/UTF8 ";
  if (s.Html5) third += "/HTML5 ";
  if (s.LineFeedOnly) third += "/LF ";

  // Each of the three lines keeps the blank after its last word before the line feed.
  return first + "\n" + second + "\n" + third + "\n";
}
