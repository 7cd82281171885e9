// The tag dispatcher: one table from tag name to handler.  Tags
// without a row (FONT, DIV, comments, cell ends ...) are ignored, or, under
// /HTML5, handled by the group of their element.
#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

#include "config/config.h"
#include "diag/diag.h"
#include "files/name_table.h"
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
    {"<OL>", HandleListStart, nullptr},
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

constexpr bool NamesShort() {
  for (const DispatchRow& row : kDispatchTable) {
    if (row.name.size() > 15) return false;
  }
  return true;
}
static_assert(NamesShort(), "the lookup below builds names of at most 15 bytes");

// The /DEBUG1 echo: the tag up to its first ">", at most 70 characters.
void EchoTag(std::string_view tagText) {
  size_t length = std::min(tagText.size(), kEchoLength);
  size_t close = tagText.find('>');
  if (close != std::string_view::npos) length = std::min(length, close + 1);
  PrintInColor(std::string(tagText.substr(0, length)), 4);
  ConsoleWrite("\n");
}

}  // namespace

bool HandleTag(std::string_view tagText) {
  if (Settings.Debug1) EchoTag(tagText);
  // Under /HTML5 the self-closing mark is no part of the tag: "<BR/>" is BR.
  const bool selfClosed = Settings.Html5 && HasSelfClosingMark(tagText);
  std::string withoutMark;
  if (selfClosed) {
    withoutMark.assign(tagText, 0, tagText.size() - 2);
    withoutMark += '>';
  }
  const std::string_view tag = selfClosed ? std::string_view(withoutMark) : tagText;
  static const ShortNameTable rows(
      std::size(kDispatchTable), [](size_t i) { return kDispatchTable[i].name; });
  // The tag's name as TagName gives it ("<" NAME ">", upper case), built
  // here in a small buffer in one pass over at most 15 bytes: no row's name
  // is longer, so a name whose blank (or end) lies further on is unknown.
  constexpr size_t kLongestRowName = 15;
  char name[ShortNameTable::kLongestName] = {};
  const size_t scanned = std::min(tag.size(), kLongestRowName);
  size_t length = 0;
  while (length < scanned && tag[length] != ' ') {
    name[length] = kUpperCase[tag[length]];
    ++length;
  }
  if (length < scanned) {
    name[length++] = '>';  // the blank ends the name
  } else if (length < tag.size()) {
    return true;
  }
  const std::string_view tagName(name, length);
  if (RenderState.DroppedDepth > 0) {
    FollowDroppedContent(tagName, selfClosed);
    return true;
  }
  const int found = rows.FindPadded(name, length);
  if (found < 0) {
    if (Settings.Html5) HandleHtml5Tag(tagName, selfClosed);
    return true;
  }
  const DispatchRow* row = &kDispatchTable[found];
  if (row->handler != nullptr) {
    // Only the handlers read the whole tag, as a string: one buffer kept
    // between tags serves them, so that a tag costs no allocation.  A
    // handler that dispatched a tag itself would get a buffer of its own.
    static std::string kept;
    static bool keptInUse = false;
    if (selfClosed) {
      row->handler(withoutMark);
    } else if (keptInUse) {
      row->handler(std::string(tagText));
    } else {
      keptInUse = true;
      kept.assign(tagText);
      row->handler(kept);
      keptInUse = false;
    }
  } else {
    AppendTagText(row->tagText);
  }
  return true;
}
