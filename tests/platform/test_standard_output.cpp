// Standard output: the console device's rules on the screen, the sink elsewhere.
#include <gtest/gtest.h>

#include <string>

#include "console_fixture.h"
#include "platform/console.h"
#include "platform/standard_output.h"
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

}  // namespace
