// Shared set-up of the table tests: default settings, a fresh rendering
// state, the table file and the output file in a private temporary
// directory, and helpers to read back what was written.
#ifndef KALMOTEX_TESTS_TABLES_TABLE_TEST_UTIL_H_
#define KALMOTEX_TESTS_TABLES_TABLE_TEST_UTIL_H_

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/config.h"
#include "diag/diag.h"
#include "driver/driver.h"
#include "platform/platform.h"
#include "render/render.h"
#include "tables/table_file.h"
#include "tables/tables.h"

namespace table_test {

inline const std::string LB(1, CellLineBreak);
inline const std::string RM(1, CellRuleMark);

// n blanks.
inline std::string Blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }

// Lines joined with CR LF after each.
inline std::string CrLf(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

inline std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// A fixture with default settings (Width 80, border T, padding 1), an empty
// table file and an output file, and no held warnings.
class TableFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    SavedSettings = Settings();
    SavedTableFile = TableFile;
    char pattern[] = "/tmp/kxtablesXXXXXX";
    char* made = mkdtemp(pattern);
    ASSERT_NE(nullptr, made);
    Dir = made;
    Settings() = SettingsRecord();
    Settings().UseColor = false;
    Settings().RuleString = "-----";
    ResetRenderState();
    TableLayout() = TableLayoutRecord();
    for (int c = 0; c <= MaxTableColumns; ++c) RowSpanLeft()[c] = 0;
    TableFile = Dir + "/T.TAB";
    DropTableCopy();
    SetTableMemoryLimit(TableMemoryBytes);
    OutputPath = Dir + "/OUT.TXT";
    OutputFile() = OpenFileCreate(OutputPath, false);
    ASSERT_NE(nullptr, OutputFile());
    ClearWarnings();
  }

  void TearDown() override {
    CloseTableFile();
    if (OutputFile() != nullptr) CloseFile(OutputFile());
    OutputFile() = nullptr;
    ClearWarnings();
    unlink(TableFile.c_str());
    unlink(OutputPath.c_str());
    rmdir(Dir.c_str());
    // Other suites share these globals: leave them as they were found.
    Settings() = SavedSettings;
    TableFile = SavedTableFile;
    DropTableCopy();
    SetTableMemoryLimit(TableMemoryBytes);
    ResetRenderState();
    TableLayout() = TableLayoutRecord();
    for (int c = 0; c <= MaxTableColumns; ++c) RowSpanLeft()[c] = 0;
  }

  // Closes the output file and returns its bytes.
  std::string Output() {
    CloseFile(OutputFile());
    OutputFile() = nullptr;
    return ReadWhole(OutputPath);
  }

  // The held messages as FlushWarnings shows them with /WARNINGS.
  std::string Warnings() {
    Settings().Warnings = true;
    ::testing::internal::CaptureStdout();
    FlushWarnings();
    ConsoleFlush();
    std::string shown = ::testing::internal::GetCapturedStdout();
    Settings().Warnings = false;
    return shown;
  }

  // Starts an outermost table as the table tags do.
  void BeginTable() {
    PrepareTable();
    BeginTableCells();
    StartRow();
  }

  // Opens a cell holding text with the given spans and alignment and stores
  // it.
  void Cell(const std::string& text, int colSpan = 1, int rowSpan = 1,
            int align = AlignLeft) {
    RenderState().InTableCell = true;
    RenderState().CellPending = true;
    RenderState().LineBuffer = text;
    RenderState().CellColSpan = colSpan;
    RenderState().CellRowSpan = rowSpan;
    RenderState().CellAlign = align;
    StoreCell();
  }

  // The records of the table (kept in memory or in the table file), each as
  // "column flag:text" (flag Y or N), separated by single blanks.
  std::string Records() {
    CloseTableFile();
    TableReader reader;
    std::string out;
    if (!OpenTableReader(TableFile, &reader)) return "(no file)";
    TableRecord record;
    while (ReadTableRecord(&reader, &record)) {
      if (!out.empty()) out += ' ';
      out += std::to_string(record.Column) + (record.RowStart ? "Y" : "N") +
             ":";
      out += record.Text;
    }
    CloseTableReader(&reader);
    return out;
  }

  std::string Dir;
  std::string OutputPath;
  SettingsRecord SavedSettings;
  std::string SavedTableFile;
};

}  // namespace table_test

#endif  // KALMOTEX_TESTS_TABLES_TABLE_TEST_UTIL_H_
