// The entity table as the lookup loader fills it.  Lookups and decoding are
// declared in render/render.h.
#ifndef KALMOTEX_RENDER_ENTITY_TABLE_H_
#define KALMOTEX_RENDER_ENTITY_TABLE_H_

#include <string>

// Empties the entity table: a lookup file starts a new one.
void ClearEntities();

// Appends the pair (name, replacement).  The replacement is kept without
// trailing blanks, or as a single blank when nothing is left.  Lookups find
// the first pair of a name, so a later pair of the same name is never found.
void AddEntity(const std::string& name, const std::string& replacement);

// Number of pairs in the entity table.
int EntityCount();

#endif  // KALMOTEX_RENDER_ENTITY_TABLE_H_
