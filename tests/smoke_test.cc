/*
 * Checks that resetting the settings restores the default eighty-column width.
 */
#include <gtest/gtest.h>

#include "config/config.h"

TEST(Smoke, DefaultWidthIs80) {
  SetDefaultSettings();
  EXPECT_EQ(80, Settings().Width);
}
