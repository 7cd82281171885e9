// Placeholder bodies until the table tags are written.
#include "render/handlers.h"
void HandleTableStart(const std::string&) {}
void HandleTableEnd(const std::string&) {}
void HandleCellStart(const std::string&) {}
void HandleRowTag(const std::string&) {}
void HandleCaptionStart(const std::string&) {}
void HandleCaptionEnd(const std::string&) {}
