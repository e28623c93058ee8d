// The screen model: the console writer, windows, clearing, standard output and line input.
#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "support/recorders.h"
#include "support/screen_reader.h"
#include "support/scripted_keys.h"

namespace {

// Writes through the console, standard output and line input, then reads back the cells, cursor
// and window of the shared console object. Each test starts from a reset console in text mode,
// with a recorder at hand for the bells. Two coordinate systems meet here: moveCursor counts from
// the window's corner, while the cursor fields and the screen readers count from 1 on the whole
// screen. Setting a window also takes the cursor to its top left corner.
class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetConsole();
    setTextMode3();
  }
  // The scripted keys are locals of a test and already gone here, so their pointer must not stay
  // registered for the next one.
  void TearDown() override { setKeySource(nullptr); }
  SpeakerRecorder speaker;
};

TEST_F(ConsoleTest, TextModeClearsOnceAndKeepsTheCursorShape) {
  setCursorShape(CURSOR_HIDDEN);
  setAttribute(15);
  consoleWrite("abc");
  setWindow(5, 5, 10, 10);
  setTextMode3();  // already on: nothing is switched or cleared
  EXPECT_EQ(screenText(1, 1, 3), "abc");
  EXPECT_EQ(console.cursorShape, CURSOR_HIDDEN);
  // The repeated call still puts the attribute back from 15 to 7 and the window back to the full
  // screen; the text and the cursor shape are what it leaves alone.
  EXPECT_EQ(console.attribute, 7);
  EXPECT_EQ(console.windowLeft, 1);
  EXPECT_EQ(console.windowBottom, 25);
}

struct WrapCase {
  // Rows the cursor goes down once a glyph fills the last column: 0 brings it back to column 1 of
  // the same row, 1 takes it to the next.
  int wrapAdvance;
  int column, row;            // where the write starts
  int expectColumn, expectRow;
  bool scrolled;
};

class WrapTest : public ConsoleTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(WrapTest, GlyphInTheLastColumn) {
  const WrapCase& c = GetParam();
  moveCursor(1, 1);
  consoleWrite("top");
  setWrapAdvance(c.wrapAdvance);
  moveCursor(c.column, c.row);
  // X lands in column 79 and Y in column 80, so the wrap follows the second glyph.
  consoleWrite("XY");
  EXPECT_EQ(console.cursorColumn, c.expectColumn);
  EXPECT_EQ(console.cursorRow, c.expectRow);
  // A scroll pushes row 1 off the screen, so the word written there is gone exactly when one
  // happened.
  EXPECT_EQ(screenText(1, 1, 3) == "top", !c.scrolled);
}

// From row 25 an advance of 1 has no row to go to: the screen scrolls and the cursor stays on 25.
// With 0 the bottom row behaves like row 5.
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
  // Before the LF the cursor stood at 12: a took column 10, b took 11, BS went back to 11 and c
  // filled it again.
  EXPECT_EQ(console.cursorColumn, 12);
  EXPECT_EQ(console.cursorRow, 6);
  consoleWrite("\r");
  EXPECT_EQ(console.cursorColumn, 10);
  consoleWrite("\a\x01");
  EXPECT_EQ(speaker.events, (std::vector<ToneEvent>{{0, 0}}));
  // Cells are indexed from 0 with the row first, so this is column 10 of row 6. The bell before it
  // took no cell, or the glyph would stand one column further right.
  EXPECT_EQ(console.cells[5][9].glyph, 0x01);  // a picture glyph, not a control
}

TEST_F(ConsoleTest, ScrollingTheWindowBlanksInTheCurrentAttribute) {
  setWrapAdvance(0);
  setWindow(1, 3, 80, 4);
  setAttribute(7);
  consoleWrite("first\r\nsecond");
  // Changed after the text is written, so that the blank row shows which attribute the scroll
  // used: the one current at that moment, not the one the old text had.
  setAttribute(0x70);
  consoleWrite("\n");  // from the bottom row: the window scrolls, the rest of the screen not
  EXPECT_EQ(screenText(1, 3, 6), "second") << screenDump();
  EXPECT_EQ(screenText(1, 4, 6), "      ");
  EXPECT_TRUE(attributesAre(1, 4, 80, 0x70));
  EXPECT_TRUE(attributesAre(1, 5, 80, 7));
  EXPECT_EQ(console.cursorRow, 4);
}

