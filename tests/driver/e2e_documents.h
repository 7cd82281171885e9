// The documents of the end-to-end cases, each with the option words of its
// case that a converter takes, for tests that convert them in memory and
// compare with the command.
#ifndef KALMOTEX_TESTS_DRIVER_E2E_DOCUMENTS_H_
#define KALMOTEX_TESTS_DRIVER_E2E_DOCUMENTS_H_

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dir_entries.h"

// One input file of an end-to-end case.
struct E2eDocument {
  std::string Case;     // the case directory's name
  std::string InDir;    // the case's in/ directory
  std::string Name;     // the file's name there
  std::string Options;  // the case's option words a converter takes
  std::string Bytes;    // the file's contents
};

inline std::string ReadE2eFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

inline bool IsRegularE2eFile(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

inline std::string UpperE2e(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

inline bool EndsWithE2e(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// True for the words of a case that choose files or belong to a run of the
// command only: names, help words, /C path, /COPY=, /LOG, /EXT=, /T=, /Q,
// /ATTR=, /CREATE, /THREADS=, and words naming the case's work directory.
inline bool IsRunOnlyWord(const std::string& word) {
  const std::string upper = UpperE2e(word);
  if (upper.empty() || upper[0] != '/') return true;
  if (upper.find("{WORK}") != std::string::npos ||
      upper.find("{TMP}") != std::string::npos) {
    return true;
  }
  static const char* const kRunWords[] = {"/COPY",   "/LOG",   "/EXT=",
                                          "/THREADS=", "/T=", "/ATTR=",
                                          "/CREATE", "/?",    "/HELP"};
  for (const char* prefix : kRunWords) {
    if (upper.rfind(prefix, 0) == 0) return true;
  }
  if (upper == "/Q") return true;
  return upper.rfind("/C", 0) == 0 && upper.rfind("/CP", 0) != 0 &&
         upper != "/COLOR";
}

// Every document of every case under casesDir: the regular files of its
// in/ directory but lists, logs, init files and earlier outputs.  A case
// without /I or /-I gets /IKALMOTEX.INI when it brings that file, /-I
// otherwise, so that the command and a converter read the same init file.
inline std::vector<E2eDocument> CollectE2eDocuments(const std::string& casesDir) {
  std::vector<E2eDocument> documents;
  for (const std::string& name : DirEntries(casesDir)) {
    const std::string caseDir = casesDir + "/" + name;
    const std::string inDir = caseDir + "/in";
    std::istringstream args(ReadE2eFile(caseDir + "/args"));
    std::string options;
    bool choosesInit = false;
    for (std::string word; std::getline(args, word);) {
      if (IsRunOnlyWord(word)) continue;
      const std::string upper = UpperE2e(word);
      if (upper.rfind("/I", 0) == 0 && upper.rfind("/IMG", 0) != 0) {
        choosesInit = true;
      }
      options += (options.empty() ? "" : " ") + word;
    }
    const std::vector<std::string> files = DirEntries(inDir);
    bool bringsInit = false;
    for (const std::string& file : files) {
      if (UpperE2e(file) == "KALMOTEX.INI") bringsInit = true;
    }
    if (!choosesInit) options += bringsInit ? " /IKALMOTEX.INI" : " /-I";
    for (const std::string& file : files) {
      const std::string upper = UpperE2e(file);
      if (EndsWithE2e(upper, ".OUT") || EndsWithE2e(upper, ".LOG") ||
          EndsWithE2e(upper, ".LST") || EndsWithE2e(upper, ".INI") ||
          !IsRegularE2eFile(inDir + "/" + file)) {
        continue;
      }
      documents.push_back(
          {name, inDir, file, options, ReadE2eFile(inDir + "/" + file)});
    }
  }
  return documents;
}

#endif  // KALMOTEX_TESTS_DRIVER_E2E_DOCUMENTS_H_
