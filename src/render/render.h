// HTML rendering engine: tags and attributes, tag dispatch and the block,
// link, form and table-tag handlers, entities and character filters, and the
// output line builder.
#ifndef KALMOTEX_RENDER_RENDER_H_
#define KALMOTEX_RENDER_RENDER_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "files/name_table.h"
#include "render/entity_table.h"
// The text measure (byte columns by default, display columns under /UTF8)
// is part of this subsystem's interface.
#include "render/text_measure.h"

struct OsFile;

// Control bytes inside the text of a table cell.
constexpr char CellLineBreak = '\x01';
constexpr char CellRuleMark = '\x02';

// Alignment codes of table cells (also written into the table file).
constexpr int AlignLeft = 2;
constexpr int AlignJustify = 3;
constexpr int AlignCenter = 4;
constexpr int AlignRight = 5;

// How EndLine finishes a line.
enum class EndMode { Plain, Paragraph, Break };

// How AttributeValue reads a value.
enum class ValueMode { Full, LastPart, Token };

// Deepest nesting of definition lists.
constexpr int MaxDefLists = 10;

// How the items of an open list are marked.
enum class ItemStyle : char {
  Bullet,      // "*": UL, DIR and MENU, and every list without /HTML5
  Decimal,     // "1.", "2." ...
  LowerAlpha,  // "a.", "b." ... "z.", "aa." ...
  UpperAlpha,  // "A.", "B." ...
  LowerRoman,  // "i.", "ii." ...
  UpperRoman,  // "I.", "II." ...
};

// One open list.
struct ListLevel {
  ItemStyle Style = ItemStyle::Bullet;  // how its items are marked
  int NextNumber = 1;                   // the number of its next item
};

// The per-file layout state, reset at the start of every input file.
struct RenderStateRecord {
  // Line builder.
  std::string LineBuffer;        // line under construction, or the open cell's text
  ColumnMark LineMark;           // how much of LineBuffer WrapLine has measured
  std::string IndentPrefix;      // block indent blanks of the current line
  std::string BulletPrefix;      // list prefix after IndentPrefix
  bool LinePrefixed = false;     // LineBuffer starts with both prefixes
  int IndentLeft = 0;            // left block indent
  int LineLimit = 80;            // longest output line, prefixes included
  bool Centering = false;        // inside CENTER or TITLE
  bool CenterNarrowed = false;   // LineLimit carries the extra 10 of centring
  bool InPre = false;            // preformatted text
  bool InScript = false;         // script block: lines are dropped
  bool LastLineBlank = false;    // the last line handed on was empty
  bool BulletPending = false;    // the next line written gets the bullet
  bool InListItem = false;       // list-item prefixes apply
  int ListIndent = 0;            // 2 per open list
  std::vector<ListLevel> ListLevels;  // one per 2 of ListIndent, innermost last
  std::string ItemMarker = "*";  // stands before the blank of the bullet
                                 // prefix while BulletPending: "*" or "3."
  bool MarkerFromItem = false;   // BulletPending was set by an item tag,
                                 // not by a list start
  bool TextOnLine = false;       // a text run was emitted on this input line
  bool TextRunGoesOn = false;    // the next text run continues the last one,
                                 // which a line end or the end of a piece of
                                 // a long line cut (/HTML5)
  int SelectColumn = -2;         // option column: -2 none, -1 list opened
  int OptionAlign = 0;           // 0 none, 1 first option placed, 2 fixed

  // Block structure.
  int DefListDepth = 0;                  // open definition lists
  int DefListLeft[MaxDefLists] = {};     // term indent per open list
  int DefListRight[MaxDefLists] = {};    // term line limit per open list

  // Tags and attributes.
  std::string BaseHref;          // address of the last BASE tag

  // Forms.
  int SelectKind = 1;            // 1 single choice, 2 multiple choice

  // Links and site notes.
  int NoteCount = 0;             // notes recorded in this file
  bool NotePending = false;      // the next </A> shows NoteCount

  // Table tags.
  int TableDepth = 0;            // open TABLE tags while collecting
  bool InTable = false;          // text goes to the cell buffer
  bool InTableCell = false;      // a cell is open
  bool CellPending = false;      // a cell was opened since the row started
  bool InCaption = false;        // between CAPTION and /CAPTION
  int CellAlign = AlignLeft;     // alignment of the open cell
  int CellColSpan = 1;           // 1..250
  int CellRowSpan = 1;           // 1..250
  int ColumnBase = 0;            // column after which each new row starts

  // Table model.
  int CurrentColumn = 0;         // column of the last cell stored in the row
  bool FirstCellOfRow = false;   // no cell stored since the row started
  bool ColumnLimitWarned = false;  // the 50-column warning was given

  // Today's elements (/HTML5).
  std::string_view DroppedElement;  // element whose content is dropped
  int DroppedDepth = 0;          // its start tags open; 0: nothing dropped
};

// 256 bytes that leave every byte as it is: the filter table before a
// filter file is loaded.
std::string IdentityFilter();

