// Placeholder bodies until the line builder, tags, dispatch and entities are
// written.
#include "render/render.h"
// Gives the line builder, tag, dispatch, entity and filter calls bodies that do nothing or hand an
// input straight back: no text reaches any output, every tag counts as handled, and every lookup
// finds nothing.
RenderStateRecord RenderState;
OsFile* OutputFile = nullptr;
void ResetRenderState() { RenderState = RenderStateRecord(); }
void EmitTextRun(const std::string&) {}
void AddText(const std::string&) {}
void WrapLine() {}
void PutLine(const std::string&) {}
void WriteLine(const std::string&) {}
void EndLine(EndMode, bool) {}
std::string TagName(const std::string& t) { return t; }
// Hands back defaultValue whatever the tag holds, so every attribute reads as absent.
std::string AttributeValue(const std::string&, const std::string&, const std::string& d, ValueMode) { return d; }
int CellAlignment(const std::string&, int d) { return d; }
void AppendTagText(const std::string&) {}
// The 22 names in TagTexts index order: five start and end pairs, then the six heading starts and
// the six heading ends.
const char* const TagTextNames[22] = {"<B>", "</B>", "<U>", "</U>", "<I>", "</I>", "<EM>", "</EM>", "<TITLE>", "</TITLE>", "<H1>", "<H2>", "<H3>", "<H4>", "<H5>", "<H6>", "</H1>", "</H2>", "</H3>", "</H4>", "</H5>", "</H6>"};
int TagTextIndex(const std::string&) { return -1; }
bool HandleTag(const std::string&) { return true; }
std::string FilterTable;
bool LoadFilters(const std::string&, const std::string&) { return true; }
bool LoadLookupTable(const std::string&) { return true; }
std::string DecodeEntities(const std::string& t) { return t; }
bool FindEntity(const std::string&, std::string*) { return false; }
void UseBuiltInEntities() {}
