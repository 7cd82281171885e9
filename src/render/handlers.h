// The tag handlers, shared between the dispatcher and the files that hold
// them.  Each takes the whole tag text.
#ifndef KALMOTEX_RENDER_HANDLERS_H_
#define KALMOTEX_RENDER_HANDLERS_H_

#include <string>
#include <string_view>

#include "render/render.h"

// Tags and attributes: BASE sets RenderState().BaseHref from its HREF=.
void HandleBase(const std::string& tag);

// True when text, upper-cased as UpperCase does, holds word (upper case);
// no copy of text is made.
bool HoldsUpperCased(std::string_view text, std::string_view word);

// Paragraphs and breaks.
void HandleParagraphStart(const std::string& tag);
void HandleParagraphEnd(const std::string& tag);
void HandleLineBreak(const std::string& tag);

// Block quotes: 5 columns each, refused beyond two fifths of the width.
void HandleBlockQuoteStart(const std::string& tag);
void HandleBlockQuoteEnd(const std::string& tag);

// Centred blocks (not nested); in a table cell the cell is centred.
void HandleCenterStart(const std::string& tag);
void HandleCenterEnd(const std::string& tag);

// Definition lists (10 deep): terms at the list's indent + 2, definitions at
// + 4.
void HandleDefListStart(const std::string& tag);
void HandleDefListEnd(const std::string& tag);
void HandleDefTerm(const std::string& tag);
void HandleDefinition(const std::string& tag);

// Horizontal rule: a line of Settings().RuleString.
void HandleRule(const std::string& tag);

// Ordered and unordered lists (2 columns each) and their items.
void HandleListStart(const std::string& tag);
void HandleListEnd(const std::string& tag);
void HandleListItem(const std::string& tag);

// Headings "<H1>" to "</H6>" (tag texts, lines of their own) and the title
// (centred).
void HandleHeadingStart(const std::string& tag);
void HandleHeadingEnd(const std::string& tag);
void HandleTitleStart(const std::string& tag);
void HandleTitleEnd(const std::string& tag);

// Preformatted text and scripts (whose lines are dropped).
void HandlePreStart(const std::string& tag);
void HandlePreEnd(const std::string& tag);
void HandleScriptStart(const std::string& tag);
void HandleScriptEnd(const std::string& tag);

// Links, images and maps.
void HandleLinkStart(const std::string& tag);
void HandleLinkEnd(const std::string& tag);
void HandleImage(const std::string& tag);
void HandleMapArea(const std::string& tag);
void HandleMapStart(const std::string& tag);
void HandleMapEnd(const std::string& tag);

// Form fields.
void HandleInput(const std::string& tag);
void HandleSelect(const std::string& tag);
void HandleSelectEnd(const std::string& tag);
void HandleOption(const std::string& tag);

// Table tags.
void HandleTableStart(const std::string& tag);
void HandleTableEnd(const std::string& tag);
void HandleCellStart(const std::string& tag);
void HandleRowTag(const std::string& tag);
void HandleCaptionStart(const std::string& tag);
void HandleCaptionEnd(const std::string& tag);

// Today's HTML (/HTML5).  key is the tag's name as the dispatcher reads it
// (TagKeyOf) and tagText the whole tag, whose self-closing mark is looked at
// only where it matters.  HandleHtml5Tag acts on an element of ElementGroup
// for a tag that has no dispatch row; FollowDroppedContent takes every tag
// while RenderState().DroppedDepth is above 0 and counts only the dropped
// element's own start and end tags.
void HandleHtml5Tag(const TagKey& key, std::string_view tagText);
void FollowDroppedContent(const TagKey& key, std::string_view tagText);

#endif  // KALMOTEX_RENDER_HANDLERS_H_
