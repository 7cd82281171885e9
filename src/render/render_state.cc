// The per-file layout state of the rendering engine and the output file it
// writes to.
#include <utility>
#include <vector>

#include "config/config.h"
#include "render/render.h"

namespace {
// The program's own rendering record.
RenderRecord ProgramRender;
}  // namespace

constinit thread_local RenderRecord* ActiveRender = &ProgramRender;

void ResetRenderState() {
  RenderStateRecord& renderState = RenderState();
  SettingsRecord& settings = Settings();
  // A new record, but the list levels keep their storage: assigning a new
  // empty vector would free it, and a converter would allocate it again for
  // every document with a list.
  std::vector<ListLevel> levels = std::move(renderState.ListLevels);
  levels.clear();
  renderState = RenderStateRecord();
  renderState.ListLevels = std::move(levels);
  renderState.LineLimit = settings.Width;
  settings.PageWidth = settings.Width;
}
