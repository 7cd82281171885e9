// The per-file layout state of the rendering engine and the output file it
// writes to.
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
  renderState = RenderStateRecord();
  renderState.LineLimit = settings.Width;
  settings.PageWidth = settings.Width;
}
