// The option parser: splits the gathered option text into word slots and
// applies every word to Settings through the option table.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "config/config.h"
#include "files/files.h"
#include "platform/platform.h"

namespace {

// What applying one word came to.
enum OptionResult { kApplied, kFailed, kHelpAsked };

// How an option word of the table is matched against a word.
enum MatchKind {
  kExact,                 // the whole word
  kPrefix,                // the word begins with it; the value is the rest
  kPrefixWithPath,        // as kPrefix, only when the word holds ":" or "\"
  kPrefixWithDot,         // as kPrefix, only when the word holds "."
  kPrefixWithFourthColon  // as kPrefix, only when the 4th character is ":"
};

// Everything a handler may need of the word it handles.
struct OptionCall {
  const std::string* word;          // the whole word
  std::string value;                // the rest after the matched text
  int arg;                          // the table's argument for the handler
  bool SettingsRecord::*flag;       // the table's switch field, if any
  std::vector<std::string>* words;  // all slots (for /RULE)
  int* index;                       // the slot being applied
};

typedef OptionResult (*OptionHandler)(const OptionCall& call);

struct OptionEntry {
  const char* text;
  MatchKind match;
  OptionHandler handler;
  int arg;
  bool SettingsRecord::*flag;
};

void Say(const std::string& line) { ConsoleWrite(line + "\n"); }

// ---------------------------------------------------------------------------
// Values of the link, image and map options.

struct ModeWord {
  const char* word;
  int mode;
};
const ModeWord kModeWords[] = {
    {"FSITE", ModeFullSite}, {"FSITEFN", ModeFullSiteNote},
    {"SITE", ModeSite},      {"SITEFN", ModeSiteNote},
    {"SYM", ModeSymbol},     {"SYMBOL", ModeSymbol},
    {"NONE", ModeNone},      {"NULL", ModeNone}};

// The option forms that take a mode word, indexed by the table's argument.
struct ModeOption {
  int SettingsRecord::*field;
  bool altFirst;       // the ALT text comes first: modes -1 to -5
  bool symbolAllowed;  // SYM and SYMBOL are accepted
  bool clearsAltOnly;  // success switches /ALTONLY off
  const char* error;
};
const ModeOption kModeOptions[] = {
    {&SettingsRecord::LinkMode, false, true, false,
     "Unexpected /A=spec; should be FSITE, FSITEFN, SITE, SITEFN, SYMBOL, or "
     "NONE"},
    {&SettingsRecord::ImageMode, false, true, true,
     "Unexpected /IMG=spec; should be FSITE, FSITEFN, SITE, SITEFN, SYMBOL, or "
     "NONE"},
    {&SettingsRecord::ImageMode, true, true, true,
     "Unexpected /IMGALT=spec; should be FSITE, FSITEFN, SITE, SITEFN, "
     "SYMBOL, or NONE"},
    {&SettingsRecord::MapMode, false, false, true,
     "Unexpected /MAP=spec; should be FSITE, FSITEFN, SITE, SITEFN, or NONE"},
    {&SettingsRecord::MapMode, true, false, true,
     "Unexpected /IMGMAP=spec; should be FSITE, FSITEFN, SITE, SITEFN, or "
     "NONE"}};
constexpr int kLinkSpec = 0;
constexpr int kImageSpec = 1;
constexpr int kImageAltSpec = 2;
constexpr int kMapSpec = 3;
constexpr int kMapAltSpec = 4;

// The mode that value names for option; false when it names none.
bool ModeOfValue(const ModeOption& option, const std::string& value,
                 int* mode) {
  for (const ModeWord& entry : kModeWords) {
    if (value != entry.word) continue;
    if (entry.mode == ModeSymbol && !option.symbolAllowed) return false;
    *mode = entry.mode;
    if (option.altFirst && entry.mode != ModeNone) {
      *mode = entry.mode == ModeSymbol ? ModeAltSymbol : -entry.mode;
    }
    return true;
  }
  return false;
}

// The border codes that the table layout can draw.
const char* const kBorderCodes[] = {"D", "DV", "S", "SV", "T", "TV", "B", "N"};
const char kNoBorder[] = "N";

// Blanks beside a table bar: never negative, and small enough that fifty
// columns of bars and blanks stay within a 16-bit line length.
constexpr int kMostBarPadding = 100;

// ---------------------------------------------------------------------------
// Handlers, in the order of the option table.

OptionResult AskForHelp(const OptionCall&) { return kHelpAsked; }

OptionResult SetSwitch(const OptionCall& call) {
  Settings().*(call.flag) = call.arg != 0;
  return kApplied;
}

OptionResult AcceptWord(const OptionCall&) { return kApplied; }

OptionResult SetLinkMode(const OptionCall& call) {
  Settings().LinkMode = call.arg;
  return kApplied;
}

OptionResult SetImageMode(const OptionCall& call) {
  Settings().ImageMode = call.arg;
  return kApplied;
}

OptionResult SetMapMode(const OptionCall& call) {
  Settings().MapMode = call.arg;
  return kApplied;
}

OptionResult SetModeFromValue(const OptionCall& call) {
  const ModeOption& option = kModeOptions[call.arg];
  int mode = 0;
  if (!ModeOfValue(option, call.value, &mode)) {
    Say(option.error);
    return kFailed;
  }
  Settings().*(option.field) = mode;
  if (option.clearsAltOnly) Settings().AltOnly = false;
  return kApplied;
}

OptionResult SetAttributes(const OptionCall& call) {
  Settings().AttrSpec = call.value;
  if (!ParseAttributeFilter(Settings().AttrSpec, &Settings().AttrInclude,
                            &Settings().AttrExclude)) {
    return kFailed;
  }
  return kApplied;
}

OptionResult SetBorder(const OptionCall& call) {
  std::string code = call.word->substr(call.word->find('=') + 1);
  if (code == "NONE" || code == "NULL") code = kNoBorder;
  for (const char* known : kBorderCodes) {
    if (code == known) {
      Settings().BorderCode = code;
      return kApplied;
    }
  }
  Say("Invalid /BORDER=c specification.  Must be D, S, T, B, N, DV, SV, or "
      "TV.");
  return kFailed;
}

OptionResult DropBorder(const OptionCall&) {
  Settings().BorderCode = std::string(kNoBorder);
  return kApplied;
}

OptionResult SetBarPadding(const OptionCall& call) {
  Settings().BarPadding =
      std::clamp(NumberOfText(call.value), 0, kMostBarPadding);
  return kApplied;
}

// Files converted side by side: at least one, and never more threads
// than a machine could sensibly give.
constexpr int kMostThreads = 256;

OptionResult SetThreads(const OptionCall& call) {
  Settings().Threads = std::clamp(NumberOfText(call.value), 1, kMostThreads);
  return kApplied;
}

OptionResult SetCopyPath(const OptionCall& call) {
  Settings().CopyPath = call.value;
  return kApplied;
}

OptionResult UnsetCopyPath(const OptionCall&) {
  Settings().CopyPath = UnsetMarker;
  return kApplied;
}

OptionResult SetCodePage(const OptionCall& call) {
  Settings().CodePage = call.arg;
  return kApplied;
}

OptionResult SetCodePageFromValue(const OptionCall& call) {
  const int page = NumberOfText(call.value);
  if (page == 1 || page == 2) Settings().CodePage = page;
  return kApplied;
}

OptionResult SetInputPath(const OptionCall& call) {
  Settings().InputPath = call.value;
  return kApplied;
}

OptionResult SetAllDebug(const OptionCall&) {
  Settings().Debug1 = true;
  Settings().Debug2 = true;
  Settings().Debug3 = true;
  return kApplied;
}

OptionResult SetExtension(const OptionCall& call) {
  Settings().OutputExtension = call.word->substr(call.word->find('.'));
  return kApplied;
}

OptionResult SetFilterFile(const OptionCall& call) {
  Settings().FilterFile = call.value;
  Settings().FilterOn = true;
  return kApplied;
}

OptionResult SetSiteBrackets(const OptionCall& call) {
  std::string brackets = DecodeCharCodes(call.value);
  if (brackets.size() == 1) brackets += brackets;
  if (brackets.size() != 0 && brackets.size() != 2) {
    Say("/HTTP= specification must be zero, one, or two chars in length");
    return kFailed;
  }
  Settings().SiteBrackets = brackets;
  return kApplied;
}

OptionResult SetWidth(const OptionCall& call) {
  Settings().Width = NumberOfText(call.value);
  return kApplied;
}

OptionResult EmptyLookupFile(const OptionCall&) {
  Settings().LookupFile.clear();
  return kApplied;
}

OptionResult SetDefaultLogFile(const OptionCall&) {
  std::string completed;
  int16_t status = 0;
  EXTFSPEC("KALMOTEX.LOG", "", &completed, &status);
  Settings().LogFile = completed;
  return kApplied;
}

OptionResult SetLogFile(const OptionCall& call) {
  Settings().LogFile = call.value;
  return kApplied;
}

OptionResult DropLogFile(const OptionCall&) {
  Settings().LogFile.clear();
  return kApplied;
}

OptionResult SetLookupFile(const OptionCall& call) {
  Settings().LookupFile = call.value;
  return kApplied;
}

OptionResult UnsetLookupFile(const OptionCall&) {
  Settings().LookupFile = UnsetMarker;
  return kApplied;
}

// /RULE takes the next word as its text, unless that word is an option.
// As the last of the 25 applied words it has no next word: an empty rule,
// as when nothing follows it.
OptionResult SetRuleFromNextWord(const OptionCall& call) {
  const int next = *call.index + 1;
  if (next >= OptionSlots) {
    Settings().RuleString.clear();
    return kApplied;
  }
  std::string& nextWord = (*call.words)[next];
  if (!nextWord.empty() && nextWord[0] == '/') {
    Settings().RuleString = UnsetMarker;
    return kApplied;
  }
  Settings().RuleString = DecodeCharCodes(nextWord);
  nextWord.clear();
  *call.index = next;
  return kApplied;
}

OptionResult SetRule(const OptionCall& call) {
  Settings().RuleString = DecodeCharCodes(call.value);
  return kApplied;
}

OptionResult DropRule(const OptionCall&) {
  Settings().RuleString.clear();
  return kApplied;
}

OptionResult NoteObsoleteSymbols(const OptionCall&) {
  Say("Obsolete parameter /SYMBOLS ignored");
  return kApplied;
}

OptionResult DropAllReferences(const OptionCall&) {
  Say("Obsolete parameter /-SYMBOLS treated as /A=NONE /IMG=NONE /MAP=NONE");
  Settings().LinkMode = ModeNone;
  Settings().ImageMode = ModeNone;
  Settings().MapMode = ModeNone;
  return kApplied;
}

OptionResult SetTempDir(const OptionCall& call) {
  Settings().TempDir = call.value;
  return kApplied;
}

// /Td:dir: the drive letter and the rest of the word.
OptionResult SetTempDirWithDrive(const OptionCall& call) {
  Settings().TempDir = call.word->substr(2);
  return kApplied;
}

// ---------------------------------------------------------------------------
// The option table, searched from the top: the first entry that matches
// handles the word.

typedef bool SettingsRecord::*Switch;
constexpr Switch kNoSwitch = nullptr;

const OptionEntry kOptionTable[] = {
    {"/?", kExact, AskForHelp, 0, kNoSwitch},
    {"/HELP", kExact, AskForHelp, 0, kNoSwitch},
    {"HELP", kExact, AskForHelp, 0, kNoSwitch},
    {"/A", kExact, SetLinkMode, ModeFullSite, kNoSwitch},
    {"/A=", kPrefix, SetModeFromValue, kLinkSpec, kNoSwitch},
    {"/-A", kExact, SetLinkMode, ModeNone, kNoSwitch},
    {"/ALL", kExact, SetSwitch, 1, &SettingsRecord::ConvertAll},
    {"/-ALL", kExact, SetSwitch, 0, &SettingsRecord::ConvertAll},
    {"/ALTONLY", kExact, SetSwitch, 1, &SettingsRecord::AltOnly},
    {"/-ALTONLY", kExact, SetSwitch, 0, &SettingsRecord::AltOnly},
    {"/ATTR=", kPrefix, SetAttributes, 0, kNoSwitch},
    {"/BORDER=", kPrefix, SetBorder, 0, kNoSwitch},
    {"/BORDERS=", kPrefix, SetBorder, 0, kNoSwitch},
    {"/-BORDER", kExact, DropBorder, 0, kNoSwitch},
    {"/-BORDERS", kExact, DropBorder, 0, kNoSwitch},
    {"/BUFF=", kPrefix, SetBarPadding, 0, kNoSwitch},
    {"/CENTER", kExact, SetSwitch, 0, &SettingsRecord::NoCenter},
    {"/-CENTER", kExact, SetSwitch, 1, &SettingsRecord::NoCenter},
    {"/COLOR", kExact, SetSwitch, 1, &SettingsRecord::UseColor},
    {"/-MONO", kExact, SetSwitch, 1, &SettingsRecord::UseColor},
    {"/COPY=", kPrefix, SetCopyPath, 0, kNoSwitch},
    {"/COPY", kExact, UnsetCopyPath, 0, kNoSwitch},
    {"/CP1", kExact, SetCodePage, 1, kNoSwitch},
    {"/CP2", kExact, SetCodePage, 2, kNoSwitch},
    {"/CP3", kExact, SetCodePage, 3, kNoSwitch},
    {"/CP=", kPrefix, SetCodePageFromValue, 0, kNoSwitch},
    {"/CREATE", kExact, SetSwitch, 1, &SettingsRecord::CreateDirs},
    {"/-CREATE", kExact, SetSwitch, 0, &SettingsRecord::CreateDirs},
    {"/C", kPrefixWithPath, SetInputPath, 0, kNoSwitch},
    {"/DEBUG1", kExact, SetSwitch, 1, &SettingsRecord::Debug1},
    {"/DEBUG2", kExact, SetSwitch, 1, &SettingsRecord::Debug2},
    {"/DEBUG", kExact, SetSwitch, 1, &SettingsRecord::Debug2},
    {"/DEBUG3", kExact, SetSwitch, 1, &SettingsRecord::Debug3},
    {"/DEBUG4", kExact, AcceptWord, 0, kNoSwitch},
    {"/DEBUG*", kExact, SetAllDebug, 0, kNoSwitch},
    {"/ENV", kExact, AcceptWord, 0, kNoSwitch},
    {"/-ENV", kExact, AcceptWord, 0, kNoSwitch},
    {"/EXT=.", kPrefix, SetExtension, 0, kNoSwitch},
    {"/FILTER", kExact, SetSwitch, 1, &SettingsRecord::FilterOn},
    {"/FILTER=", kPrefix, SetFilterFile, 0, kNoSwitch},
    {"/-FILTER", kExact, SetSwitch, 0, &SettingsRecord::FilterOn},
    {"/FORCE", kExact, SetSwitch, 1, &SettingsRecord::Force},
    {"/-FORCE", kExact, SetSwitch, 0, &SettingsRecord::Force},
    {"/HTML5", kExact, SetSwitch, 1, &SettingsRecord::Html5},
    {"/-HTML5", kExact, SetSwitch, 0, &SettingsRecord::Html5},
    {"/HTTP=", kPrefix, SetSiteBrackets, 0, kNoSwitch},
    {"/-I", kExact, AcceptWord, 0, kNoSwitch},
    {"/I", kPrefixWithDot, AcceptWord, 0, kNoSwitch},
    {"/IMG", kExact, SetImageMode, ModeFullSite, kNoSwitch},
    {"/IMG=", kPrefix, SetModeFromValue, kImageSpec, kNoSwitch},
    {"/IMGALT", kExact, SetImageMode, -ModeFullSite, kNoSwitch},
    {"/IMGALT=", kPrefix, SetModeFromValue, kImageAltSpec, kNoSwitch},
    {"/-IMG", kExact, SetImageMode, ModeNone, kNoSwitch},
    {"/-IMGALT", kExact, SetImageMode, ModeNone, kNoSwitch},
    {"/INDENT", kExact, SetSwitch, 0, &SettingsRecord::NoIndent},
    {"/-INDENT", kExact, SetSwitch, 1, &SettingsRecord::NoIndent},
    {"/INPUT", kExact, SetSwitch, 0, &SettingsRecord::NoInput},
    {"/-INPUT", kExact, SetSwitch, 1, &SettingsRecord::NoInput},
    {"/INUL:", kExact, AcceptWord, 0, kNoSwitch},
    {"/INULL", kExact, AcceptWord, 0, kNoSwitch},
    {"/LEN=", kPrefix, SetWidth, 0, kNoSwitch},
    {"/LENGTH=", kPrefix, SetWidth, 0, kNoSwitch},
    {"/L", kExact, EmptyLookupFile, 0, kNoSwitch},
    {"/LF", kExact, SetSwitch, 1, &SettingsRecord::LineFeedOnly},
    {"/-LF", kExact, SetSwitch, 0, &SettingsRecord::LineFeedOnly},
    {"/LOG", kExact, SetDefaultLogFile, 0, kNoSwitch},
    {"/LOG=", kPrefix, SetLogFile, 0, kNoSwitch},
    {"/-LOG", kExact, DropLogFile, 0, kNoSwitch},
    {"/L", kPrefixWithDot, SetLookupFile, 0, kNoSwitch},
    {"/-L", kExact, UnsetLookupFile, 0, kNoSwitch},
    {"/MAP", kExact, SetMapMode, ModeFullSite, kNoSwitch},
    {"/MAP=", kPrefix, SetModeFromValue, kMapSpec, kNoSwitch},
    {"/MAPALT=", kPrefix, SetModeFromValue, kMapAltSpec, kNoSwitch},
    {"/-MAP", kExact, SetMapMode, ModeNone, kNoSwitch},
    {"/-MAPALT", kExact, SetMapMode, ModeNone, kNoSwitch},
    {"/MONO", kExact, SetSwitch, 0, &SettingsRecord::UseColor},
    {"/-COLOR", kExact, SetSwitch, 0, &SettingsRecord::UseColor},
    {"/RSPACE", kExact, SetSwitch, 1, &SettingsRecord::RuleSpace},
    {"/-RSPACE", kExact, SetSwitch, 0, &SettingsRecord::RuleSpace},
    {"/RULE", kExact, SetRuleFromNextWord, 0, kNoSwitch},
    {"/RULE=", kPrefix, SetRule, 0, kNoSwitch},
    {"/-RULE", kExact, DropRule, 0, kNoSwitch},
    {"/SPACE", kPrefix, SetSwitch, 0, &SettingsRecord::SqueezeSpaces},
    {"/-SPACE", kPrefix, SetSwitch, 1, &SettingsRecord::SqueezeSpaces},
    {"/SPAN", kExact, SetSwitch, 0, &SettingsRecord::NoSpan},
    {"/-SPAN", kExact, SetSwitch, 1, &SettingsRecord::NoSpan},
    {"/SYM", kPrefix, NoteObsoleteSymbols, 0, kNoSwitch},
    {"/-SYM", kPrefix, DropAllReferences, 0, kNoSwitch},
    {"/THREADS=", kPrefix, SetThreads, 0, kNoSwitch},
    {"/T=", kPrefix, SetTempDir, 0, kNoSwitch},
    {"/TAB", kPrefix, SetSwitch, 0, &SettingsRecord::PlainTables},
    {"/-TAB", kPrefix, SetSwitch, 1, &SettingsRecord::PlainTables},
    {"/T", kPrefixWithFourthColon, SetTempDirWithDrive, 0, kNoSwitch},
    {"/UTF8", kExact, SetSwitch, 1, &SettingsRecord::Utf8},
    {"/-UTF8", kExact, SetSwitch, 0, &SettingsRecord::Utf8},
    {"/WARN", kPrefix, SetSwitch, 1, &SettingsRecord::Warnings},
    {"/-WARN", kPrefix, SetSwitch, 0, &SettingsRecord::Warnings},
    {"/WID=", kPrefix, SetWidth, 0, kNoSwitch},
    {"/WIDTH=", kPrefix, SetWidth, 0, kNoSwitch},
};

bool EntryMatches(const OptionEntry& entry, const std::string& word) {
  const std::string text = entry.text;
  if (entry.match == kExact) return word == text;
  if (word.compare(0, text.size(), text) != 0) return false;
  switch (entry.match) {
    case kPrefixWithPath:
      return word.find_first_of(":\\") != std::string::npos;
    case kPrefixWithDot:
      return word.find('.') != std::string::npos;
    case kPrefixWithFourthColon:
      return word.size() >= 4 && word[3] == ':';
    default:
      return true;
  }
}

std::string TrimLeftBlanks(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

std::string TrimBlanks(const std::string& text) {
  const std::string left = TrimLeftBlanks(text);
  const size_t last = left.find_last_not_of(' ');
  return last == std::string::npos ? std::string() : left.substr(0, last + 1);
}

// "(" opens a file list: the following words up to ")" become InputSpec,
// each given ".HTM" when it has no extension.  A further "(" stays in its
// slot and is taken later as an ordinary word.
void GatherFileList(std::vector<std::string>* words, int open) {
  std::string list;
  for (int j = open + 1; j < OptionSlots; ++j) {
    std::string& entry = (*words)[j];
    if (entry.empty() || entry == "(") continue;
    if (entry == ")") {
      entry.clear();
      break;
    }
    if (entry.find('.') == std::string::npos) entry += ".HTM";
    if (!list.empty()) list += ' ';
    list += entry;
    entry.clear();
  }
  std::replace(list.begin(), list.end(), ';', ' ');
  Settings().InputSpec = "(" + list + ")";
}

// A word that is not an option: the input, then the output, then an error.
OptionResult TakeFreeWord(std::vector<std::string>* words, int index) {
  const std::string& word = (*words)[index];
  if (word == "(" && Settings().InputSpec.empty()) {
    GatherFileList(words, index);
    return kApplied;
  }
  if (Settings().InputSpec.empty()) {
    Settings().InputSpec = word;
  } else if (Settings().OutputSpec.empty()) {
    Settings().OutputSpec = word;
  } else {
    Say("Unexpected parameter \"" + word + "\"");
    return kFailed;
  }
  return kApplied;
}

OptionResult ApplyWord(std::vector<std::string>* words, int* index) {
  const std::string& word = (*words)[*index];
  for (const OptionEntry& entry : kOptionTable) {
    if (!EntryMatches(entry, word)) continue;
    OptionCall call;
    call.word = &word;
    call.value = word.substr(std::string(entry.text).size());
    call.arg = entry.arg;
    call.flag = entry.flag;
    call.words = words;
    call.index = index;
    return entry.handler(call);
  }
  if (word[0] == '/') {
    Say("Unexpected parameter \"" + word + "\"");
    return kFailed;
  }
  return TakeFreeWord(words, *index);
}

}  // namespace

void SplitOptionWords(const std::string& text,
                      std::vector<std::string>* words) {
  words->assign(OptionSlots, std::string());
  std::string rest = TrimBlanks(text);
  int slot = 1;
  while (slot < OptionSlots && !rest.empty()) {
    const char first = rest[0];
    if (first == '"' || first == '\'') {
      const size_t close = rest.find(first, 1);
      if (close != std::string::npos) {
        (*words)[slot++] = rest.substr(1, close - 1);
        // The character after the closing quote is the separator.
        rest = close + 2 < rest.size() ? TrimLeftBlanks(rest.substr(close + 2))
                                       : std::string();
        continue;
      }
    }
    if (first == '(') {
      (*words)[slot++] = "(";
      rest = TrimLeftBlanks(rest.substr(1));
      continue;
    }
    std::string word;
    const size_t blank = rest.find(' ');
    if (blank == std::string::npos) {
      word = rest;
      rest.clear();
    } else {
      word = rest.substr(0, blank);
      rest = TrimLeftBlanks(rest.substr(blank + 1));
    }
    int closers = 0;
    while (word.size() > 1 && word.back() == ')') {
      word.pop_back();
      ++closers;
    }
    (*words)[slot++] = word;
    // A ")" that would need a slot beyond the last is dropped; the list it
    // closes then simply runs to its last word.
    for (; closers > 0 && slot < OptionSlots; --closers) {
      (*words)[slot++] = ")";
    }
  }
  (*words)[0] = rest;
}

std::string PrepareQuotedValues(const std::string& optionText) {
  std::string text = optionText;
  // The splitter takes an apostrophe for a quote as well, so /LOG='A.LOG'
  // likewise becomes /LOG and the word A.LOG.
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '=' && (text[i + 1] == '"' || text[i + 1] == '\'')) {
      text[i] = ' ';
    }
  }
  return text;
}

bool ApplyOptionWords(const std::string& optionText) {
  std::vector<std::string> words;
  SplitOptionWords(PrepareQuotedValues(optionText), &words);
  for (int index = 1; index < OptionSlots; ++index) {
    if (words[index].empty()) continue;
    const OptionResult result = ApplyWord(&words, &index);
    if (result != kApplied) return false;
  }
  return true;
}
