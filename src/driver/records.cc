// Binding a converter's records to the thread that converts.
#include "driver/records.h"

// Saves the six pointers bound before, so a binding made inside another one hands the outer
// records back when it ends.
RecordsBinding::RecordsBinding(ConversionRecords* records)
    : settings_(ActiveSettings),
      diag_(ActiveDiag),
      files_(ActiveFiles),
      render_(ActiveRender),
      tables_(ActiveTables),
      cellStore_(ActiveCellStore) {
  // From here on, each routine this thread runs works on the given records.
  ActiveSettings = &records->Settings;
  ActiveDiag = &records->Diag;
  ActiveFiles = &records->Files;
  ActiveRender = &records->Render;
  ActiveTables = &records->Tables;
  ActiveCellStore = &records->CellStore;
}

RecordsBinding::~RecordsBinding() {
  ActiveSettings = settings_;
  ActiveDiag = diag_;
  ActiveFiles = files_;
  ActiveRender = render_;
  ActiveTables = tables_;
  ActiveCellStore = cellStore_;
}
