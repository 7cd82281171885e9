// The tag dispatcher: one table from tag name to handler.  Tags
// without a row (FONT, DIV, comments, cell ends ...) are ignored, or, under
// /HTML5, handled by the group of their element.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "config/config.h"
#include "diag/diag.h"
#include "files/name_table.h"
#include "files/short_runs.h"
#include "platform/platform.h"
#include "render/handlers.h"
#include "render/render.h"

namespace {

// Longest part of a tag shown by the /DEBUG1 echo.
constexpr size_t kEchoLength = 70;

// One tag name and what it does: either a handler, or (handler null) the
// tag text of tagText is appended to the line.
struct DispatchRow {
  std::string_view name;
  void (*handler)(const std::string& tag);
  const char* tagText;
};

// Sorted by name (byte order), which also proves that no name is listed
// twice.
constexpr DispatchRow kDispatchTable[] = {
    {"</A>", HandleLinkEnd, nullptr},
    {"</B>", nullptr, "</B>"},
    {"</BLOCKQUOTE>", HandleBlockQuoteEnd, nullptr},
    {"</BQ>", HandleBlockQuoteEnd, nullptr},
    {"</CAPTION>", HandleCaptionEnd, nullptr},
    {"</CENTER>", HandleCenterEnd, nullptr},
    {"</DIR>", HandleListEnd, nullptr},
    {"</DL>", HandleDefListEnd, nullptr},
    {"</EM>", nullptr, "</EM>"},
    {"</H1>", HandleHeadingEnd, nullptr},
    {"</H2>", HandleHeadingEnd, nullptr},
    {"</H3>", HandleHeadingEnd, nullptr},
    {"</H4>", HandleHeadingEnd, nullptr},
    {"</H5>", HandleHeadingEnd, nullptr},
    {"</H6>", HandleHeadingEnd, nullptr},
    {"</I>", nullptr, "</I>"},
    {"</MAP>", HandleMapEnd, nullptr},
    {"</MENU>", HandleListEnd, nullptr},
    {"</OL>", HandleListEnd, nullptr},
    {"</P>", HandleParagraphEnd, nullptr},
    {"</PRE>", HandlePreEnd, nullptr},
    {"</SCRIPT>", HandleScriptEnd, nullptr},
    {"</SELECT>", HandleSelectEnd, nullptr},
    {"</STRONG>", nullptr, "</B>"},
    {"</TABLE>", HandleTableEnd, nullptr},
    {"</TITLE>", HandleTitleEnd, nullptr},
    {"</TR>", HandleRowTag, nullptr},
    {"</U>", nullptr, "</U>"},
    {"</UL>", HandleListEnd, nullptr},
    {"<A>", HandleLinkStart, nullptr},
    {"<AREA>", HandleMapArea, nullptr},
    {"<B>", nullptr, "<B>"},
    {"<BASE>", HandleBase, nullptr},
    {"<BLOCKQUOTE>", HandleBlockQuoteStart, nullptr},
    {"<BQ>", HandleBlockQuoteStart, nullptr},
    {"<BR>", HandleLineBreak, nullptr},
    {"<CAPTION>", HandleCaptionStart, nullptr},
    {"<CENTER>", HandleCenterStart, nullptr},
    {"<DD>", HandleDefinition, nullptr},
    {"<DIR>", HandleListStart, nullptr},
    {"<DL>", HandleDefListStart, nullptr},
    {"<DT>", HandleDefTerm, nullptr},
    {"<EM>", nullptr, "<EM>"},
    {"<H1>", HandleHeadingStart, nullptr},
    {"<H2>", HandleHeadingStart, nullptr},
    {"<H3>", HandleHeadingStart, nullptr},
    {"<H4>", HandleHeadingStart, nullptr},
    {"<H5>", HandleHeadingStart, nullptr},
    {"<H6>", HandleHeadingStart, nullptr},
    {"<HR>", HandleRule, nullptr},
    {"<I>", nullptr, "<I>"},
    {"<IMG>", HandleImage, nullptr},
    {"<INPUT>", HandleInput, nullptr},
    {"<LI>", HandleListItem, nullptr},
    {"<MAP>", HandleMapStart, nullptr},
    {"<MENU>", HandleListStart, nullptr},
    {"<OL>", HandleOrderedListStart, nullptr},
    {"<OPTION>", HandleOption, nullptr},
    {"<P>", HandleParagraphStart, nullptr},
    {"<PRE>", HandlePreStart, nullptr},
    {"<SCRIPT>", HandleScriptStart, nullptr},
    {"<SELECT>", HandleSelect, nullptr},
    {"<STRONG>", nullptr, "<B>"},
    {"<TABLE>", HandleTableStart, nullptr},
    {"<TD>", HandleCellStart, nullptr},
    {"<TH>", HandleCellStart, nullptr},
    {"<TITLE>", HandleTitleStart, nullptr},
    {"<TR>", HandleRowTag, nullptr},
    {"<U>", nullptr, "<U>"},
    {"<UL>", HandleListStart, nullptr},
};

static_assert(NamesStrictlySorted(kDispatchTable),
              "dispatch table must be sorted by name");

// The handlers that never look at the tag text (their parameter has no
// name): they are given an empty text, which spares copying the tag.
void (*const kTagBlindHandlers[])(const std::string& tag) = {
    HandleParagraphStart, HandleParagraphEnd,  HandleLineBreak,
    HandleBlockQuoteStart, HandleBlockQuoteEnd, HandleCenterStart,
    HandleCenterEnd,      HandleDefListStart,  HandleDefListEnd,
    HandleDefTerm,        HandleDefinition,    HandleRule,
    HandleListStart,      HandleTitleStart,    HandleTitleEnd,
    HandlePreStart,       HandlePreEnd,        HandleScriptStart,
    HandleScriptEnd,      HandleOption,        HandleSelectEnd,
    HandleLinkEnd,        HandleMapStart,      HandleMapEnd,
};

bool IsTagBlind(void (*handler)(const std::string& tag)) {
  for (auto blind : kTagBlindHandlers) {
    if (blind == handler) return true;
  }
  return false;
}

// For each row of the dispatch table: its handler is one of them.  Built
// before the run starts.
const auto kRowIsTagBlind = [] {
  std::array<bool, std::size(kDispatchTable)> blind{};
  for (size_t i = 0; i < blind.size(); ++i) {
    blind[i] = IsTagBlind(kDispatchTable[i].handler);
  }
  return blind;
}();

// The part of a row's name between "<" (or "</") and ">": "A" for "</A>".
constexpr std::string_view BareName(std::string_view rowName) {
  const size_t first = rowName[1] == '/' ? 2 : 1;
  return rowName.substr(first, rowName.size() - first - 1);
}

constexpr bool IsEndRow(const DispatchRow& row) { return row.name[1] == '/'; }

constexpr bool NamesShort() {
  for (const DispatchRow& row : kDispatchTable) {
    if (row.name.size() < 3 || BareName(row.name).size() > kLongestShortName) {
      return false;
    }
  }
  return true;
}
static_assert(NamesShort(), "every row name is \"<\" NAME \">\" with a short NAME");

// Stands for a row of the other kind in the tables below: longer than any
// name a ShortNameTable holds, so it is left out.
constexpr std::string_view kOtherKind = "(a row of the other kind)";
static_assert(kOtherKind.size() > kLongestShortName);

// The rows of start tags and of end tags, each found by the name without
// "<", "/" and ">".
struct RowTables {
  ShortNameTable Starts{std::size(kDispatchTable), [](size_t i) {
    return IsEndRow(kDispatchTable[i]) ? kOtherKind : BareName(kDispatchTable[i].name);
  }};
  ShortNameTable Ends{std::size(kDispatchTable), [](size_t i) {
    return IsEndRow(kDispatchTable[i]) ? BareName(kDispatchTable[i].name) : kOtherKind;
  }};
};

// Built before the run starts, from constant tables only.
const RowTables kRowTables;

// The row of a tag name, or nullptr.
const DispatchRow* FindRow(const TagKey& key) {
  const int found =
      (key.IsEnd ? kRowTables.Ends : kRowTables.Starts).Find(key.Name);
  return found < 0 ? nullptr : &kDispatchTable[found];
}

// Given to the handlers that never look at the tag text.
const std::string kNoTagText;

// Only the handlers read the whole tag, as a string: one buffer kept
// between tags serves them (RenderRecord::KeptTagText), so that a tag costs
// no allocation, and a tag that repeats the last one (the cells of a table
// row) is not even copied.  A handler that dispatched a tag itself would
// get a buffer of its own.

// RunRow for a handler under /HTML5, given a tag with a self-closing mark:
// the handler reads the tag without it.
[[gnu::noinline]] void RunRowWithoutMark(const DispatchRow& row,
                                         std::string_view tagText) {
  std::string withoutMark(tagText.substr(0, tagText.size() - 2));
  withoutMark += '>';
  row.handler(withoutMark);
}

// RunRow for a tag dispatched by a handler while the kept buffer serves
// the tag that called it.
[[gnu::noinline]] void RunRowOnCopy(const DispatchRow& row,
                                    std::string_view tagText) {
  row.handler(std::string(tagText));
}

// Whether the kept buffer holds tagText already.  Most tags are short
// enough to be compared without a call.
bool KeptTextIs(std::string_view tagText) {
  const size_t n = tagText.size();
  if (ActiveRender->KeptTagText.size() != n) return false;
  const char* const kept = ActiveRender->KeptTagText.data();
  if (n >= 4 && n <= 16) return SameShortRun(kept, tagText.data(), n);
  return std::memcmp(kept, tagText.data(), n) == 0;
}

[[gnu::noinline]] void KeepTagText(std::string_view tagText) {
  ActiveRender->KeptTagText.assign(tagText);
}

// Runs the row of a tag; returns true.  Kept out of HandleTag, as is
// EchoTag, so that the many tags without a row cost little more than their
// look-up.
[[gnu::noinline]] bool RunRow(const DispatchRow& row, std::string_view tagText) {
  if (row.handler == nullptr) {
    AppendTagText(row.tagText);
    return true;
  }
  if (Settings().Html5 && HasSelfClosingMark(tagText)) {
    RunRowWithoutMark(row, tagText);
    return true;
  }
  if (kRowIsTagBlind[static_cast<size_t>(&row - kDispatchTable)]) {
    row.handler(kNoTagText);
    return true;
  }
  if (ActiveRender->KeptTagTextInUse) {
    RunRowOnCopy(row, tagText);
    return true;
  }
  ActiveRender->KeptTagTextInUse = true;
  if (!KeptTextIs(tagText)) KeepTagText(tagText);
  row.handler(ActiveRender->KeptTagText);
  ActiveRender->KeptTagTextInUse = false;
  return true;
}

// The /DEBUG1 echo: the tag up to its first ">", at most 70 characters.
[[gnu::noinline]] void EchoTag(std::string_view tagText) {
  size_t length = std::min(tagText.size(), kEchoLength);
  size_t close = tagText.find('>');
  if (close != std::string_view::npos) length = std::min(length, close + 1);
  PrintInColor(std::string(tagText.substr(0, length)), 4);
  ConsoleWrite("\n");
}

// HandleHtml5Tag for HandleTag; returns true.
[[gnu::noinline]] bool HandleHtml5TagOf(const TagKey& key,
                                        std::string_view tagText) {
  HandleHtml5Tag(key, tagText);
  return true;
}

// HandleTag under /DEBUG1 or inside content that /HTML5 drops; returns
// true.
[[gnu::noinline]] bool HandleTagWatched(std::string_view tagText,
                                        const TagKey& key) {
  SettingsRecord& settings = Settings();
  if (settings.Debug1) EchoTag(tagText);
  if (RenderState().DroppedDepth > 0) {
    FollowDroppedContent(key, tagText);
  } else if (const DispatchRow* row = FindRow(key)) {
    RunRow(*row, tagText);
  } else if (settings.Html5) {
    HandleHtml5Tag(key, tagText);
  }
  return true;
}

}  // namespace

