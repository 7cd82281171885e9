// The block handlers: paragraphs and line breaks, block quotes, centred
// blocks, definition lists, rules, lists, headings, titles, preformatted text
// and scripts.  They change the layout state in RenderState and finish lines
// through EndLine.
#include <string>

#include "config/config.h"
#include "diag/diag.h"
#include "render/handlers.h"
#include "render/render.h"

namespace {

// Columns a block quote indents by.
constexpr int kQuoteIndent = 5;
// Columns the line limit loses when text is centred inside an indent.
constexpr int kCenterNarrowing = 10;
// Columns each open list adds; the largest list indent kept (16-bit range).
constexpr int kListStep = 2;
constexpr int kMaxListIndent = 32766;

bool CellBufferTakesMarks() {
  return !RenderState().LineBuffer.empty() || !Settings().SqueezeSpaces;
}

// Whether, under /HTML5, a block that starts now opens the text of the list
// item whose tag came last: the item's marker is still to be written and
// nothing but blanks has joined the line since the item's tag.  Such a
// block leaves the item's first line as it is, marker and indent, as today's
// readers show "<li><p>text".  In a table cell an item's marker is cell text
// and preformatted lines take no list prefix, so neither counts.
bool OpensListItemText() {
  const RenderStateRecord& state = RenderState();
  if (!Settings().Html5 || state.InTableCell || state.InPre ||
      !state.InListItem || !state.BulletPending || !state.MarkerFromItem) {
    return false;
  }
  size_t textStart = 0;
  if (state.LinePrefixed) {
    textStart = state.IndentPrefix.size() + state.BulletPrefix.size();
  }
  return state.LineBuffer.find_first_not_of(' ', textStart) ==
         std::string::npos;
}

}  // namespace

// ---------------------------------------------------------------------------
// Paragraphs and breaks.

void HandleParagraphStart(const std::string&) {
  if (OpensListItemText()) {
    // Blanks before the paragraph are dropped, as the end of any line drops
    // them; the item's marker stays pending for the paragraph's text.
    ClearLineBuffer();
    RenderState().LinePrefixed = false;
    return;
  }
  EndLine(EndMode::Break, true);
}

void HandleParagraphEnd(const std::string&) { EndLine(EndMode::Plain, true); }

void HandleLineBreak(const std::string&) {
  RenderStateRecord& renderState = RenderState();
  if (renderState.InTable) {
    if (CellBufferTakesMarks()) renderState.LineBuffer += CellLineBreak;
    return;
  }
  EndLine(EndMode::Break, false);
}

// ---------------------------------------------------------------------------
// Block quotes.

void HandleBlockQuoteStart(const std::string&) {
  RenderStateRecord& state = RenderState();
  EndLine(EndMode::Plain, false);
  if (5L * state.IndentLeft > 2L * Settings().Width) {
    Warn("  Too many <BLOCKQUOTE> specs to be realistic; skipping.");
    return;
  }
  state.IndentLeft += kQuoteIndent;
  state.LineLimit -= kQuoteIndent;
  if (state.Centering && !state.CenterNarrowed) {
    state.LineLimit -= kCenterNarrowing;
    state.CenterNarrowed = true;
  }
}

void HandleBlockQuoteEnd(const std::string&) {
  RenderStateRecord& state = RenderState();
  if (state.IndentLeft == 0) {
    Warn("  </BLOCKQUOTE> without <BLOCKQUOTE>; skipping.");
    return;
  }
  EndLine(EndMode::Plain, false);
  state.IndentLeft -= kQuoteIndent;
  if (state.IndentLeft < 0) {
    state.IndentLeft = 0;
    Warn("  Mismatched </BLOCKQUOTE> entry; faking it.");
  }
  if (state.LineLimit < Settings().Width) {
    state.LineLimit += kQuoteIndent;
    if (state.CenterNarrowed && state.Centering) {
      state.LineLimit += kCenterNarrowing;
      state.CenterNarrowed = false;
    }
  }
}

// ---------------------------------------------------------------------------
// Centred blocks.