TEST_F(ConsoleTest, IgnoredWindowsAndCursorMoves) {
  setWindow(20, 10, 60, 14);
  // Each entry breaks one rule: left or top below 1, right past 80, bottom past 25, left beyond
  // right (30 > 29), top beyond bottom (9 > 8). A refused window leaves the earlier one in force.
  const int cases[][4] = {{0, 1, 80, 25}, {1, 0, 80, 25}, {1, 1, 81, 25},
                          {1, 1, 80, 26}, {30, 1, 29, 25}, {1, 9, 80, 8}};
  for (const auto& w : cases) {
    setWindow(w[0], w[1], w[2], w[3]);
    EXPECT_EQ(console.windowLeft, 20);
    EXPECT_EQ(console.windowBottom, 14);
  }
  // Counted from the window's corner at 20, 10: column 20 + 3 - 1 = 22, row 10 + 3 - 1 = 12.
  moveCursor(3, 3);
  EXPECT_EQ(console.cursorColumn, 22);
  EXPECT_EQ(console.cursorRow, 12);
  moveCursor(42, 1);  // outside the 41-column window
  // Rows 10 to 14 make 5, so row 6 is refused too. A bad position is dropped, not clamped, and the
  // cursor stays at 3, 3.
  moveCursor(1, 6);
  moveCursor(0, 1);
  EXPECT_EQ(cursorColumnInWindow(), 3);
  EXPECT_EQ(cursorRowInWindow(), 3);
}

