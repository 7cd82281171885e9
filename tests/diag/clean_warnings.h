// A test fixture that starts and ends with the default settings (colours
// off while it runs) and no collected warnings, so that what one test
// collects never reaches the next.
#ifndef KALMOTEX_TESTS_DIAG_CLEAN_WARNINGS_H_
#define KALMOTEX_TESTS_DIAG_CLEAN_WARNINGS_H_

#include <gtest/gtest.h>

#include "config/config.h"
#include "diag/diag.h"

class CleanWarningsTest : public testing::Test {
 protected:
  void SetUp() override {
    Settings() = SettingsRecord();
    Settings().UseColor = false;
    ClearWarnings();
  }
  void TearDown() override {
    ClearWarnings();
    Settings() = SettingsRecord();
  }
};

#endif  // KALMOTEX_TESTS_DIAG_CLEAN_WARNINGS_H_
