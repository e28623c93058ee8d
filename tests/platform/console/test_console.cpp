// The screen model: the console writer, windows, clearing and scrolling.
#include <gtest/gtest.h>

#include <string>

#include "console_fixture.h"
#include "platform/console/console.h"
#include "support/recorders.h"
#include "support/screen_reader.h"

namespace {

// Drives the screen model through its writer, window and cursor calls, then reads the result back
// from the shared `console` state. Each test starts from the fixture's reset screen in text mode 3
// and sets the wrap advance, window and attribute it depends on before it writes. The screen
// readers take 1-based positions on the whole screen, while `moveCursor` counts from the window's
// top left corner, so the expected numbers often differ by the window's offset.
TEST_F(ConsoleTest, TextModeClearsOnceAndKeepsTheCursorShape) {
  setCursorShape(CURSOR_HIDDEN);
  setAttribute(15);
  consoleWrite("abc");
  setWindow(5, 5, 10, 10);
  setTextMode3();  // already on: nothing is switched or cleared
  EXPECT_EQ(screenText(1, 1, 3), "abc");
  EXPECT_EQ(console.cursorShape, CURSOR_HIDDEN);
  // The repeated call still puts the attribute back from 15 to 7 and opens the window to the full
  // screen; only the text and the cursor shape survive it.
  EXPECT_EQ(console.attribute, 7);
  EXPECT_EQ(console.windowLeft, 1);
  EXPECT_EQ(console.windowBottom, 25);
}

struct WrapCase {
  int wrapAdvance;
  int column, row;  // where the write starts
  int expectColumn, expectRow;
  bool scrolled;
};

class WrapTest : public ConsoleTest, public ::testing::WithParamInterface<WrapCase> {};

// X lands in column 79 and Y in column 80, so the second glyph triggers the wrap. With advance 0
// the cursor returns to column 1 of the same row; with advance 1 it also goes down a row, which on
// row 25 scrolls the screen instead.
TEST_P(WrapTest, GlyphInTheLastColumn) {
  const WrapCase& c = GetParam();
  moveCursor(1, 1);
  // A marker in row 1: it disappears from there only if the whole screen scrolls.
  consoleWrite("top");
  setWrapAdvance(c.wrapAdvance);
  moveCursor(c.column, c.row);
  consoleWrite("XY");
  EXPECT_EQ(console.cursorColumn, c.expectColumn);
  EXPECT_EQ(console.cursorRow, c.expectRow);
  EXPECT_EQ(screenText(1, 1, 3) == "top", !c.scrolled);
}

INSTANTIATE_TEST_SUITE_P(Console, WrapTest,
                         ::testing::Values(WrapCase{0, 79, 5, 1, 5, false},
                                           WrapCase{0, 79, 25, 1, 25, false},
                                           WrapCase{1, 79, 5, 1, 6, false},
                                           WrapCase{1, 79, 25, 1, 25, true}));

TEST_F(ConsoleTest, ControlCharactersOfTheWriter) {
  setWrapAdvance(0);
  setWindow(10, 5, 30, 8);
  consoleWrite("\b");  // at the left edge: nothing moves
  EXPECT_EQ(console.cursorColumn, 10);
  consoleWrite("ab\bc");  // BS moves back without erasing, c covers b
  EXPECT_EQ(screenText(10, 5, 2), "ac");
  consoleWrite("\n");  // LF keeps the column
  EXPECT_EQ(console.cursorColumn, 12);
  EXPECT_EQ(console.cursorRow, 6);
  consoleWrite("\r");
  EXPECT_EQ(console.cursorColumn, 10);
  consoleWrite("\a\x01");
  EXPECT_EQ(speaker.events, (std::vector<ToneEvent>{{0, 0}}));
  // The cells are indexed from 0, so this is row 6, column 10, where the CR left the cursor.
  EXPECT_EQ(console.cells[5][9].glyph, 0x01);  // a picture glyph, not a control
}

TEST_F(ConsoleTest, ScrollingTheWindowBlanksInTheCurrentAttribute) {
  setWrapAdvance(0);
  setWindow(1, 3, 80, 4);
  setAttribute(7);
  consoleWrite("first\r\nsecond");
  setAttribute(0x70);
  consoleWrite("\n");  // from the bottom row: the window scrolls, the rest of the screen not
  // "second" has moved up from row 4 and pushed "first" out of the window.
  EXPECT_EQ(screenText(1, 3, 6), "second") << screenDump();
  EXPECT_EQ(screenText(1, 4, 6), "      ");
  // The blanked row takes the attribute in force at the scroll, 0x70, not the 7 its old text had;
  // row 5, below the window, keeps 7.
  EXPECT_TRUE(attributesAre(1, 4, 80, 0x70));
  EXPECT_TRUE(attributesAre(1, 5, 80, 7));
  EXPECT_EQ(console.cursorRow, 4);
}

TEST_F(ConsoleTest, IgnoredWindowsAndCursorMoves) {
  setWindow(20, 10, 60, 14);
  // Each entry breaks one rule: left or top below 1, right above 80, bottom above 25, left past
  // right, top past bottom. The window set before must stay.
  const int cases[][4] = {{0, 1, 80, 25}, {1, 0, 80, 25},  {1, 1, 81, 25},
                          {1, 1, 80, 26}, {30, 1, 29, 25}, {1, 9, 80, 8}};
  for (const auto& w : cases) {
    setWindow(w[0], w[1], w[2], w[3]);
    EXPECT_EQ(console.windowLeft, 20);
    EXPECT_EQ(console.windowBottom, 14);
  }
  // Window-relative: 20 + 3 - 1 = 22 and 10 + 3 - 1 = 12.
  moveCursor(3, 3);
  EXPECT_EQ(console.cursorColumn, 22);
  EXPECT_EQ(console.cursorRow, 12);
  moveCursor(42, 1);  // outside the 41-column window
  moveCursor(1, 6);
  moveCursor(0, 1);
  EXPECT_EQ(cursorColumnInWindow(), 3);
  EXPECT_EQ(cursorRowInWindow(), 3);
}

TEST_F(ConsoleTest, ClearWindowAndClearToEndOfLine) {
  for (int row = 1; row <= 25; ++row) {
    moveCursor(1, row);
    // Without this, the 80th glyph of a row would also move the cursor down, and filling row 25
    // would scroll the screen.
    setWrapAdvance(0);
    consoleWrite(std::string(80, 'x').c_str());
  }
  setWindow(20, 10, 60, 14);
  setAttribute(2);
  clearWindow();
  EXPECT_EQ(screenText(20, 12, 41), std::string(41, ' '));
  EXPECT_TRUE(attributesAre(20, 10, 41, 2));
  EXPECT_EQ(screenText(19, 12, 1), "x");
  EXPECT_EQ(screenText(61, 12, 1), "x");
  EXPECT_EQ(console.cursorColumn, 20);
  EXPECT_EQ(console.cursorRow, 10);

  setWindow(1, 3, 80, 22);
  moveCursor(12, 4);
  setAttribute(7);
  clearToEndOfLine();
  // Row 4 of a window that starts at row 3 is screen row 6. The 11 cells left of the cursor stay,
  // and the 69 from column 12 to 80 are blanked.
  EXPECT_EQ(screenText(1, 6, 11), std::string(11, 'x'));
  EXPECT_EQ(screenText(12, 6, 69), std::string(69, ' '));
  EXPECT_TRUE(attributesAre(12, 6, 69, 7));
  EXPECT_EQ(console.cursorColumn, 12);
}

}  // namespace
