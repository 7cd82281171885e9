// Lays out arbitrary table-file records.  The first byte picks the border
// style and padding; the rest is the table file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "config/config.h"
#include "driver/driver.h"
#include "fuzz_support.h"
#include "platform/platform.h"
#include "render/render.h"
#include "tables/table_file.h"
#include "tables/tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ResetForNextInput();
  static const char* const kStyles[] = {"T", "TV", "S", "SV", "D", "DV", "B", "N"};
  uint8_t pick = size > 0 ? data[0] : 0;
  Settings().BorderCode = kStyles[pick % 8];
  Settings().BarPadding = (pick >> 3) % 4;
  Settings().Force = (pick & 0x80) != 0;
  Settings().SqueezeSpaces = (pick & 0x40) == 0;
  ComputeDerivedSettings();
  ResetRenderState();
  RenderState().LineLimit = 20 + (pick % 70);
  DropTableCopy();  // the file written here is the one to read
  OsFile* table = OpenFileCreate(TableFile, true);
  if (size > 1) WriteFileBytes(table, reinterpret_cast<const char*>(data + 1), size - 1);
  CloseFile(table);
  // The laid-out table goes to memory, kept from input to input.
  static auto* output = new std::string;
  output->clear();
  OutputFile() = OpenMemoryOutput(output);
  PrepareTable();
  LayoutTable(TableFile);
  CloseFile(OutputFile());
  OutputFile() = nullptr;
  return 0;
}
