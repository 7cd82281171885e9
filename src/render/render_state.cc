// The per-file layout state of the rendering engine and the output file it
// writes to.
#include "config/config.h"
#include "render/render.h"

RenderStateRecord RenderState;
OsFile* OutputFile = nullptr;

void ResetRenderState() {
  RenderState = RenderStateRecord();
  RenderState.LineLimit = Settings.Width;
  Settings.PageWidth = Settings.Width;
}
