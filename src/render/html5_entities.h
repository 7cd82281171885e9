// The HTML5 named character references, generated into html5_entities.cc by
// tools/gen_html5_entities.py.  Only the character-reference lookup reads
// them; everything else asks FindHtml5Entity (render/render.h).
#ifndef KALMOTEX_RENDER_HTML5_ENTITIES_H_
#define KALMOTEX_RENDER_HTML5_ENTITIES_H_

#include <cstddef>

// One reference: its name without the leading "&" ("copy;", or "copy" for
// the legacy form HTML5 accepts without ";") and its UTF-8 text.
struct Html5Entity {
  const char* Name;
  const char* Text;
};

// Every reference, sorted by Name in byte order.
extern const Html5Entity Html5Entities[];

// Number of references in Html5Entities.
extern const size_t Html5EntityCount;

// Length of the longest Name.
extern const size_t Html5LongestName;

#endif  // KALMOTEX_RENDER_HTML5_ENTITIES_H_
