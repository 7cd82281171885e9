// The file-name and string library: completing a file specification in
// drive:\dir\8.3 form, finding the last occurrence of a substring, replacing
// every occurrence, and locating a field of a delimited string.
#include <algorithm>
#include <string_view>

#include "files/files.h"
#include "platform/platform.h"

namespace {

// Marks that may never appear in a file specification, besides the control
// codes below 32 and the code 127.
constexpr std::string_view kForbiddenMarks = "\"+,;<=>[]|";

bool IsForbiddenInSpec(unsigned char c) {
  return c < 32 || c == 127 || kForbiddenMarks.find(static_cast<char>(c)) !=
                                   std::string_view::npos;
}

// A directory name cut to eight-plus-three: at most 8 characters before the
// first "." and at most 3 after it.  Whatever follows those 3 is kept in the
// extension part as it stands, so that a caller can judge it.
std::string CutToEightThree(std::string_view name) {
  size_t dot = name.find('.');
  if (dot == std::string_view::npos) return std::string(name.substr(0, 8));
  std::string cut(name.substr(0, std::min<size_t>(dot, 8)));
  cut += '.';
  cut += name.substr(dot + 1, 3);
  return cut;
}

// Drops the last directory of a completed path that ends with "\"
// ("C:\A\B\" becomes "C:\A\").
void DropLastDirectory(std::string* result) {
  result->pop_back();
  while (!result->empty() && result->back() != '\\') result->pop_back();
}

// True when the directory part of a completed path (up to its final "\")
// is missing.  The root of a drive is never missing.
bool DirectoryPartMissing(const std::string& result) {
  return result.size() > 3 &&
         !DirectoryExists(result.substr(0, result.size() - 1));
}

}  // namespace

void EXTFSPEC(const std::string& spec, const std::string& defaultExt,
              std::string* result, int16_t* status) {
  std::string s = UpperCase(spec);
  std::string ext = UpperCase(defaultExt);
  result->clear();
  *status = 0;
  if (s.empty()) *status = -1;
  ext = (!ext.empty() && ext[0] == '.') ? ext.substr(1, 3) : ext.substr(0, 3);

  for (char& c : s) {
    if (IsForbiddenInSpec(static_cast<unsigned char>(c))) *status = -1;
    if (c == '/') c = '\\';
  }
  if (*status < 0) return;

  // The drive: "X:" may only stand at the very start.  A misplaced ":" still
  // leaves the current drive in the result so that it is never garbage.
  const char current = CurrentDrive();
  char drive = current;
  size_t colon = s.find(':');
  if (colon == 1) {
    drive = s[0];
    s.erase(0, 2);
    if (drive != current) {
      SelectDrive(drive);
      if (CurrentDrive() != drive) *status = 1;
      SelectDrive(current);
    }
  } else if (colon != std::string::npos) {
    *status = -1;
  }
  if (s.find(':') != std::string::npos) *status = -1;

  *result = std::string(1, drive) + ":\\";
  if (*status < 0) return;

  size_t pos = 0;  // start of the part of s not yet taken
  if (!s.empty() && s[0] == '\\') {
    pos = 1;
  } else if (*status == 0) {
    // A relative path starts in the drive's current directory; a drive that
    // is not available leaves it at the root.
    std::string dir = CurrentDirectory(drive);
    if (!dir.empty()) dir.erase(0, 1);
    if (!dir.empty()) *result += UpperCase(dir) + "\\";
  }

  // Directory components, one per "\".
  size_t slash;
  do {
    std::string_view rest = std::string_view(s).substr(pos);
    if (rest == "." || rest == "..") s += '\\';
    slash = s.find('\\', pos);
    if (slash == pos) {
      *status = -1;
    } else if (slash != std::string::npos) {
      std::string_view comp = std::string_view(s).substr(pos, slash - pos);
      if (comp == "..") {
        if (result->size() > 3) {
          DropLastDirectory(result);
        } else {
          *status = -1;
        }
      } else if (comp != ".") {
        *result += CutToEightThree(comp) + "\\";
      }
      pos = slash + 1;
    }
  } while (slash != std::string::npos && *status == 0);
  if (*status < 0) return;

  // The final name.
  std::string_view last = std::string_view(s).substr(pos);
  const bool hasDot = last.find('.') != std::string_view::npos;
  std::string name = CutToEightThree(last);
  if (hasDot && name.find('.', name.find('.') + 1) != std::string::npos) {
    *status = -1;
  }

  if (name.empty()) {
    // A path ending with "\" or a bare drive stands for all files there.
    if (DirectoryPartMissing(*result)) *status = 2;
    *result += "*.*";
    return;
  }
  if (*status == 0) {
    if (DirectoryExists(*result + name)) {
      *result += name + "\\*.*";
      return;
    }
    if (DirectoryPartMissing(*result)) *status = 2;
  }
  *result += name;
  if (!hasDot) *result += "." + ext;
}

void RINSTR(const std::string& text, const std::string& find, int* position) {
  // An empty find is never found: there is nothing to look for.
  if (find.empty() || find.size() > text.size()) {
    *position = 0;
    return;
  }
  size_t at = text.rfind(find);
  *position = at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

void REPLACST(std::string* text, const std::string& find,
              const std::string& repl, int16_t* replaced, int16_t* error) {
  *replaced = 0;
  if (find.empty()) {
    *error = -1;
    return;
  }
  *error = 0;
  if (find == repl) return;
  size_t at = text->find(find);
  if (at == std::string::npos) return;

  // Searching on after each inserted text is the same as searching the
  // original text after each occurrence, so the result is built in one pass.
  std::string out;
  out.reserve(text->size());
  size_t from = 0;
  while (at != std::string::npos) {
    out.append(*text, from, at - from);
    out += repl;
    from = at + find.size();
    at = text->find(find, from);
  }
  out.append(*text, from, std::string::npos);
  *text = std::move(out);
  *replaced = -1;
}

void EXTRACT(const std::string& text, const std::string& delim, int n,
             int* start, int* length) {
  if (delim.empty() || n < 1) {
    *length = -1;
    return;
  }
  int fieldStart = 1;
  int remaining = n;
  int next;  // position of the delimiter ending the field, 0 when none
  do {
    size_t at = text.find(delim, static_cast<size_t>(fieldStart - 1));
    next = at == std::string::npos ? 0 : static_cast<int>(at) + 1;
    --remaining;
    if (remaining == 0) {
      *length = next > 0 ? next - fieldStart
                         : static_cast<int>(text.size()) - fieldStart + 1;
    } else if (next == 0) {
      *length = 0;  // fewer than n fields; start stays at the last one
    } else {
      fieldStart = next + static_cast<int>(delim.size());
    }
  } while (next != 0 && remaining != 0);
  *start = fieldStart;
}
