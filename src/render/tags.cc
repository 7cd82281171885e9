// Taking a tag apart: its name, one attribute's value, the alignment of a
// table cell, the base address of a BASE tag and the texts that stand for
// emphasis, heading and title tags.  Every search is a plain substring search
// in the tag text; there is no attribute parser.
#include <string>
#include <string_view>

#include "config/config.h"
#include "files/files.h"
#include "files/name_table.h"
#include "render/handlers.h"
#include "render/render.h"

const char* const TagTextNames[22] = {
    "<B>",     "</B>",     "<U>",  "</U>",  "<I>",  "</I>",
    "<EM>",    "</EM>",    "<TITLE>", "</TITLE>", "<H1>", "<H2>",
    "<H3>",    "<H4>",     "<H5>", "<H6>",  "</H1>", "</H2>",
    "</H3>",   "</H4>",    "</H5>", "</H6>"};

namespace {

// Attribute names whose quoted relative values are taken relative to the
// address of the last BASE tag.
const char* const kAddressAttributes[] = {"HREF=", "ID=", "NAME=", "SRC="};

// ALIGN= forms in the order they are tried; the first one found in the
// upper-cased tag text decides.
struct AlignmentForm {
  const char* text;
  int align;
};
const AlignmentForm kAlignmentForms[] = {
    {"ALIGN=BLEEDLEFT", AlignLeft},  {"ALIGN=LEFT", AlignLeft},
    {"ALIGN=\"LEFT", AlignLeft},     {"ALIGN=CENTER", AlignCenter},
    {"ALIGN=\"CENTER", AlignCenter}, {"ALIGN=RIGHT", AlignRight},
    {"ALIGN=\"RIGHT", AlignRight},   {"ALIGN=BLEEDRIGHT", AlignRight},
    {"ALIGN=JUSTIFY", AlignJustify},
};

// The byte as UpperCase gives it: only a to z change.
char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Characters that end an unquoted value (skipped when they come first).
bool EndsUnquotedValue(char c) {
  return c == ' ' || c == '<' || c == '>' || c == ',' || c == '"';
}

// The tag text with every run of blanks that touches an equals sign
// removed, inside quoted values too, so that 'HREF = "x"' reads like
// 'HREF="x"'.
std::string CloseUpEqualsSigns(const std::string& text) {
  std::string result;
  result.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != ' ') {
      result += text[i++];
      continue;
    }
    size_t runEnd = text.find_first_not_of(' ', i);
    if (runEnd == std::string::npos) runEnd = text.size();
    bool afterEquals = !result.empty() && result.back() == '=';
    bool beforeEquals = runEnd < text.size() && text[runEnd] == '=';
    if (!afterEquals && !beforeEquals) result.append(text, i, runEnd - i);
    i = runEnd;
  }
  return result;
}

// The part of an address after its last "/" or "\" (a trailing separator
// dropped first, unless it is the whole address).
std::string LastPathPart(std::string address) {
  if (address.size() > 1 &&
      (address.back() == '/' || address.back() == '\\')) {
    address.pop_back();
  }
  size_t slash = address.rfind('/');
  if (slash != std::string::npos) address.erase(0, slash + 1);
  size_t backslash = address.rfind('\\');
  if (backslash != std::string::npos) address.erase(0, backslash + 1);
  return address;
}

bool IsAddressAttribute(const std::string& name) {
  for (const char* candidate : kAddressAttributes) {
    if (name == candidate) return true;
  }
  return false;
}

}  // namespace

std::string TagName(const std::string& tagText) {
  size_t blank = tagText.find(' ');
  std::string name;
  if (blank == std::string::npos) {
    name = tagText;
  } else {
    name.reserve(blank + 1);
    name.assign(tagText, 0, blank);
    name += '>';
  }
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return name;
}

std::string AttributeValue(const std::string& tagText, const std::string& name,
                           const std::string& defaultValue, ValueMode mode) {
  std::string copy = CloseUpEqualsSigns(tagText);
  size_t at = UpperCase(copy).find(name);
  if (name.empty() || at == std::string::npos) return defaultValue;
  size_t valueStart = at + name.size();

  std::string result;
  if (mode == ValueMode::Token || valueStart >= copy.size() ||
      copy[valueStart] != '"') {
    std::string value = TrimRight(copy.substr(valueStart));
    for (size_t i = 0; i < value.size(); ++i) {
      if (EndsUnquotedValue(value[i])) {
        if (i == 0) continue;
        break;
      }
      result += value[i];
    }
  } else {
    size_t close = copy.find('"', valueStart + 1);
    if (close == std::string::npos) return defaultValue;
    std::string value = copy.substr(valueStart + 1, close - valueStart - 1);
    if (value.find(':') == std::string::npos && IsAddressAttribute(name)) {
      result = RenderState().BaseHref + value;
    } else {
      result = value;
    }
  }
  if (mode == ValueMode::LastPart) result = LastPathPart(result);
  return result;
}

bool HoldsUpperCased(std::string_view text, std::string_view word) {
  if (word.empty()) return true;
  if (word.size() > text.size()) return false;
  const size_t lastStart = text.size() - word.size();
  for (size_t i = 0; i <= lastStart; ++i) {
    size_t k = 0;
    while (k < word.size() && AsciiUpper(text[i + k]) == word[k]) ++k;
    if (k == word.size()) return true;
  }
  return false;
}

int CellAlignment(const std::string& tagText, int defaultAlign) {
  // Every form begins so; most cells name no alignment at all.
  if (!HoldsUpperCased(tagText, "ALIGN=")) return defaultAlign;
  for (const AlignmentForm& form : kAlignmentForms) {
    if (HoldsUpperCased(tagText, form.text)) return form.align;
  }
  return defaultAlign;
}

int TagTextIndex(std::string_view tagName) {
  static const ShortNameTable names(
      22, [](size_t i) { return std::string_view(TagTextNames[i]); });
  return names.Find(tagName);
}

void AppendTagText(std::string_view tagName) {
  int index = TagTextIndex(tagName);
  if (index >= 0) RenderState().LineBuffer += Settings().TagTexts[index];
}

void HandleBase(const std::string& tag) {
  RenderState().BaseHref = AttributeValue(tag, "HREF=", "", ValueMode::Full);
}
