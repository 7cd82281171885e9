// Where the option words come from: the init file, the environment variable
// named after the program and the command line, joined in that order, with
// %NAME% references to environment variables expanded.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "config/config.h"
#include "files/files.h"
#include "platform/platform.h"

namespace {

std::string Upper(const std::string& text) {
  std::string upper = text;
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

std::string TrimLeftBlanks(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

std::string TrimRightBlanks(const std::string& text) {
  const size_t last = text.find_last_not_of(' ');
  return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

bool Holds(const std::string& text, const char* part) {
  return text.find(part) != std::string::npos;
}

// Cuts line at the first occurrence of marker found after its first
// character, and removes the blanks left before the cut.
std::string CutAt(const std::string& line, const char* marker) {
  const size_t at = line.find(marker, 1);
  if (at == std::string::npos) return line;
  return TrimRightBlanks(line.substr(0, at));
}

// A reference name holds none of these characters.
bool IsReferenceName(const std::string& name) {
  return !name.empty() &&
         name.find_first_of(" \"./\\[]:|<>+=;,*?") == std::string::npos;
}

// The words that, as an init file name, mean "no init file".
bool NamesNoInitFile(const std::string& name) {
  const std::string upper = Upper(name);
  return upper == "/-I" || upper == "/INULL" || upper == "/INUL:";
}

void ReportMissingInitFile(const std::string& name, bool showMessages) {
  if (showMessages) {
    ConsoleWrite("Init file " + name + " could not be found.  Skipping.\n");
  }
}

// Turns Settings().InitFile, as chosen by the option words, into the full name
// of an existing file, or "" when no init file is to be read.
void ResolveInitFile(const std::string& defaultInitName, bool showMessages) {
  std::string& initFile = Settings().InitFile;
  if (initFile == "NULL") {
    initFile.clear();
    return;
  }
  if (initFile.empty()) {
    const std::string chosen = EnvironmentValue("QX");
    initFile = chosen.empty() ? defaultInitName : chosen;
  }
  if (NamesNoInitFile(initFile)) {
    initFile.clear();
    return;
  }
  std::string completed;
  int16_t status = 0;
  const std::string chosenName = initFile;
  if (initFile.find_first_of("\\:") != std::string::npos) {
    EXTFSPEC(initFile, "", &completed, &status);
    if (completed.empty() || !FileExists(completed)) {
      ReportMissingInitFile(completed.empty() ? initFile : completed,
                            showMessages);
      initFile.clear();
      return;
    }
    initFile = completed;
    return;
  }
  const std::string found = FindOnPath(initFile);
  if (found.empty()) {
    // Completing would cut the long names of these places to eight-plus-
    // three, which may name another directory or none: the name stays as
    // found.
    initFile = FindInDataPlaces(initFile);
    if (initFile.empty() && chosenName != defaultInitName) {
      ReportMissingInitFile(chosenName, showMessages);
    }
    return;
  }
  EXTFSPEC(found, "", &completed, &status);
  initFile = completed;
}

// The option lines of the program's section of the init file, each followed
// by one blank.
std::string ReadInitOptions(const std::string& section) {
  std::string options;
  OsFile* file = OpenInitFileRead(Settings().InitFile);
  if (file == nullptr) return options;
  bool inSection = true;
  std::string line;
  while (ReadFileLine(file, &line)) {
    TakeInitFileLine(line, section, &inSection, &options);
  }
  CloseFile(file);
  return options;
}

}  // namespace

std::string HelpRequest(const std::string& commandText) {
  const std::string scan = "  " + Upper(commandText) + "  ";
  if (!Holds(scan, " /? ") && !Holds(scan, " /HELP ") &&
      !AsksForUsage(commandText)) {
    return std::string();
  }
  if (Holds(scan, "/MONO") || Holds(scan, "/-COLOR")) return "/MONO /?";
  return "/?";
}

std::string VariableOptionText(const std::string& value) {
  std::string converted = value;
  bool inQuotes = false;
  for (char& c : converted) {
    if (c == '"') {
      inQuotes = !inQuotes;
    } else if (c == ',' && !inQuotes) {
      c = '=';
    }
  }
  return converted;
}

std::string ChooseInitFile(const std::string& scanText) {
  const std::string scan = Upper(scanText);
  // The last /I word that names a file or "no file" wins, so the text is
  // read from its end.  Walking leftwards, nextEquals is the first "=" at or
  // after the position (the end of the word when none) and dotBefore tells
  // whether a "." comes before it: each occurrence is judged at once.
  size_t nextEquals = scan.size();
  bool dotBefore = false;
  for (size_t i = scan.size(); i-- > 0;) {
    const char c = scan[i];
    if (c == ' ' || c == '=') {
      nextEquals = i;
      dotBefore = false;
    } else if (c == '.') {
      dotBefore = true;
    }
    if (c != '/' || i + 1 >= scan.size() || scan[i + 1] != 'I') continue;
    if (dotBefore) return scan.substr(i + 2, nextEquals - i - 2);
    if (nextEquals - i == 6 && (scan.compare(i, 6, "/INUL:") == 0 ||
                                scan.compare(i, 6, "/INULL") == 0)) {
      return "NULL";
    }
  }
  if (Holds(scan, "/-I ")) return "NULL";
  return std::string();
}

void TakeInitFileLine(const std::string& rawLine, const std::string& section,
                      bool* inSection, std::string* options) {
  const std::string line = Upper(TrimRightBlanks(TrimLeftBlanks(rawLine)));
  if (line.empty()) return;
  const char first = line[0];
  if (first == ';' || first == '\'' || first == ':') return;
  if (first == '[') {
    *inSection = line == Upper(section);
    return;
  }
  if (first != '/' || !*inSection) return;
  std::string optionLine = CutAt(line, "  ;");
  optionLine = CutAt(optionLine, " /*");
  *options += optionLine + " ";
}

std::string ExpandReferences(const std::string& text,
                             std::string (*lookup)(const std::string&)) {
  size_t open = text.find('%');
  if (open == std::string::npos) return text;
  std::string expanded = text.substr(0, open);
  // Each pass starts at a "%" of the original text.  A value that was put in
  // is never searched again, so a variable that names itself cannot loop.
  for (;;) {
    const size_t close = text.find('%', open + 1);
    if (close == std::string::npos) {
      expanded.append(text, open, std::string::npos);
      break;
    }
    const std::string name = text.substr(open + 1, close - open - 1);
    const std::string value =
        IsReferenceName(name) ? lookup(Upper(name)) : std::string();
    if (value.empty()) {
      // The second "%" may open the next reference.
      expanded.append(text, open, close - open);
      open = close;
      continue;
    }
    expanded += value;
    open = text.find('%', close + 1);
    if (open == std::string::npos) {
      expanded.append(text, close + 1, std::string::npos);
      break;
    }
    expanded.append(text, close + 1, open - close - 1);
  }
  return expanded;
}

std::string FindOnPath(const std::string& name) {
  const std::string program = OwnProgramPath();
  const size_t lastSeparator = program.rfind('\\');
  const std::string programDir = lastSeparator == std::string::npos
                                     ? std::string()
                                     : program.substr(0, lastSeparator + 1);
  const std::string list =
      ";" + programDir + ";" + EnvironmentValue("PATH") + ";";
  // The fields of the list split at ";"; the first, empty one stands for
  // the current directory.
  size_t start = 0;
  for (size_t end = list.find(';', start); end != std::string::npos;
       start = end + 1, end = list.find(';', start)) {
    std::string entry = list.substr(start, end - start);
    // A "/" at the end is a separator too (PATH entries such as /opt/bin/).
    if (!entry.empty() && entry.back() != '\\' && entry.back() != '/') {
      entry += '\\';
    }
    const std::string candidate = entry + name;
    if (FileExists(candidate)) return candidate;
  }
  return std::string();
}

std::string InstalledDataDirectory() {
  // The program's own directory is bin/ of an installation: its data lies
  // in share/kalmotex beside it.
  const std::string program = OwnProgramPath();
  const size_t programSlash = program.rfind('\\');
  const size_t binSlash = programSlash == std::string::npos || programSlash == 0
                              ? std::string::npos
                              : program.rfind('\\', programSlash - 1);
  if (binSlash == std::string::npos) return std::string();
  return program.substr(0, binSlash + 1) + "share\\kalmotex";
}

std::string FindInDataPlaces(const std::string& name) {
  std::vector<std::string> places;
  // A relative XDG_CONFIG_HOME is no place at all, as for every program
  // that follows the base directory convention.
  const std::string config = EnvironmentValue("XDG_CONFIG_HOME");
  const std::string home = EnvironmentValue("HOME");
  if (!config.empty() && config[0] == '/') {
    places.push_back(config + "/kalmotex");
  } else if (!home.empty() && home[0] == '/') {
    places.push_back(home + "/.config/kalmotex");
  }
  const std::string installed = InstalledDataDirectory();
  if (!installed.empty()) places.push_back(installed);
  for (const std::string& place : places) {
    std::string candidate = place + "/" + name;
    std::replace(candidate.begin(), candidate.end(), '/', '\\');
    if (candidate.compare(0, 2, "C:") != 0) candidate.insert(0, "C:");
    if (FileExists(candidate)) return candidate;
  }
  return std::string();
}

std::string GatherOptionText(const std::string& defaultInitName) {
  const std::string command =
      TrimRightBlanks(TrimLeftBlanks(Upper(CommandTail())));
  const std::string help = HelpRequest(command);
  if (!help.empty()) {
    if (AsksForUsage(command)) HelpExitCode = 0;
    return help;
  }

  std::string scan = " " + command + " ";
  const std::string programName =
      defaultInitName.substr(0, defaultInitName.find('.'));
  std::string variable = EnvironmentValue(programName);
  if (!variable.empty()) {
    variable = DosOptionWords(VariableOptionText(variable), false);
    scan += variable + " ";
  }
  const std::string upperScan = Upper(scan);

  // A /Q word keeps the init file messages quiet; the parser still rejects
  // the word itself.
  const bool showMessages = OutputIsScreen() && !Holds(upperScan, " /Q ");
  Settings().InitFile = ChooseInitFile(upperScan);
  ResolveInitFile(defaultInitName, showMessages);
  std::string initOptions;
  if (!Settings().InitFile.empty()) {
    if (showMessages) ConsoleWrite("Reading " + Settings().InitFile + "...\n");
    initOptions = ReadInitOptions("[" + programName + "]");
  }

  std::string text = TrimLeftBlanks(initOptions) + " " +
                     TrimLeftBlanks(variable) + " " + command;
  text = TrimRightBlanks(Upper(text));
  if (!Holds(text, "/-ENV")) text = ExpandReferences(text, EnvironmentValue);
  if (Holds(text, "/DEBUG")) ConsoleWrite("/DEBUG: " + text + "\n");
  if (Holds(text, "/?&H") || Holds(text, "/?HEX")) ShowCodeTable();
  return text;
}

bool GatherConverterOptionText(const std::string& words, std::string* text,
                               std::string* error) {
  const std::string command =
      TrimRightBlanks(TrimLeftBlanks(Upper(DosOptionWords(words, true))));
  if (!HelpRequest(command).empty() || Holds(command, "/?")) {
    *error = "The help screens belong to the command line (kalmotex /?).";
    return false;
  }
  std::string& initFile = Settings().InitFile;
  initFile = ChooseInitFile(" " + command + " ");
  if (initFile == "NULL" || NamesNoInitFile(initFile)) {
    initFile.clear();
  } else if (initFile.empty()) {
    initFile = BuiltInInitName;
  } else {
    std::string completed;
    int16_t status = 0;
    EXTFSPEC(initFile, "", &completed, &status);
    if (completed.empty() || !FileExists(completed)) {
      *error = "Init file " + (completed.empty() ? initFile : completed) +
               " could not be found.";
      initFile.clear();
      return false;
    }
    initFile = completed;
  }
  const std::string initOptions =
      initFile.empty() ? std::string() : ReadInitOptions("[KALMOTEX]");
  *text = TrimRightBlanks(Upper(TrimLeftBlanks(initOptions) + " " + command));
  return true;
}
