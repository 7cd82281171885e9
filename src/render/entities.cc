// Character entities: the entity table, its lookup, and the replacement of
// the entities of a text.
#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "config/config.h"
#include "files/files.h"
#include "render/entity_table.h"
#include "render/render.h"

namespace {

// The entity table of the conversion that runs on this thread.
EntityTableRecord& EntityTable() { return ActiveRender->Entities; }

// The five entities used when no lookup file gives any lookup line.
constexpr const char* BuiltInEntities[][2] = {
    {"&lt;", "<"},  {"&gt;", ">"},      {"&quot;", "\""},
    {"&amp;", "&"}, {"&copy;", "(c)"},
};


// The prefix match tries prefixes up to this many characters.
constexpr size_t LongestPrefix = 16;

// A "replace every occurrence" found while decoding one text: from then on
// every occurrence of Pattern met further on in the text is replaced.
struct PendingReplacement {
  std::string Pattern;      // begins with "&"
  std::string Replacement;
};

// The replacement of name: the entity table's, else, under /UTF8, the text
// of the HTML5 reference of that name.  The HTML5 list is asked only for
// names with ";", as the table holds them: its legacy forms without ";" are
// reached by the same ";" retry as the table's names, so that a table entry
// is never overruled by one of them ("&copy " keeps the table's "&copy;").
bool LookUpName(const std::string& name, std::string* replacement) {
  if (FindEntity(name, replacement)) return true;
  return Settings().Utf8 && !name.empty() && name.back() == ';' &&
         FindHtml5Entity(name, replacement);
}

bool IsPrefixCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (c >= '0' && c <= '9') || c == '#';
}

// The entity written from text[at] on: raw as written (up to and including
// ";", before a blank, or to the end), and key, the same with a single "0"
// dropped right after "&#".  Collection stops after limit characters; such
// a raw is longer than any name, and that is all the callers need to know.
void CollectEntity(const std::string& text, size_t at, size_t limit,
                   std::string* raw, std::string* key) {
  raw->clear();
  key->clear();
  for (size_t i = at; i < text.size() && raw->size() < limit; ++i) {
    const char c = text[i];
    if (c == ' ') break;
    const bool droppedZero = c == '0' && *raw == "&#";
    *raw += c;
    if (!droppedZero) *key += c;
    if (c == ';') break;
  }
}

// Replaces the entity at text[at] when it can: appends the replacement to
// *out, stores the number of characters of text used in *used, and records
// in *pending the patterns whose every later occurrence is to be replaced
// too.  Returns false when nothing matches.
bool ReplaceEntityAt(const std::string& text, size_t at,
                     std::vector<PendingReplacement>* pending,
                     std::string* out, size_t* used) {
  SettingsRecord& settings = Settings();
  size_t longest = std::max(EntityTable().LongestName, LongestPrefix + 1);
  if (settings.Utf8) longest = std::max(longest, Html5EntityNameLimit());
  std::string raw;
  std::string key;
  CollectEntity(text, at, longest + 2, &raw, &key);
  std::string replacement;
  if (LookUpName(key, &replacement)) {
    *out += replacement;
    *used = raw.size();
    return true;
  }
  // A number the table does not name stands for its character; it is read
  // where it stands, so its digits never meet the prefix rule below.
  if (settings.Utf8 && DecodeNumericReference(text, at, out, used)) {
    return true;
  }
  // An entity written without its ";", or a numeric one written without
  // "#" ("&65;" for "&#65;"): every occurrence goes.
  bool found = raw.back() != ';' && LookUpName(raw + ";", &replacement);
  if (!found && raw.size() > 1 && raw[1] >= '0' && raw[1] <= '9') {
    found = LookUpName("&#" + raw.substr(1), &replacement);
  }
  size_t length = raw.size();
  // An entity run together with the text after it: the longest name is not
  // known, so the shortest prefix that names an entity wins.
  for (size_t m = 3; !found && m < raw.size() && m <= LongestPrefix; ++m) {
    if (!IsPrefixCharacter(raw[m - 1])) break;
    found = LookUpName(raw.substr(0, m) + ";", &replacement);
    length = m;
  }
  if (!found) return false;
  pending->push_back({raw.substr(0, length), replacement});
  *out += replacement;
  *used = length;
  return true;
}

// Replaces a pattern recorded earlier in the same text that occurs at
// text[at]; the one recorded first wins.
bool ReplacePendingAt(const std::string& text, size_t at,
                      const std::vector<PendingReplacement>& pending,
                      std::string* out, size_t* used) {
  for (const PendingReplacement& p : pending) {
    if (text.compare(at, p.Pattern.size(), p.Pattern) == 0) {
      *out += p.Replacement;
      *used = p.Pattern.size();
      return true;
    }
  }
  return false;
}

}  // namespace

EntityTableRecord BuiltInEntityTable() {
  EntityTableRecord table;
  for (const auto& pair : BuiltInEntities) {
    table.FirstOf.emplace(pair[0], table.Pairs.size());
    table.Pairs.push_back({pair[0], pair[1]});
    table.LongestName = std::max(table.LongestName,
                                 std::string(pair[0]).size());
  }
  return table;
}

void ClearEntities() { EntityTable() = EntityTableRecord(); }

void AddEntity(const std::string& name, const std::string& replacement) {
  std::string kept = TrimRight(replacement);
  if (kept.empty()) kept = " ";
  EntityTable().FirstOf.emplace(name, EntityTable().Pairs.size());
  EntityTable().Pairs.push_back({name, kept});
  EntityTable().LongestName = std::max(EntityTable().LongestName, name.size());
}

int EntityCount() { return static_cast<int>(EntityTable().Pairs.size()); }

void UseBuiltInEntities() { EntityTable() = BuiltInEntityTable(); }

bool FindEntity(const std::string& name, std::string* replacement) {
  const auto it = EntityTable().FirstOf.find(name);
  if (it == EntityTable().FirstOf.end()) return false;
  *replacement = EntityTable().Pairs[it->second].Replacement;
  return true;
}

// One pass from left to right: text already passed, replacements included,
// is never looked at again, so a replacement that holds "&" is not decoded a
// second time, and the work stays proportional to the length of the text.
std::string DecodeEntities(const std::string& text, bool partOfLongerRun) {
  if (text.size() <= 3 && !partOfLongerRun) return text;
  size_t amp = text.find('&');
  if (amp == std::string::npos) return text;
  std::string out;
  out.reserve(text.size() + 16);
  std::vector<PendingReplacement> pending;
  size_t from = 0;
  while (amp != std::string::npos) {
    out.append(text, from, amp - from);
    size_t used = 0;
    if (!ReplacePendingAt(text, amp, pending, &out, &used) &&
        !ReplaceEntityAt(text, amp, &pending, &out, &used)) {
      // Nothing here: the "&" stays and the next one may start an entity.
      out += '&';
      used = 1;
    }
    from = amp + used;
    amp = text.find('&', from);
  }
  out.append(text, from, std::string::npos);
  return out;
}