TEST_F(ConsoleTest, ClearWindowAndClearToEndOfLine) {
  for (int row = 1; row <= 25; ++row) {
    moveCursor(1, row);
    // With an advance of 1 the 80th glyph on row 25 would scroll the screen; with 0 all 25 rows
    // stay filled.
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
  // Clearing also brings the cursor home to the window's corner.
  EXPECT_EQ(console.cursorColumn, 20);
  EXPECT_EQ(console.cursorRow, 10);

  setWindow(1, 3, 80, 22);
  // Row 4 of a window starting at row 3 is screen row 3 + 4 - 1 = 6. Clearing from column 12
  // blanks 80 - 12 + 1 = 69 cells and leaves the cursor where it was.
  moveCursor(12, 4);
  setAttribute(7);
  clearToEndOfLine();
  EXPECT_EQ(screenText(1, 6, 11), std::string(11, 'x'));
  EXPECT_EQ(screenText(12, 6, 69), std::string(69, ' '));
  EXPECT_TRUE(attributesAre(12, 6, 69, 7));
  EXPECT_EQ(console.cursorColumn, 12);
}

TEST_F(ConsoleTest, StandardOutputFollowsTheConsoleDevice) {
  setWindow(20, 10, 60, 14);  // ignored by standard output
  setAttribute(0x70);         // ignored too: cells keep theirs
  moveCursor(1, 1);           // window-relative: screen (20, 10)
  standardOutputWrite("ab\ncd");
  EXPECT_EQ(screenText(20, 10, 2), "ab");
  // The new line starts at column 1 of the screen, not at the window's left edge, 20.
  EXPECT_EQ(screenText(1, 11, 2), "cd");  // LF as CR LF
  EXPECT_EQ(attributeAt(1, 11), 7);

  // Set directly, because moveCursor would refuse a place outside the window, which ends at column
  // 60.
  console.cursorColumn = 79;
  console.cursorRow = 12;
  standardOutputWrite("XYZ");  // wraps at column 80 of the screen
  EXPECT_EQ(screenText(79, 12, 2), "XY");
  EXPECT_EQ(screenText(1, 13, 1), "Z");

  console.cursorColumn = 1;
  console.cursorRow = 25;
  standardOutputWrite("last\n");  // the whole screen scrolls
  EXPECT_EQ(screenText(1, 24, 4), "last");
  // Z was written on row 13; finding it on row 12 shows that rows above the window's bottom and
  // outside its columns moved up too.
  EXPECT_EQ(screenText(1, 12, 1), "Z");
  EXPECT_EQ(console.cursorRow, 25);

  standardOutputWrite("\a");
  EXPECT_EQ(speaker.count(0), 1);
}

// Covers both ways past the screen: output that is no terminal while text mode is on, then a
// terminal after text mode was left. In both the bytes go through as they are, so LF gains no CR
// and the bell is a byte in the output, not a sound.
TEST_F(ConsoleTest, StandardOutputOutsideTheScreenIsUnchanged) {
  OutputCapture capture;
  console.stdoutIsTerminal = false;
  standardOutputWrite("a\nb");
  leaveTextMode();
  console.stdoutIsTerminal = true;
  standardOutputWrite("\nc\a");
  EXPECT_EQ(capture.text, "a\nb\nc\a");
  EXPECT_TRUE(speaker.events.empty());
}

struct LineInputCase {
  const char* name;
  // Codes in reading order. An extended key takes two of them, a 0 and then its own code, so 0, 75
  // is one key press.
  std::deque<int> keys;
  std::string stored;
  int cursorColumn;
};

class LineInputTest : public ConsoleTest, public ::testing::WithParamInterface<LineInputCase> {};

TEST_P(LineInputTest, StoresAndEchoes) {
  const LineInputCase& c = GetParam();
  ScriptedKeys keys(c.keys);
  setKeySource(&keys);
  setWrapAdvance(0);
  setWindow(1, 3, 80, 22);
  moveCursor(12, 2);
  char buffer[80] = {};
  // Byte 0 gives the room with one place kept for the end, so 5 admits 4 characters. On return
  // byte 1 holds the count and the text starts at byte 2.
  buffer[0] = 5;
  lineInput(buffer);
  EXPECT_EQ(static_cast<int>(buffer[1]), static_cast<int>(c.stored.size()));
  EXPECT_EQ(std::string(buffer + 2), c.stored);
  // Window row 2 is screen row 4. The padding to 6 cells checks that erased characters are blanked
  // on the screen as well. Keep stored texts within 6 characters: the subtraction is unsigned and
  // would wrap.
  EXPECT_EQ(screenText(12, 4, 6), (c.stored + std::string(6 - c.stored.size(), ' ')));
  EXPECT_EQ(console.cursorColumn, c.cursorColumn);
  EXPECT_TRUE(keys.empty());
}

// The last number is 12 plus the stored length. With room for 4, typing a to f keeps abcd and ends
// at 16, while e and f are read and dropped. In a paste, 13 does not end the line and 8 erases
// nothing; outside one, 8 and 0, 75 both erase the last character, or do nothing at the start.
INSTANTIATE_TEST_SUITE_P(
    Console, LineInputTest,
    ::testing::Values(LineInputCase{"EnterAlone", {13}, "", 12},
                      LineInputCase{"CapacityLessOne", {'a', 'b', 'c', 'd', 'e', 'f', 13}, "abcd", 16},
                      LineInputCase{"Backspace", {'a', 'b', 8, 'c', 13}, "ac", 14},
                      LineInputCase{"BackspaceAtStart", {8, 0, 75, 'x', 13}, "x", 13},
                      LineInputCase{"LeftErases", {'a', 'b', 0, 75, 13}, "a", 13},
                      LineInputCase{"OtherExtendedIgnored", {'a', 0, 77, 0, 71, 0, 79, 'b', 13}, "ab", 14},
                      LineInputCase{"EscapeIsACharacter", {27, 13}, "\x1b", 13},
                      // A paste is typed, its control codes dropped, up to the capacity.
                      LineInputCase{"PasteIsTyped", {PASTE_BEGIN, 'a', 0x82, PASTE_END, 13}, "a\x82", 14},
                      LineInputCase{"PastedControlsAreDropped",
                                    {PASTE_BEGIN, 'a', 13, 10, 27, 9, 8, 0x7F, 0, 1, 'b', PASTE_END, 13}, "ab", 14},
                      LineInputCase{"PasteUpToTheCapacity",
                                    {'x', PASTE_BEGIN, 'a', 'b', 'c', 'd', PASTE_END, 'e', 13}, "xabc", 16},
                      LineInputCase{"KeysAfterAPaste", {PASTE_BEGIN, 'a', 'b', PASTE_END, 8, 'c', 13}, "ac", 14},
                      LineInputCase{"EmptyPaste", {PASTE_BEGIN, PASTE_END, 13}, "", 12}),
    [](const auto& info) { return info.param.name; });

TEST_F(ConsoleTest, LineInputRefusesWhatTheCallerNames) {
  ScriptedKeys keys({'a', 10, 26, 'b', PASTE_BEGIN, 'c', 0xFB, 'd', PASTE_END, 13});
  setKeySource(&keys);
  char buffer[80] = {};
  buffer[0] = 68;
  // The caller's filter applies to typed codes (10, 26) and to pasted ones (0xFB) alike; a refused
  // code is skipped and the input goes on.
  lineInput(buffer, [](int code) { return code == 10 || code == 26 || code == 0xFB; });
  EXPECT_EQ(std::string(buffer + 2), "abcd");
}

}  // namespace
