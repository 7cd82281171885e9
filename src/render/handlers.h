// The tag handlers, shared between the dispatcher and the files that hold
// them.  Each takes the whole tag text.
#ifndef KALMOTEX_RENDER_HANDLERS_H_
#define KALMOTEX_RENDER_HANDLERS_H_

#include <string>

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

#endif  // KALMOTEX_RENDER_HANDLERS_H_