// Everything of the rendering engine that one conversion writes to.
struct RenderRecord {
  RenderStateRecord State;       // the per-file layout state
  OsFile* Output = nullptr;      // the output, opened by the per-file driver
  OsFile* NotesChannel = nullptr;  // the site notes of the current input
  bool NotesWriteFailed = false;   // a write to the notes failed
  // Work files stay in memory: the site notes are kept in NotesText, and
  // tables never go to a table file.  Set for converters, which create no
  // files.
  bool WorkInMemory = false;
  std::string NotesText;         // the site notes while WorkInMemory
  std::string FilterTable = IdentityFilter();  // output byte per input byte
  EntityTableRecord Entities = BuiltInEntityTable();  // name -> replacement
  // The whole tag as the handlers read it: one buffer kept between tags,
  // so that a tag costs no allocation.
  std::string KeptTagText;
  bool KeptTagTextInUse = false;  // a handler is reading KeptTagText
};

// The rendering record of the conversion that runs on this thread (see
// driver/records.h).
[[gnu::tls_model("initial-exec")]] extern constinit thread_local RenderRecord*
    ActiveRender;
inline RenderStateRecord& RenderState() { return ActiveRender->State; }
inline OsFile*& OutputFile() { return ActiveRender->Output; }
inline std::string& FilterTable() { return ActiveRender->FilterTable; }

// Resets RenderState to its start values for a new file (LineLimit from
// Settings().Width); also sets Settings().PageWidth to Settings().Width.
void ResetRenderState();

// ---------------------------------------------------------------------------
// Output line builder.

// A run of document text between tags: sets TextOnLine, adds the text.
void EmitTextRun(std::string_view text);

// EmitTextRun for a run that holds no "&": it has nothing to decode.
void EmitPlainTextRun(std::string_view text);

// Decodes entities and appends text to the line (or cell), wrapping outside
// tables.
void AddText(std::string_view text);

// Starts the line (prefixes) and cuts finished lines off LineBuffer.
void WrapLine();

// The break point of a line head for WrapLine: the 1-based position of the
// last blank in head, or else of the last "\", "/", ",", ".", "-" or "_",
// tried in that order, the first that occurs winning.  Positions up to
// prefixLength (the line's indent and bullet prefix) never count.  Stores
// the character found in *breakChar; returns 0 (and stores 0) when head has
// no break point.
int FindBreakPoint(const std::string& head, size_t prefixLength,
                   char* breakChar);

// Hands one finished line on: squeezing, centring, option column.
void PutLine(const std::string& line);

// Writes one line (scripts dropped, trailing blanks removed, cell control
// bytes handled) followed by CR LF to OutputFile().
void WriteLine(const std::string& line);

// Finishes the pending line.
void EndLine(EndMode mode, bool endItem);

// Empties LineBuffer for text that does not continue it (and forgets what
// was measured of it).  Code that replaces the buffer's text calls this
// first and then appends.
void ClearLineBuffer();

// ---------------------------------------------------------------------------
// The scanner's direct path through the table tags.  Each does exactly what
// the dispatcher and the handler would do, and may be called only while a
// table is collected (InTable) and the dispatcher would neither echo the tag
// (/DEBUG1) nor follow dropped content.

// A cell start without attributes: "<TD>" (header false) or "<TH>".
void OpenBareCell(bool header);

// A cell start with attributes, tag being its whole text from "<TD " (header
// false) or "<TH " to its ">", without a self-closing mark under /HTML5.
void OpenCellOfTag(std::string_view tag, bool header);

// A row tag, "<TR>" or "</TR>", with or without attributes.
void TakeBareRowTag();

// EmitPlainTextRun for a run of a table cell's text that holds no "&" and
// begins with a non-blank (so no blank is to be dropped from its front),
// while /DEBUG3 is off.
void EmitCellTextRun(std::string_view text);

// EmitCellTextRun of the whole text of an open cell whose line buffer is
// still empty, and the StoreCell that the next tag (a cell start or a row
// tag, at most a cell end between them) begins with, in one step: the text
// goes straight to the table's cells.
void StoreWholeCellText(std::string_view text);

// ---------------------------------------------------------------------------
// Tags and attributes.

// "<A>", "</TD>", ...: the part before the first blank plus ">", upper case.
std::string TagName(const std::string& tagText);

// The value of attribute name ("HREF=") in tagText, or defaultValue.
std::string AttributeValue(const std::string& tagText, const std::string& name,
                           const std::string& defaultValue, ValueMode mode);

// Alignment code from an ALIGN= attribute, or defaultAlign.
int CellAlignment(const std::string& tagText, int defaultAlign);

// What a table cell's handler reads of its tag, found in one pass over it.
struct CellTagReading {
  int Align = 0;              // as CellAlignment gives it
  bool ColSpanGiven = false;  // "COLSPAN=" stands in the tag once the
                              // blanks before its "=" are closed up
  bool RowSpanGiven = false;  // the same for "ROWSPAN="
};

// Reads the alignment (defaultAlign when the tag names none) and which
// spans a cell tag gives a value for.
CellTagReading ReadCellTagAttributes(std::string_view tagText,
                                     int defaultAlign);

