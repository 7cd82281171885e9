// Placeholder bodies until the entity table and the lookup loader are
// written.
#include "render/render.h"
std::string FilterTable;
bool LoadFilters(const std::string&, const std::string&) { return true; }
bool LoadLookupTable(const std::string&) { return true; }
std::string DecodeEntities(const std::string& t) { return t; }
bool FindEntity(const std::string&, std::string*) { return false; }
void UseBuiltInEntities() {}
