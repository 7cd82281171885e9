// Test helper for the link, image, map, form and site-note handlers: runs a
// list of steps (tags and text) against a fresh rendering state and returns
// the bytes written to the output file.
#ifndef KALMOTEX_TESTS_RENDER_LINKS_HARNESS_H_
#define KALMOTEX_TESTS_RENDER_LINKS_HARNESS_H_

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "config/config.h"
#include "driver/driver.h"
#include "platform/platform.h"
#include "render/handlers.h"
#include "render/render.h"

// Settings with the given link, image and map modes and their derived note
// and address flags.
inline void UseModes(int linkMode, int imageMode, int mapMode) {
  SetDefaultSettings();
  Settings().LinkMode = linkMode;
  Settings().ImageMode = imageMode;
  Settings().MapMode = mapMode;
  ComputeDerivedSettings();
}

// Puts back what the handler tests change: default settings, the built-in
// entities and a fresh rendering state.
inline void RestoreDefaults() {
  SetDefaultSettings();
  UseBuiltInEntities();
  ResetRenderState();
  NotesFile.clear();
}

// A private directory for the output and notes files of one test.
class ScratchDir {
 public:
  ScratchDir() {
    char pattern[] = "/tmp/KLXXXXXX";
    const char* made = mkdtemp(pattern);
    path_ = made != nullptr ? made : "/tmp";
  }
  ~ScratchDir() {
    std::string command = "rm -rf '" + path_ + "'";
    if (path_ != "/tmp") std::system(command.c_str());
  }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Hands a tag to the handler of its name; false for a name without one here.
inline bool RunHandler(const std::string& tag) {
  struct Route {
    const char* Name;
    void (*Handler)(const std::string&);
  };
  static const Route routes[] = {
      {"<A>", HandleLinkStart},   {"</A>", HandleLinkEnd},
      {"<IMG>", HandleImage},     {"<AREA>", HandleMapArea},
      {"<MAP>", HandleMapStart},  {"</MAP>", HandleMapEnd},
      {"<INPUT>", HandleInput},   {"<SELECT>", HandleSelect},
      {"</SELECT>", HandleSelectEnd}, {"<OPTION>", HandleOption},
  };
  const std::string name = TagName(tag);
  for (const Route& route : routes) {
    if (name == route.Name) {
      route.Handler(tag);
      return true;
    }
  }
  return false;
}

// Runs steps on a fresh state (the current Settings and entity table): a
// step that begins with "<" is a tag, any other is text for AddText.  The
// last line is finished with EndLine(Plain) and, with notes, the site-notes
// block follows.  Returns the output file's bytes.
inline std::string RunSteps(const std::vector<std::string>& steps,
                            void (*prepare)() = nullptr) {
  ScratchDir dir;
  const std::string outName = dir.File("OUT.TXT");
  NotesFile = dir.File("NOTES.FSI");
  ResetRenderState();
  if (prepare != nullptr) prepare();
  OutputFile() = OpenFileCreate(outName, false);
  if (Settings().NoteMode[KindLink] || Settings().NoteMode[KindImage] ||
      Settings().NoteMode[KindMap]) {
    OpenNotesFile();
  }
  for (const std::string& step : steps) {
    if (!step.empty() && step[0] == '<') {
      RunHandler(step);
    } else {
      AddText(step);
    }
  }
  if (!RenderState().LineBuffer.empty()) EndLine(EndMode::Plain, false);
  FinishSiteNotes();
  CloseFile(OutputFile());
  OutputFile() = nullptr;
  return ReadBytes(outName);
}

#endif  // KALMOTEX_TESTS_RENDER_LINKS_HARNESS_H_