void HandleCenterStart(const std::string&) {
  RenderStateRecord& state = RenderState();
  if (state.Centering) {
    Warn("  <CENTER> without closing previous one; skipping.");
    return;
  }
  if (state.InTableCell) {
    state.CellAlign = AlignCenter;
  } else {
    EndLine(EndMode::Plain, false);
    if (state.IndentLeft != 0 && !state.CenterNarrowed) {
      state.LineLimit -= kCenterNarrowing;
      state.CenterNarrowed = true;
    }
  }
  state.Centering = true;
}

void HandleCenterEnd(const std::string&) {
  RenderStateRecord& state = RenderState();
  if (!state.Centering) {
    Warn("  </CENTER> without <CENTER>; skipping.");
    return;
  }
  EndLine(EndMode::Plain, false);
  state.Centering = false;
  if (state.IndentLeft != 0 && state.CenterNarrowed) {
    state.LineLimit += kCenterNarrowing;
    state.CenterNarrowed = false;
  }
}

// ---------------------------------------------------------------------------
// Definition lists.

void HandleDefListStart(const std::string&) {
  RenderStateRecord& state = RenderState();
  EndLine(EndMode::Paragraph, false);
  if (state.DefListDepth >= MaxDefLists) {
    Warn("  Too many <DL>...</DL> levels; skipping.");
    return;
  }
  state.DefListLeft[state.DefListDepth] = state.IndentLeft + 2;
  state.DefListRight[state.DefListDepth] = state.LineLimit - 2;
  state.DefListDepth += 1;
}

void HandleDefListEnd(const std::string&) {
  RenderStateRecord& state = RenderState();
  if (state.DefListDepth <= 0) {
    Warn("  Termination block (</DL>) without start; skipping.");
    return;
  }
  EndLine(EndMode::Paragraph, false);
  state.DefListDepth -= 1;
  state.IndentLeft = state.DefListLeft[state.DefListDepth] - 2;
  state.LineLimit = state.DefListRight[state.DefListDepth] + 2;
}

void HandleDefTerm(const std::string&) {
  RenderStateRecord& state = RenderState();
  EndLine(EndMode::Plain, true);
  if (state.DefListDepth <= 0) {
    Warn("  Found <DT> outside of <DL>...</DL> block; skipping.");
    return;
  }
  if (!state.InTableCell) {
    state.IndentLeft = state.DefListLeft[state.DefListDepth - 1];
    state.LineLimit = state.DefListRight[state.DefListDepth - 1];
  } else if (CellBufferTakesMarks()) {
    state.LineBuffer += CellRuleMark;
    state.LineBuffer += CellLineBreak;
  }
}

void HandleDefinition(const std::string&) {
  RenderStateRecord& state = RenderState();
  if (state.DefListDepth <= 0) {
    Warn("  Found <DD> outside of <DL>...</DL> block; skipping.");
    return;
  }
  EndLine(EndMode::Plain, false);
  state.IndentLeft = state.DefListLeft[state.DefListDepth - 1] + 2;
  state.LineLimit = state.DefListRight[state.DefListDepth - 1] - 2;
}

// ---------------------------------------------------------------------------
// Rules.

void HandleRule(const std::string&) {
  SettingsRecord& settings = Settings();
  RenderStateRecord& state = RenderState();
  EndLine(EndMode::Plain, false);
  if (state.InTable) {
    if (CellBufferTakesMarks()) {
      state.LineBuffer += CellLineBreak;
      state.LineBuffer += CellRuleMark;
      state.LineBuffer += CellLineBreak;
    }
    return;
  }
  if (state.IndentLeft != 0) {
    std::string line =
        std::string(static_cast<size_t>(state.IndentLeft), ' ') +
        settings.RuleString;
    if (state.LineLimit < 0) {
      line.clear();
    } else {
      line.resize(FitColumns(line, static_cast<size_t>(state.LineLimit)));
    }
    WriteLine(line);
    return;
  }
  if (settings.RuleSpace && !state.LastLineBlank) WriteLine("");
  WriteLine(settings.RuleString);
  if (settings.RuleSpace) {
    WriteLine("");
    state.LastLineBlank = true;
  }
}

// ---------------------------------------------------------------------------
// Lists.  Each open list adds a level of 2 columns.  Items get a bullet;
// under /HTML5 the items of an ordered list get their numbers instead, in
// the bullet's place.

