// The records of one conversion.  Every routine reaches the record it works
// on through a pointer kept for each thread (ActiveSettings, ActiveRender,
// ...), which points at the program's own records unless a converter has
// bound its records to the thread for the time it converts.  So a converter
// owns all that its conversions write, and converters that convert at once
// in different threads share nothing they write.
#ifndef KALMOTEX_DRIVER_RECORDS_H_
#define KALMOTEX_DRIVER_RECORDS_H_

#include "config/config.h"
#include "diag/diag.h"
#include "files/files.h"
#include "render/render.h"
#include "tables/kept_cells.h"
#include "tables/tables.h"

// Everything one converter's conversions write.
struct ConversionRecords {
  SettingsRecord Settings;
  DiagRecord Diag;
  FilesRecord Files;
  RenderRecord Render;
  TablesRecord Tables;
  KeptCellStore CellStore;
};

// Binds records to the calling thread while it lives: from construction
// on, every routine run by this thread works on them; at destruction the
// records bound before come back.
class RecordsBinding {
 public:
  explicit RecordsBinding(ConversionRecords* records);
  ~RecordsBinding();
  RecordsBinding(const RecordsBinding&) = delete;
  RecordsBinding& operator=(const RecordsBinding&) = delete;

 private:
  SettingsRecord* settings_;
  DiagRecord* diag_;
  FilesRecord* files_;
  RenderRecord* render_;
  TablesRecord* tables_;
  KeptCellStore* cellStore_;
};

#endif  // KALMOTEX_DRIVER_RECORDS_H_
