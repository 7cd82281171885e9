// The entity table as the lookup loader fills it.  Lookups and decoding are
// declared in render/render.h.
#ifndef KALMOTEX_RENDER_ENTITY_TABLE_H_
#define KALMOTEX_RENDER_ENTITY_TABLE_H_

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

struct EntityPair {
  std::string Name;         // "&copy;", from "&" to ";"
  std::string Replacement;  // never empty, no trailing blanks
};

// The entity table with an index of the first pair of each name.
struct EntityTableRecord {
  std::vector<EntityPair> Pairs;                     // in loading order
  std::unordered_map<std::string, size_t> FirstOf;   // name -> first pair
  size_t LongestName = 0;                            // longest name held
};

// The table of the five entities used when no lookup file gives any
// lookup line.
EntityTableRecord BuiltInEntityTable();

// Empties the entity table: a lookup file starts a new one.
void ClearEntities();

// Appends the pair (name, replacement).  The replacement is kept without
// trailing blanks, or as a single blank when nothing is left.  Lookups find
// the first pair of a name, so a later pair of the same name is never found.
void AddEntity(const std::string& name, const std::string& replacement);

// Number of pairs in the entity table.
int EntityCount();

#endif  // KALMOTEX_RENDER_ENTITY_TABLE_H_
