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

// Ordered and unordered lists (2 columns each) and their items.  Under
// /HTML5 the items of an ordered list are numbered.
void HandleListStart(const std::string& tag);
void HandleOrderedListStart(const std::string& tag);
void HandleListEnd(const std::string& tag);
void HandleListItem(const std::string& tag);

// List levels, one per open list.  OpenListLevel adds one for the list
// start tag; an ordered one (ordered true) under /HTML5 numbers its items in
// the style of its TYPE= ("1", "a", "A", "i" or "I"; any other value or
// none: decimal) from its START= on (none or no number: 1).  Every other
// list marks its items with "*".  CloseListLevel drops the innermost level.
void OpenListLevel(const std::string& tag, bool ordered);
void CloseListLevel();

// The marker of an item of the innermost open list, for the item's tag:
// "*", or the number of a numbered list's item with its "." ("3.", "c.",
// "iii."), which is the tag's VALUE= when that holds a number and otherwise
// one more than the last item's.  Stores it in *marker.
void NextItemMarker(const std::string& tag, std::string* marker);

// The label of an item numbered number in style: "*" for Bullet, otherwise
// the number and a ".".  Letters count a ... z, aa, ab ...; roman numerals
// go up to 3999.  A number below 1 for letters or roman numerals, or above
// 3999 for roman numerals, is written in decimal ("-1.", "4000.").
std::string ItemLabel(int number, ItemStyle style);

// Reads an integer as HTML reads START= and VALUE=: white space, a sign and
// at least one digit, anything after the digits ignored; a number beyond
// 2147483647 either way is taken as 2147483647 (or its negative).  Stores
// it in *number and returns true, or returns false when there is no digit.
bool ReadListNumber(std::string_view text, int* number);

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
