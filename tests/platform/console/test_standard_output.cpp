// Standard output: the console device's rules on the screen, the sink elsewhere.
#include <gtest/gtest.h>

#include <string>

#include "console_fixture.h"
#include "platform/console/console.h"
#include "platform/console/standard_output.h"
#include "support/recorders.h"
#include "support/screen_reader.h"

namespace {

TEST_F(ConsoleTest, StandardOutputFollowsTheConsoleDevice) {
  setWindow(20, 10, 60, 14);  // ignored by standard output
  setAttribute(0x70);         // ignored too: cells keep theirs
  moveCursor(1, 1);           // window-relative: screen (20, 10)
  standardOutputWrite("ab\ncd");
  EXPECT_EQ(screenText(20, 10, 2), "ab");
  EXPECT_EQ(screenText(1, 11, 2), "cd");  // LF as CR LF
  EXPECT_EQ(attributeAt(1, 11), 7);

  console.cursorColumn = 79;
  console.cursorRow = 12;
  standardOutputWrite("XYZ");  // wraps at column 80 of the screen
  EXPECT_EQ(screenText(79, 12, 2), "XY");
  EXPECT_EQ(screenText(1, 13, 1), "Z");

  console.cursorColumn = 1;
  console.cursorRow = 25;
  standardOutputWrite("last\n");  // the whole screen scrolls
  EXPECT_EQ(screenText(1, 24, 4), "last");
  EXPECT_EQ(screenText(1, 12, 1), "Z");
  EXPECT_EQ(console.cursorRow, 25);

  standardOutputWrite("\a");
  EXPECT_EQ(speaker.count(0), 1);
}

// A tab is blanks up to the next stop (columns 9, 17, ... 81): from the
// last stop but one it fills the row and wraps it.
TEST_F(ConsoleTest, StandardOutputTabsGoToTheNextStop) {
  setAttribute(0x70);
  console.cursorColumn = 1;
  console.cursorRow = 3;
  standardOutputWrite("\tA\tB\t\tC");
  EXPECT_EQ(screenText(1, 3, 33),
            std::string(8, ' ') + "A" + std::string(7, ' ') + "B" + std::string(15, ' ') + "C");
  console.cursorColumn = 75;
  standardOutputWrite("x\tD");
  EXPECT_EQ(screenText(75, 3, 6), "x     ");
  EXPECT_EQ(screenText(1, 4, 1), "D");
  EXPECT_EQ(console.cursorColumn, 2);
  EXPECT_TRUE(attributesAre(1, 3, 80, 7)) << "the cells keep their attribute";
}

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

// A row written as far as one screen row holds it: on the screen from row
// 5, and to the sink byte for byte when standard output does not reach it.
struct RowCase {
  const char* name;
  std::string text;
  std::string row;   // screen row 5, unpadded
  std::string sent;  // what the sink gets
  bool filled;       // the cursor is on row 6 afterwards
  int bells;
};

class RowWriteTest : public ConsoleTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(RowWriteTest, StopsAtTheRowsEnd) {
  const RowCase& c = GetParam();
  console.cursorColumn = 1;
  console.cursorRow = 5;
  standardOutputWriteRow(c.text.data(), c.text.size());
  std::string row = c.row;
  row.resize(SCREEN_COLUMNS, ' ');
  EXPECT_EQ(screenRow(5), row);
  EXPECT_EQ(screenRow(6), std::string(SCREEN_COLUMNS, ' ')) << "nothing wraps onto the next row";
  EXPECT_EQ(console.cursorRow, c.filled ? 6 : 5);
  EXPECT_EQ(speaker.count(0), c.bells);

  OutputCapture capture;
  console.stdoutIsTerminal = false;
  standardOutputWriteRow(c.text.data(), c.text.size());
  EXPECT_EQ(capture.text, c.sent);
}

const std::string x80(80, 'x');

INSTANTIATE_TEST_SUITE_P(
    StandardOutput, RowWriteTest,
    ::testing::Values(
        RowCase{"Short", "abc", "abc", "abc", false, 0},
        RowCase{"ExactlyEightyColumns", x80, x80, x80, true, 0},
        RowCase{"LongerIsCut", x80 + "yz", x80, x80, true, 0},
        RowCase{"TabAsItsBlanks", "\td", "        d", "        d", false, 0},
        RowCase{"TabFillsTheRow", std::string(76, 'e') + "\tX", std::string(76, 'e'),
                std::string(76, 'e') + "    ", true, 0},
        RowCase{"CarriageReturnStartsAgain", "ab\r" + x80 + "Q", x80, "ab\r" + x80, true, 0},
        RowCase{"BackspaceMovesBack", "ab\b" + std::string(79, 'y') + "Q",
                "a" + std::string(79, 'y'), "ab\b" + std::string(79, 'y'), true, 0},
        RowCase{"BackspaceAtTheFirstColumnStays", "\b" + x80 + "Q", x80, "\b" + x80, true, 0},
        RowCase{"BellTakesNoColumn", "\a" + x80 + "Q", x80, "\a" + x80, true, 1},
        RowCase{"LineFeedEndsTheRow", "ab\ncd", "ab", "ab\n", true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
