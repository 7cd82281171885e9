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
  SettingsRecord& settings = Settings();
  return settings.SiteOpen + text + settings.SiteClose;
}

// Records shown as the next site note of kind and puts its number in the
// text; the next link end repeats that number.
void ShowAsNote(const std::string& shown) {
  RenderStateRecord& renderState = RenderState();
  RecordNote(shown);
  AddText(Bracketed(std::to_string(renderState.NoteCount)));
  renderState.NotePending = true;
}

// What an image or map area shows in an address mode: the ALT text when the
// mode is an ALT-first one and there is such a text; otherwise nothing when
// only ALT texts are wanted; otherwise the address.
std::string AltOrAddress(const std::string& tag, int mode, int kind,
                         const std::string& addressName) {
  SettingsRecord& settings = Settings();
  std::string alt;
  if (mode < 0) alt = AttributeValue(tag, "ALT=", "", ValueMode::Full);
  if (!alt.empty()) return alt;
  if (mode == ModeAltSymbol) return settings.ImageSymbol;
  if (mode < 0 && settings.AltOnly) return "";
  return AttributeValue(tag, addressName, "", AddressMode(kind));
}

}  // namespace

void HandleLinkStart(const std::string& tag) {
  RenderStateRecord& renderState = RenderState();
  SettingsRecord& settings = Settings();
  renderState.NotePending = false;
  if (settings.LinkMode == ModeNone) return;
  if (settings.LinkMode == ModeSymbol) {
    AddText(settings.LinkSymbol);
    return;
  }
  std::string address =
      AttributeValue(tag, "HREF=", "", AddressMode(KindLink));
  if (address.empty()) address = AttributeValue(tag, "ID=", "", ValueMode::Full);
  if (address.empty()) {
    address = AttributeValue(tag, "NAME=", "", ValueMode::Full);
  }
  if (address.empty()) {
    AddText(settings.LinkSymbol);
  } else if (settings.NoteMode[KindLink]) {
    // The number follows the link's text, at the link end.
    RecordNote(address);
    renderState.NotePending = true;
  } else {
    AddText(Bracketed(address));
  }
}

void HandleLinkEnd(const std::string&) {
  RenderStateRecord& renderState = RenderState();
  // NotePending stays set: every link end up to the next link start shows
  // the last note's number.
  if (renderState.NotePending) {
    AddText(Bracketed(std::to_string(renderState.NoteCount)));
  }
}

void HandleImage(const std::string& tag) {
  SettingsRecord& settings = Settings();
  const int mode = settings.ImageMode;
  if (mode == ModeNone) return;
  const std::string shown = mode == ModeSymbol
                                ? settings.ImageSymbol
                                : AltOrAddress(tag, mode, KindImage, "SRC=");
  if (shown.empty()) return;
  if (settings.NoteMode[KindImage]) {
    ShowAsNote(shown);
  } else if (mode == ModeSymbol) {
    AddText(shown);
  } else {
    AddText(Bracketed(shown));
  }
}

void HandleMapArea(const std::string& tag) {
  SettingsRecord& settings = Settings();
  const int mode = settings.MapMode;
  // Map areas have no symbol form.
  if (mode == ModeNone || mode == ModeSymbol) return;
  const std::string shown = AltOrAddress(tag, mode, KindMap, "HREF=");
  if (shown.empty()) return;
  if (settings.NoteMode[KindMap]) {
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
