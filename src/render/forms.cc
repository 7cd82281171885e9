// Form fields as small text pictures: check boxes "[_] ", radio buttons
// "(_) ", text fields and buttons through the input template, and the
// choices of selection lists one below the other behind "(_)" or "[_]".
#include <string>

#include "config/config.h"
#include "files/files.h"
#include "render/handlers.h"
#include "render/render.h"

namespace {

// The field type of an INPUT tag: the first run of letters after "TYPE",
// upper-cased ("" when the tag names no type).
std::string FieldType(const std::string& upperTag) {
  std::string type;
  const size_t at = upperTag.find("TYPE");
  if (at == std::string::npos) return type;
  for (size_t i = at + 4; i < upperTag.size(); ++i) {
    const char c = upperTag[i];
    if (c >= 'A' && c <= 'Z') {
      type += c;
    } else if (!type.empty()) {
      break;
    }
  }
  return type;
}

// A copy of text with every occurrence of the character find replaced by
// repl; inserted text is never looked at again.
std::string ReplaceChar(const std::string& text, char find,
                        const std::string& repl) {
  std::string result;
  result.reserve(text.size());
  for (char c : text) {
    if (c == find) {
      result += repl;
    } else {
      result += c;
    }
  }
  return result;
}

// Fixed pictures of the field types that are not text fields.
struct FieldPicture {
  const char* Type;       // TYPE= value, upper case
  const char* Plain;      // shown normally
  const char* Checked;    // shown when the tag says CHECKED
};

constexpr FieldPicture FieldPictures[] = {
    {"CHECKBOX", "[_] ", "[X] "},
    {"RADIO", "(_) ", "(X) "},
    {"HIDDEN", "", ""},
    {"IMAGE", "", ""},
};

// A text field or button drawn through the input template: "@" takes the
// value, "+" widens the field with underscores to its size.
void ShowTextField(const std::string& tag) {
  const std::string& pattern = Settings().InputTemplate;
  if (pattern.size() < 2) return;
  std::string field = pattern.substr(1);
  if (field.find('@') != std::string::npos) {
    const std::string value =
        AttributeValue(tag, "VALUE=", "", ValueMode::Full);
    field = ReplaceChar(field, '@', value);
  }
  if (field.find('+') != std::string::npos) {
    int size = NumberOfText(AttributeValue(tag, "SIZE=", "0", ValueMode::Full));
    const int cap = static_cast<unsigned char>(pattern[0]);
    if (size > cap) size = cap;
    const int length = static_cast<int>(TextColumns(field));
    if (length < size) {
      field = ReplaceChar(field, '+', std::string(size - length + 1, '_'));
    } else {
      field = ReplaceChar(field, '+', "");
    }
  }
  if (field == "<>") return;
  AddText(field);
}

}  // namespace

void HandleInput(const std::string& tag) {
  if (Settings().NoInput) return;
  const std::string upperTag = UpperCase(tag);
  const std::string type = FieldType(upperTag);
  for (const FieldPicture& picture : FieldPictures) {
    if (type != picture.Type) continue;
    const bool checked = upperTag.find("CHECKED") != std::string::npos;
    AddText(checked ? picture.Checked : picture.Plain);
    return;
  }
  ShowTextField(tag);
}

void HandleSelect(const std::string& tag) {
  RenderStateRecord& renderState = RenderState();
  renderState.SelectColumn = -1;
  renderState.SelectKind = HoldsUpperCased(tag, "MULTIPLE") ? 2 : 1;
  if (renderState.InTable) EndLine(EndMode::Plain, false);
}

void HandleOption(const std::string&) {
  RenderStateRecord& state = RenderState();
  if (state.SelectColumn < -1) {
    // No list is open, so there is no column to line up with: the marker
    // stands where the option stands and no list state changes.
    AddText("(_)");
    return;
  }
  if (state.SelectColumn == -1) {
    // The first option stays on the current line (or cell line); its column
    // is where the later options go.
    const size_t lastBreak = state.LineBuffer.rfind(CellLineBreak);
    const size_t lineStart = lastBreak == std::string::npos ? 0 : lastBreak + 1;
    state.SelectColumn = static_cast<int>(TextColumns(
        std::string_view(state.LineBuffer).substr(lineStart)));
    state.OptionAlign = 1;
  } else {
    EndLine(EndMode::Plain, false);
    AddText(std::string(state.SelectColumn, ' '));
  }
  AddText(state.SelectKind == 1 ? "(_)" : "[_]");
}

void HandleSelectEnd(const std::string&) {
  RenderStateRecord& renderState = RenderState();
  EndLine(EndMode::Plain, false);
  renderState.SelectColumn = -2;
  renderState.OptionAlign = 0;
}