namespace {

// Finishes the pending line and opens one more list level, unless the
// list indent is at its largest.
void OpenList(const std::string& tag, bool ordered) {
  RenderStateRecord& state = RenderState();
  EndLine(EndMode::Plain, false);
  if (state.ListIndent <= kMaxListIndent - kListStep) {
    state.ListIndent += kListStep;
    OpenListLevel(tag, ordered);
  }
}

}  // namespace

void HandleListStart(const std::string&) {
  RenderStateRecord& state = RenderState();
  // A list of bullets reads nothing of its tag.
  OpenList(std::string(), false);
  state.ItemMarker.assign(1, '*');
  state.BulletPending = true;
  state.MarkerFromItem = false;
}

void HandleOrderedListStart(const std::string& tag) {
  if (!Settings().Html5) {
    HandleListStart(tag);
    return;
  }
  // A number belongs to an item only: text before the list's first item
  // lines up with the items' text without a marker, and an item of the
  // enclosing list whose marker is still to be written keeps it.
  OpenList(tag, true);
}

void HandleListEnd(const std::string& tag) {
  RenderStateRecord& state = RenderState();
  if (state.ListIndent <= 0) {
    Warn("  Termination block (" + TagName(tag) + ") without start; skipping.");
    return;
  }
  EndLine(EndMode::Paragraph, false);
  state.ListIndent -= kListStep;
  CloseListLevel();
  if (state.ListIndent <= 0) {
    state.ListIndent = 0;
    state.InListItem = false;
  }
}

void HandleListItem(const std::string& tag) {
  RenderStateRecord& state = RenderState();
  if (state.InTableCell) {
    std::string marker;
    NextItemMarker(tag, &marker);
    const bool bullet = marker == "*";
    if (CellBufferTakesMarks()) {
      state.LineBuffer += CellLineBreak;
      state.LineBuffer += CellRuleMark;
      state.LineBuffer += CellLineBreak;
    } else if (bullet) {
      // The first item of an empty cell gets no bullet; a number it keeps,
      // so that the cell's items count from their first.
      return;
    }
    state.LineBuffer += marker;
    state.LineBuffer += ' ';
    return;
  }
  EndLine(EndMode::Plain, false);
  if (state.ListIndent > 0) {
    state.InListItem = true;
    state.BulletPending = true;
    state.MarkerFromItem = true;
    NextItemMarker(tag, &state.ItemMarker);
  }
}

// ---------------------------------------------------------------------------
// Headings and titles.

void HandleHeadingStart(const std::string& tag) {
  RenderStateRecord& state = RenderState();
  if (state.InTable) {
    EndLine(EndMode::Paragraph, false);
  } else if (!state.InListItem) {
    EndLine(EndMode::Paragraph, true);
  }
  AppendTagText(TagName(tag));
}

void HandleHeadingEnd(const std::string& tag) {
  AppendTagText(TagName(tag));
  if (!RenderState().InListItem) EndLine(EndMode::Paragraph, false);
}

void HandleTitleStart(const std::string&) {
  EndLine(EndMode::Plain, false);
  RenderState().Centering = true;
  AppendTagText("<TITLE>");
}

void HandleTitleEnd(const std::string&) {
  AppendTagText("</TITLE>");
  EndLine(EndMode::Plain, false);
  RenderState().Centering = false;
}

// ---------------------------------------------------------------------------
// Preformatted text and scripts.

void HandlePreStart(const std::string&) {
  RenderStateRecord& renderState = RenderState();
  if (renderState.InPre) {
    Warn("  New <PRE> before last <PRE> closed; closing for you.");
  }
  EndLine(EndMode::Paragraph, false);
  renderState.InPre = true;
}

void HandlePreEnd(const std::string&) {
  RenderStateRecord& renderState = RenderState();
  if (renderState.InPre) {
    renderState.InPre = false;
  } else {
    Warn("  </PRE> without opening <PRE>; ignoring for you.");
  }
  EndLine(EndMode::Plain, false);
}

void HandleScriptStart(const std::string&) { RenderState().InScript = true; }

void HandleScriptEnd(const std::string&) {
  RenderStateRecord& renderState = RenderState();
  if (!renderState.InScript) {
    Warn("  </SCRIPT> without leading <SCRIPT> block; skipping.");
    return;
  }
  // The pending script text is flushed while the script flag still holds,
  // so WriteLine drops it.
  EndLine(EndMode::Plain, false);
  renderState.InScript = false;
}
