// Test helper for the configuration tests: a fresh directory with a short
// name under /tmp that is the current directory while an instance lives.
#ifndef KALMOTEX_TESTS_CONFIG_WORK_DIR_H_
#define KALMOTEX_TESTS_CONFIG_WORK_DIR_H_

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

class WorkDir {
 public:
  WorkDir() {
    char saved[PATH_MAX];
    if (getcwd(saved, sizeof saved) != nullptr) saved_ = saved;
    char name[] = "/tmp/kcXXXXXX";
    if (mkdtemp(name) != nullptr) path_ = name;
    if (!path_.empty() && chdir(path_.c_str()) != 0) path_.clear();
  }
  ~WorkDir() {
    if (!saved_.empty() && chdir(saved_.c_str()) != 0) return;
    if (!path_.empty()) {
      const std::string command = "rm -rf '" + path_ + "'";
      if (std::system(command.c_str()) != 0) return;
    }
  }

  bool Ready() const { return !path_.empty(); }

  // The Linux path of the directory.
  const std::string& Path() const { return path_; }

  // The directory as the program names it: "C:\TMP\KCABC123".
  std::string DosName() const {
    std::string dos = "C:";
    for (char c : path_) {
      if (c == '/') c = '\\';
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      dos += c;
    }
    return dos;
  }

 private:
  std::string saved_;
  std::string path_;
};

#endif  // KALMOTEX_TESTS_CONFIG_WORK_DIR_H_