TagKey TagKeyOf(std::string_view tagText) {
  TagKey key;
  if (tagText.empty() || tagText[0] != '<') return key;
  // Under /HTML5 the self-closing mark ends the name as the ">" does.
  const bool selfClosed = Settings().Html5 && HasSelfClosingMark(tagText);
  const size_t nameLimit = selfClosed ? tagText.size() - 2 : tagText.size();
  // A blank further on than "</", 16 bytes of name and one more would end a
  // name that no table holds.
  const size_t searched = std::min(nameLimit, kLongestShortName + 3);
  size_t end = 1;
  while (end < searched && tagText[end] != ' ') ++end;
  if (end == searched) {
    if (searched < nameLimit) return key;
    if (selfClosed) {
      end = nameLimit;
    } else if (tagText.back() == '>') {
      end = tagText.size() - 1;
    } else {
      return key;
    }
  }
  size_t first = 1;
  if (first < end && tagText[first] == '/') {
    key.IsEnd = true;
    ++first;
  }
  key.Name = ShortNameOf(tagText.substr(first, end - first), true);
  return key;
}

bool HandleTag(std::string_view tagText) {
  return HandleTag(tagText, TagKeyOf(tagText));
}

bool HandleTag(std::string_view tagText, const TagKey& key) {
  SettingsRecord& settings = Settings();
  if (settings.Debug1 || RenderState().DroppedDepth > 0) {
    return HandleTagWatched(tagText, key);
  }
  // The calls below end the routine, so that they need no frame of its own.
  if (const DispatchRow* row = FindRow(key)) return RunRow(*row, tagText);
  if (settings.Html5) return HandleHtml5TagOf(key, tagText);
  return true;
}
