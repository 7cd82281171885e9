// Placeholder bodies until links, images, maps, notes and forms are written.
#include "render/handlers.h"
#include "render/render.h"
// Gives the link, image, map, form and site-note handlers bodies that do nothing: no note is
// counted or written, and opening the notes file always reports success.
void HandleLinkStart(const std::string&) {}
void HandleLinkEnd(const std::string&) {}
void HandleImage(const std::string&) {}
void HandleMapArea(const std::string&) {}
void HandleMapStart(const std::string&) {}
void HandleMapEnd(const std::string&) {}
void HandleInput(const std::string&) {}
void HandleSelect(const std::string&) {}
void HandleSelectEnd(const std::string&) {}
void HandleOption(const std::string&) {}
void RecordNote(const std::string&) {}
bool OpenNotesFile() { return true; }
void FinishSiteNotes() {}