// Appends the tag text defined for one of the 22 names (<B> ... </H6>).
void AppendTagText(std::string_view tagName);

// The 22 names of Settings().TagTexts, in index order.
extern const char* const TagTextNames[22];

// Index of a TagTexts name, -1 when it is not one of the 22.
int TagTextIndex(std::string_view tagName);

// ---------------------------------------------------------------------------
// Today's HTML (/HTML5).

// What /HTML5 makes of an element that the dispatch table does not hold.
enum class ElementGroup {
  Unknown,  // not one of them: the tag is treated as without /HTML5
  Block,    // start and end tag each finish the pending line
  TagOnly,  // the tag is dropped, its content kept
  Dropped,  // dropped with everything up to its matching end tag
  Foreign,  // as Dropped, but a start tag ending in "/>" is the whole element
};

// The group of an element name (upper case, without "<", "/" and ">"):
// "DIV" gives Block, "SVG" Foreign, "FONT" Unknown.
ElementGroup Html5ElementGroup(std::string_view name);

// Html5ElementGroup of a name in ShortName form.
ElementGroup Html5ElementGroup(const ShortName& name);

// True when tagText ends with a "/" right before its ">" that marks a
// self-closing tag ("<BR/>", '<IMG SRC="x" />'); false when that "/" ends
// an unquoted attribute value ('<A HREF=/x/>', '<A HREF= />').
bool HasSelfClosingMark(std::string_view tagText);

// ---------------------------------------------------------------------------
// Tag dispatch.

// A tag's name as the dispatcher looks it up: the part of the tag text after
// its "<" (and after the "/" of an end tag) up to its first blank, or else up
// to its closing ">", in ASCII upper case.  A name is read once per tag: by
// the scanner, which hands it on with the tag, or by HandleTag.
struct TagKey {
  ShortName Name;      // the name; one of more than 16 bytes is found nowhere
  bool IsEnd = false;  // the tag begins with "</"
};

// The key of a whole tag or comment: "<a href=x>" gives A, "</td>" gives
// /TD.  Under /HTML5 a self-closing mark is no part of the name ("<br/>"
// gives BR).  A text that does not begin with "<", or that holds no blank
// and does not end with ">", has a name found nowhere.
TagKey TagKeyOf(std::string_view tagText);

// Runs the handler of one whole tag or comment.  Always returns true.
bool HandleTag(std::string_view tagText);

// HandleTag for a tag whose name its reader has looked at already: key is
// TagKeyOf(tagText), or differs from it only where both name something that
// no tag table holds.  Always returns true.
bool HandleTag(std::string_view tagText, const TagKey& key);

// ---------------------------------------------------------------------------
// Entities and character filters.

// Loads the filter lines of fileName's section.  Returns false after an error
// message.
bool LoadFilters(const std::string& fileName, const std::string& section);

// Loads the lookup lines (entities, tag texts, symbols, input template) of
// the init file or lookupFile.  Returns false after an error (or for
// UnsetMarker).
bool LoadLookupTable(const std::string& lookupFile);

// Replaces the entities of text through the entity table.
// Text of three characters or fewer is left as it is, unless it is part of
// a longer run (partOfLongerRun).
std::string DecodeEntities(const std::string& text,
                           bool partOfLongerRun = false);

// Looks name up; stores its replacement in *replacement.  Returns false when
// the table has no such name.
bool FindEntity(const std::string& name, std::string* replacement);

// Puts the built-in five entities back and empties the rest (tests, start).
void UseBuiltInEntities();

// Looks name ("&copy;", or "&copy" for a legacy name HTML5 accepts without
// ";") up in the HTML5 named character references; stores its UTF-8 text in
// *text.  Returns false when the list has no such name.
bool FindHtml5Entity(const std::string& name, std::string* text);

// Length of the longest name FindHtml5Entity knows, "&" included.
size_t Html5EntityNameLimit();

// Decodes the numeric character reference "&#N", "&#xH" or "&#XH" at
// text[at] (the "&"), with its ";" when one follows: appends the UTF-8 text
// to *out and stores the number of characters used in *used.  The number
// ends where the next character cannot continue it.  0, surrogates and
// numbers above 10FFFF give FFFD; 128 to 159 are read as windows-1252;
// the controls give a blank (tab, line feed, form feed, carriage return) or
// FFFD (the others and 127).  Returns false when no digit follows.
bool DecodeNumericReference(const std::string& text, size_t at,
                            std::string* out, size_t* used);

// ---------------------------------------------------------------------------
// Site notes.

// Counts and appends one note (NoteCount, text) to the notes file.
void RecordNote(const std::string& text);

// Creates or empties the notes file at the start of a file (any note mode
// on).  Returns false when it cannot be created.
bool OpenNotesFile();

// At the end of a file: closes the notes file, writes the "Site notes:"
// block when there are notes, and deletes the file.
void FinishSiteNotes();

#endif  // KALMOTEX_RENDER_RENDER_H_
