// A real temporary directory tree for the platform tests, removed at the
// end of each test, and a guard that puts the working directory back.
#ifndef KALMOTEX_TESTS_PLATFORM_TEMP_TREE_H_
#define KALMOTEX_TESTS_PLATFORM_TEMP_TREE_H_

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class TempTree {
 public:
  TempTree() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "kxplat_XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    if (made != nullptr) root_ = made;
  }
  ~TempTree() {
    if (root_.empty()) return;
    std::error_code ignored;
    // Read-only entries would survive a plain removal as another user.
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(root_, ignored);
  }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  bool Ok() const { return !root_.empty(); }

  // Native path of relative (with "/" separators) inside the tree.
  std::string Path(const std::string& relative = "") const {
    return relative.empty() ? root_ : root_ + "/" + relative;
  }

  // The tree's root in DOS form: "C:\tmp\kxplat_Ab12Cd".
  std::string Dos() const {
    std::string dos = "C:";
    for (char c : root_) dos += (c == '/') ? '\\' : c;
    return dos;
  }

  // A DOS name below the root: Dos() + "\" + relative.
  std::string Dos(const std::string& relative) const {
    return Dos() + "\\" + relative;
  }

  void Write(const std::string& relative, const std::string& content) const {
    std::ofstream out(Path(relative), std::ios::binary | std::ios::trunc);
    out << content;
  }

  void MakeDir(const std::string& relative) const {
    mkdir(Path(relative).c_str(), 0755);
  }

  bool Exists(const std::string& relative) const {
    struct stat info;
    return lstat(Path(relative).c_str(), &info) == 0;
  }

  // Whole content of a file, "<missing>" when it cannot be read.
  std::string Read(const std::string& relative) const {
    std::ifstream in(Path(relative), std::ios::binary);
    if (!in) return "<missing>";
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
  }

 private:
  std::string root_;
};

// Puts the working directory back when it goes out of scope.
class WorkingDirectoryGuard {
 public:
  WorkingDirectoryGuard() : saved_(std::filesystem::current_path()) {}
  ~WorkingDirectoryGuard() {
    std::error_code ignored;
    std::filesystem::current_path(saved_, ignored);
  }

 private:
  std::filesystem::path saved_;
};

#endif  // KALMOTEX_TESTS_PLATFORM_TEMP_TREE_H_
