// How much of the 80x25 model terminals of each size show, and where.
#include <gtest/gtest.h>

#include "platform/terminal/screen_geometry.h"

// The sizes sit on both sides of the limits: 24 rows and 80 columns still fit, one less of either
// does not.
TEST(ScreenGeometry, SizesShowTheWholeModelTheLastTwentyFourRowsOrTheNotice) {
  struct Case {
    int rows, columns;
    bool fits;
    // Also 0 for a size that does not fit, so it means the whole model shows only together with
    // fits.
    int hidden;
  };
  const Case cases[] = {
      {25, 80, true, 0},  {60, 200, true, 0}, {24, 80, true, 1},  {24, 120, true, 1},
      {23, 80, false, 0}, {24, 79, false, 0}, {25, 79, false, 0}, {0, 0, false, 0},
  };
  for (const Case& c : cases) {
    const ScreenGeometry geometry = screenGeometry(c.rows, c.columns);
    EXPECT_EQ(geometry.fits, c.fits) << c.columns << "x" << c.rows;
    EXPECT_EQ(geometry.hiddenTopRows, c.hidden) << c.columns << "x" << c.rows;
    EXPECT_EQ(geometry.shownRows(), c.fits ? 25 - c.hidden : 0) << c.columns << "x" << c.rows;
  }
}

// Model rows count from 1 and terminal rows from 0, so "no such row" is -1 for a terminal row but
// 0 for a model row. With the top row hidden, model row 25 lands on 25 - 1 - 1 = 23.
TEST(ScreenGeometry, ModelRowsAndTerminalRowsMapBothWays) {
  const ScreenGeometry small = screenGeometry(24, 80);
  EXPECT_EQ(small.terminalRowOf(1), -1) << "the title row is left out";
  EXPECT_EQ(small.terminalRowOf(2), 0);
  EXPECT_EQ(small.terminalRowOf(25), 23);
  EXPECT_EQ(small.modelRowAt(0), 2);
  EXPECT_EQ(small.modelRowAt(23), 25);
  EXPECT_EQ(small.modelRowAt(24), 0);
  const ScreenGeometry full = screenGeometry(40, 100);
  EXPECT_EQ(full.terminalRowOf(1), 0);
  EXPECT_EQ(full.modelRowAt(24), 25);
  EXPECT_EQ(full.modelRowAt(25), 0) << "below the frame is no row of the model";
  // Too small to fit, so even terminal row 0 holds no model row.
  EXPECT_EQ(screenGeometry(20, 70).modelRowAt(0), 0);
}
