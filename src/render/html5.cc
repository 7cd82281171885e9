// Today's HTML (/HTML5): the self-closing mark of a tag and the elements that
// the dispatch table does not hold: blocks that end lines, tags dropped with
// their content kept, and elements dropped together with their content.
#include <iterator>
#include <string>
#include <string_view>

#include "config/config.h"
#include "files/name_table.h"
#include "render/handlers.h"
#include "render/render.h"

namespace {

// One element name (upper case) and its group.
struct Html5Element {
  std::string_view name;
  ElementGroup group;
};

// Sorted by name (byte order), which also proves that no name is listed
// twice.
constexpr Html5Element kHtml5Elements[] = {
    {"ABBR", ElementGroup::TagOnly},       {"ACRONYM", ElementGroup::TagOnly},
    {"ARTICLE", ElementGroup::Block},      {"ASIDE", ElementGroup::Block},
    {"AUDIO", ElementGroup::TagOnly},      {"BDI", ElementGroup::TagOnly},
    {"BDO", ElementGroup::TagOnly},        {"BUTTON", ElementGroup::TagOnly},
    {"CANVAS", ElementGroup::TagOnly},     {"COL", ElementGroup::TagOnly},
    {"COLGROUP", ElementGroup::TagOnly},   {"DATA", ElementGroup::TagOnly},
    {"DEL", ElementGroup::TagOnly},        {"DETAILS", ElementGroup::Block},
    {"DIALOG", ElementGroup::Block},       {"DIV", ElementGroup::Block},
    {"EMBED", ElementGroup::TagOnly},      {"FIELDSET", ElementGroup::Block},
    {"FIGCAPTION", ElementGroup::Block},   {"FIGURE", ElementGroup::Block},
    {"FOOTER", ElementGroup::Block},       {"HEAD", ElementGroup::TagOnly},
    {"HEADER", ElementGroup::Block},       {"HGROUP", ElementGroup::Block},
    {"IFRAME", ElementGroup::TagOnly},     {"INS", ElementGroup::TagOnly},
    {"LABEL", ElementGroup::TagOnly},      {"LEGEND", ElementGroup::Block},
    {"LINK", ElementGroup::TagOnly},       {"MAIN", ElementGroup::Block},
    {"MARK", ElementGroup::TagOnly},       {"META", ElementGroup::TagOnly},
    {"METER", ElementGroup::TagOnly},      {"NAV", ElementGroup::Block},
    {"NOSCRIPT", ElementGroup::TagOnly},   {"OBJECT", ElementGroup::TagOnly},
    {"OUTPUT", ElementGroup::TagOnly},     {"PARAM", ElementGroup::TagOnly},
    {"PICTURE", ElementGroup::TagOnly},    {"PROGRESS", ElementGroup::TagOnly},
    {"Q", ElementGroup::TagOnly},          {"RB", ElementGroup::TagOnly},
    {"RP", ElementGroup::TagOnly},         {"RT", ElementGroup::TagOnly},
    {"RUBY", ElementGroup::TagOnly},       {"SECTION", ElementGroup::Block},
    {"SOURCE", ElementGroup::TagOnly},     {"STYLE", ElementGroup::Dropped},
    {"SUMMARY", ElementGroup::Block},      {"SVG", ElementGroup::Foreign},
    {"TBODY", ElementGroup::TagOnly},      {"TEMPLATE", ElementGroup::Dropped},
    {"TFOOT", ElementGroup::TagOnly},      {"THEAD", ElementGroup::TagOnly},
    {"TIME", ElementGroup::TagOnly},       {"TRACK", ElementGroup::TagOnly},
    {"VAR", ElementGroup::TagOnly},        {"VIDEO", ElementGroup::TagOnly},
};

static_assert(NamesStrictlySorted(kHtml5Elements),
              "element table must be sorted by name");

constexpr bool NamesFitDispatcher() {
  for (const Html5Element& element : kHtml5Elements) {
    if (element.name.size() + 3 > 15) return false;
  }
  return true;
}
static_assert(NamesFitDispatcher(),
              "the dispatcher builds end tag names of at most 15 bytes");

// Nesting of the dropped element beyond this is no longer counted; the
// count cannot run out of range however many start tags a file holds.
constexpr int kMaxDroppedDepth = 1 << 30;

// The element names, looked up by their bytes; built before the run starts.
const ShortNameTable kElementTable(std::size(kHtml5Elements), [](size_t i) {
  return kHtml5Elements[i].name;
});

// The row of an element name, or nullptr.
const Html5Element* FindElement(const ShortName& name) {
  const int found = kElementTable.Find(name);
  return found < 0 ? nullptr : &kHtml5Elements[found];
}

// Whether the tag ends in a self-closing mark that /HTML5 reads as one.
bool SelfClosed(std::string_view tagText) {
  return Settings().Html5 && HasSelfClosingMark(tagText);
}

// A block's start or end tag finishes the pending line.  In a table cell the
// line ends in a cell line break, and a cell line that holds no text yet is
// not ended again: blocks that follow each other leave no empty line between
// them, in a cell as on the page.  Elsewhere in a table (before the first
// cell, in a caption) the line is finished as on the page, so that stray
// text comes out before the table.
void FinishBlockLine() {
  RenderStateRecord& state = RenderState();
  if (!state.InTableCell) {
    EndLine(EndMode::Plain, false);
    return;
  }
  std::string& cell = state.LineBuffer;
  const size_t lastBreak = cell.rfind(CellLineBreak);
  const size_t lineStart = lastBreak == std::string::npos ? 0 : lastBreak + 1;
  if (cell.find_first_not_of(' ', lineStart) != std::string::npos) {
    cell += CellLineBreak;
  }
}

// A start tag of an element that is dropped with its content.  Inside a
// script the tag is script text, not markup.  A self-closed foreign element
// ("<svg ... />") is whole already and drops nothing more.
void StartDroppedContent(const Html5Element& element, std::string_view tagText) {
  RenderStateRecord& state = RenderState();
  if (state.InScript) return;
  if (element.group == ElementGroup::Foreign && SelfClosed(tagText)) return;
  state.DroppedElement = element.name;
  state.DroppedDepth = 1;
}

}  // namespace

