// Links, images and image maps: each is left out, shown as a symbol, shown as
// its address (or ALT text) between the site brackets, or recorded as a
// numbered site note whose number appears in the text.
#include <string>

#include "config/config.h"
#include "render/handlers.h"
#include "render/render.h"

namespace {

// How addresses of one kind (link, image, map area) are read.
ValueMode AddressMode(int kind) {
  return Settings().FullAddress[kind] ? ValueMode::Full : ValueMode::LastPart;
}

// text between the site brackets.
std::string Bracketed(const std::string& text) {
  return Settings().SiteOpen + text + Settings().SiteClose;
}

// Records shown as the next site note of kind and puts its number in the
// text; the next link end repeats that number.
void ShowAsNote(const std::string& shown) {
  RecordNote(shown);
  AddText(Bracketed(std::to_string(RenderState().NoteCount)));
  RenderState().NotePending = true;
}

// What an image or map area shows in an address mode: the ALT text when the
// mode is an ALT-first one and there is such a text; otherwise nothing when
// only ALT texts are wanted; otherwise the address.
std::string AltOrAddress(const std::string& tag, int mode, int kind,
                         const std::string& addressName) {
  std::string alt;
  if (mode < 0) alt = AttributeValue(tag, "ALT=", "", ValueMode::Full);
  if (!alt.empty()) return alt;
  if (mode == ModeAltSymbol) return Settings().ImageSymbol;
  if (mode < 0 && Settings().AltOnly) return "";
  return AttributeValue(tag, addressName, "", AddressMode(kind));
}

}  // namespace

void HandleLinkStart(const std::string& tag) {
  RenderState().NotePending = false;
  if (Settings().LinkMode == ModeNone) return;
  if (Settings().LinkMode == ModeSymbol) {
    AddText(Settings().LinkSymbol);
    return;
  }
  std::string address =
      AttributeValue(tag, "HREF=", "", AddressMode(KindLink));
  if (address.empty()) address = AttributeValue(tag, "ID=", "", ValueMode::Full);
  if (address.empty()) {
    address = AttributeValue(tag, "NAME=", "", ValueMode::Full);
  }
  if (address.empty()) {
    AddText(Settings().LinkSymbol);
  } else if (Settings().NoteMode[KindLink]) {
    // The number follows the link's text, at the link end.
    RecordNote(address);
    RenderState().NotePending = true;
  } else {
    AddText(Bracketed(address));
  }
}

void HandleLinkEnd(const std::string&) {
  // NotePending stays set: every link end up to the next link start shows
  // the last note's number.
  if (RenderState().NotePending) {
    AddText(Bracketed(std::to_string(RenderState().NoteCount)));
  }
}

void HandleImage(const std::string& tag) {
  const int mode = Settings().ImageMode;
  if (mode == ModeNone) return;
  const std::string shown = mode == ModeSymbol
                                ? Settings().ImageSymbol
                                : AltOrAddress(tag, mode, KindImage, "SRC=");
  if (shown.empty()) return;
  if (Settings().NoteMode[KindImage]) {
    ShowAsNote(shown);
  } else if (mode == ModeSymbol) {
    AddText(shown);
  } else {
    AddText(Bracketed(shown));
  }
}

void HandleMapArea(const std::string& tag) {
  const int mode = Settings().MapMode;
  // Map areas have no symbol form.
  if (mode == ModeNone || mode == ModeSymbol) return;
  const std::string shown = AltOrAddress(tag, mode, KindMap, "HREF=");
  if (shown.empty()) return;
  if (Settings().NoteMode[KindMap]) {
    ShowAsNote(shown);
  } else {
    AddText(Bracketed(shown));
  }
}

void HandleMapStart(const std::string&) {
  if (Settings().MapMode == ModeNone) return;
  EndLine(EndMode::Plain, false);
  // Outside tables the buffer is empty here; inside a table cell the map
  // starts a cell line of its own after the text collected so far.
  RenderState().LineBuffer += "Map: { ";
}

void HandleMapEnd(const std::string&) {
  if (Settings().MapMode == ModeNone) return;
  RenderState().LineBuffer += " }";
  EndLine(EndMode::Paragraph, false);
}