ElementGroup Html5ElementGroup(std::string_view name) {
  return Html5ElementGroup(ShortNameOf(name));
}

ElementGroup Html5ElementGroup(const ShortName& name) {
  const Html5Element* element = FindElement(name);
  return element == nullptr ? ElementGroup::Unknown : element->group;
}

bool HasSelfClosingMark(std::string_view tagText) {
  const size_t size = tagText.size();
  if (size < 3 || tagText[size - 1] != '>' || tagText[size - 2] != '/') {
    return false;
  }
  // The word that ends at the "/": when it holds an "=", or is preceded by an
  // "=" and blanks, the "/" ends an unquoted attribute value ('HREF=/x/').
  size_t wordStart = size - 2;
  while (wordStart > 0) {
    const char c = tagText[wordStart - 1];
    if (c == ' ' || c == '"' || c == '\'') break;
    if (c == '=') return false;
    --wordStart;
  }
  size_t before = wordStart;
  while (before > 0 && tagText[before - 1] == ' ') --before;
  return !(before < wordStart && before > 0 && tagText[before - 1] == '=');
}

void HandleHtml5Tag(const TagKey& key, std::string_view tagText) {
  const Html5Element* element = FindElement(key.Name);
  if (element == nullptr) return;
  switch (element->group) {
    case ElementGroup::Block:
      FinishBlockLine();
      break;
    case ElementGroup::Dropped:
    case ElementGroup::Foreign:
      if (!key.IsEnd) StartDroppedContent(*element, tagText);
      break;
    case ElementGroup::TagOnly:
    case ElementGroup::Unknown:
      break;
  }
}

void FollowDroppedContent(const TagKey& key, std::string_view tagText) {
  RenderStateRecord& state = RenderState();
  const Html5Element* element = FindElement(key.Name);
  if (element == nullptr || element->name != state.DroppedElement) return;
  if (key.IsEnd) {
    state.DroppedDepth -= 1;
    if (state.DroppedDepth == 0) state.DroppedElement = std::string_view();
    return;
  }
  if (element->group == ElementGroup::Foreign && SelfClosed(tagText)) return;
  if (state.DroppedDepth < kMaxDroppedDepth) state.DroppedDepth += 1;
}
