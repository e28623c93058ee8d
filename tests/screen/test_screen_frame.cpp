// The screen frame, the MessageBox with its messages, the key wait and the tones.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <utility>

#include "platform/console/console.h"
#include "platform/console/keyboard.h"
#include "screen/message_box.h"
#include "screen/screen_frame.h"
#include "screen/tones.h"
#include "support/recorders.h"
#include "support/screen_reader.h"
#include "support/scripted_keys.h"

namespace {

// Draws the frame, the MessageBox and its messages on the console, then reads back characters,
// attributes, cursor and window and compares them cell by cell. Columns and rows count from 1.
// Scripted keys take the keyboard's place where a test waits or asks, and the two recorders
// collect the tones and pauses. Each test starts from the same console state, set in SetUp, and
// draws what it needs itself.
class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetConsole();
    setTextMode3();
    setWrapAdvance(0);
    // Hidden before anything is drawn, so that RowsAndAttributes can tell whether drawing the
    // frame keeps the shape it finds.
    setCursorShape(CURSOR_HIDDEN);
  }
  // The frame of an empty catalogue in /pics/, under the boxes.
  static void drawEmptyFrame() { drawScreenFrame("/pics/", 0); }
  // The scripted keys are locals of the test bodies and are gone by now; a source left set would
  // point at a dead object in the next test.
  void TearDown() override { setKeySource(nullptr); }
  // The fixture is built anew for each test, so the events and pauses of one are not counted in
  // another.
  SpeakerRecorder speaker;
  PauseRecorder pauses;
};

TEST_F(FrameTest, RowsAndAttributes) {
  drawScreenFrame("/pics/", 7);
  const std::string title = screenRow(1);
  EXPECT_EQ(title.substr(0, 16), "     ZANTOR v1.0");
  EXPECT_TRUE(attributesAre(1, 1, 80, 2));
  EXPECT_EQ(screenRow(2), std::string(80, '\xCD'));
  EXPECT_EQ(screenRow(23), std::string(80, '\xCD'));
  EXPECT_TRUE(attributesAre(1, 2, 80, 2) && attributesAre(1, 23, 80, 2));
  EXPECT_EQ(screenRow(24),
            "  Edit entry   Write Changes    Build Catalogue   Print ? Help  007 GIF(s) found");
  EXPECT_EQ(screenRow(25),
            "  <ESC> Exit   <SPACE> Select   <ENTER> View      /pics/                        ");
  for (int row = 3; row <= 22; ++row) EXPECT_EQ(screenRow(row), std::string(80, ' '));

  // Bright white: hot-key letters, key names, count, directory; green elsewhere.
  const int bright24[] = {3, 16, 33, 51, 57, 65, 66, 67};
  // Columns 3, 16, 33 and 51 hold the letters E, W, B and P, column 57 the question mark, and 65
  // to 67 the count.
  for (int column = 1; column <= 80; ++column) {
    bool bright = false;
    for (int b : bright24) bright |= (b == column);
    EXPECT_EQ(attributeAt(column, 24), bright ? 15 : 2) << "row 24 column " << column;
    // The ranges are <ESC> in 3 to 7, <SPACE> in 16 to 22, <ENTER> in 33 to 39, and the directory
    // field from 51 to the edge, its trailing blanks included.
    bool bright25 = (column >= 3 && column <= 7) || (column >= 16 && column <= 22) ||
                    (column >= 33 && column <= 39) || column >= 51;
    EXPECT_EQ(attributeAt(column, 25), bright25 ? 15 : 2) << "row 25 column " << column;
  }
  EXPECT_EQ(console.attribute, 15);
  EXPECT_EQ(console.windowRight, 80);
  EXPECT_EQ(console.cursorShape, CURSOR_HIDDEN);  // mode 3 was on: the shape survives
}

// The count keeps its last digit at column 67: three digits zero-filled up
// to 999, then as many as it has, over the blanks to its left; row 24 cell
// by cell, bright white for the count and the hot-key letters.
// Up to four digits the help's "? Help" stands between Print and the count,
// a blank on either side; a wider count leaves it out.
TEST_F(FrameTest, CountGrowsToTheLeftOfColumnSixtySeven) {
  const std::string commandRow =
      "  Edit entry   Write Changes    Build Catalogue   Print             GIF(s) found";
  struct Case {
    int count;
    std::string shown;
    bool help;
  } cases[] = {{7, "007", true},     {700, "700", true},      {1000, "1000", true},
               {9999, "9999", true}, {10000, "10000", false}, {123456, "123456", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    drawScreenFrame("/pics/", c.count);
    // The last digit stays at column 67, so "700" starts at 68 - 3 = 65 and "123456" at 68 - 6 =
    // 62.
    const int first = 68 - static_cast<int>(c.shown.size());
    std::string expected = commandRow;
    // String positions count from 0 and columns from 1, so position 56 is column 57. Each
    // replacement is as long as what it covers, which keeps the row at 80 characters. With 9999
    // the count starts at 64 and leaves column 63 blank after the help; 10000 would start at 63
    // and touch it.
    if (c.help) expected.replace(56, 6, "? Help");
    expected.replace(first - 1, c.shown.size(), c.shown);
    EXPECT_EQ(screenRow(24), expected);
    for (int column = 1; column <= 80; ++column) {
      const bool bright = column == 3 || column == 16 || column == 33 || column == 51 ||
                          (c.help && column == 57) || (column >= first && column <= 67);
      EXPECT_EQ(attributeAt(column, 24), bright ? 15 : 2) << "column " << column;
    }
  }
}

// A click on a command word, or on the key name before it, stands for that
// command's key; the blanks between words and the count and directory
// fields stand for none. Each word's place is checked against the frame
// as drawn.
TEST_F(FrameTest, CommandBarWordsAndTheirKeys) {
  drawScreenFrame("/pics/", 7);
  struct Word {
    const char* text;
    int column, row, key;
  } words[] = {
      {"Edit entry", 3, 24, 'E'},       {"Write Changes", 16, 24, 'W'},
      {"Build Catalogue", 33, 24, 'B'}, {"Print", 51, 24, 'P'},
      {"? Help", 57, 24, '?'},          {"<ESC> Exit", 3, 25, 27},
      {"<SPACE> Select", 16, 25, ' '},  {"<ENTER> View", 33, 25, 13},
  };
  for (const Word& word : words) {
    const int length = static_cast<int>(std::string(word.text).size());
    EXPECT_EQ(screenText(word.column, word.row, length), word.text);
    // The last argument is the count the frame was drawn with, since the place of the help word
    // answers only while the count is narrow enough.
    for (int column = word.column; column < word.column + length; ++column)
      EXPECT_EQ(commandBarKeyAt(column, word.row, 7), word.key) << word.text << " " << column;
    // The cells on either side must give no key, which catches a range that is one column too
    // wide.
    EXPECT_EQ(commandBarKeyAt(word.column - 1, word.row, 7), -1) << "before " << word.text;
    EXPECT_EQ(commandBarKeyAt(word.column + length, word.row, 7), -1) << "after " << word.text;
  }
  // In turn: a digit of the count, the blank inside "GIF(s) found", the directory field, the
  // double line above the commands, the empty middle and the title row.
  for (const auto& [column, row] : {std::pair{66, 24}, std::pair{75, 24}, std::pair{60, 25},
                                    std::pair{40, 23}, std::pair{5, 12}, std::pair{5, 1}})
    EXPECT_EQ(commandBarKeyAt(column, row, 7), -1) << column << "," << row;
  EXPECT_EQ(commandBarKeyAt(58, 24, 10000), -1) << "no help word beside a wide count";
}

TEST_F(FrameTest, CountAndDirectoryFields) {
  // The directory field is 30 columns wide. A shorter name is filled up with blanks; a longer one
  // keeps its end behind three dots. The third directory has 35 characters, so its first 8 are
  // dropped and the last 27 follow the dots.
  struct Case {
    int count;
    std::string directory, countText, directoryText;
  } cases[] = {
      {0, "/p/", "000", "/p/" + std::string(27, ' ')},
      {700, "/home/user/pictures/holidays/", "700", "/home/user/pictures/holidays/ "},
      {25, "/home/someone/pictures/2026/summer/", "025", "...meone/pictures/2026/summer/"},
  };
  for (const Case& c : cases) {
    drawScreenFrame(c.directory, c.count);
    EXPECT_EQ(screenText(65, 24, 3), c.countText);
    std::string expected = c.directoryText;
    expected.resize(30, ' ');
    EXPECT_EQ(screenText(51, 25, 30), expected);
  }
  drawScreenFrame("/a/very/long/directory/name/that/goes/on/and/on/", 25);
  EXPECT_EQ(screenText(51, 25, 30), "...y/name/that/goes/on/and/on/");
}

// A Linux directory name is UTF-8 and may hold control characters: the field
// shows its letters in CP437, '?' for what CP437 lacks, and no byte of it
// moves the cursor, rings or scrolls the frame away.
TEST_F(FrameTest, DirectoryShownAsCharacters) {
  // The name is cut by the characters shown, not by its UTF-8 bytes: in the last case each é takes
  // two bytes but one column, and three dots with 27 characters fill the field exactly.
  struct Case {
    std::string directory, shown;
  } cases[] = {
      {"/tmp/caf\xC3\xA9/", "/tmp/caf\x82/"},
      {"/x\ny/", "/x?y/"},
      {"/a\rb\bc\ad\te\x7F/", "/a?b?c?d?e?/"},
      {"/\xE2\x82\xAC \xFF\xC3/",
       "/? ?"
       "?/"},  // the euro sign, a stray byte, a cut character
      {"/pictures/\xC3\xA9t\xC3\xA9/2026/summer/holiday\xC3\xA9s/",
       ".../\x82t\x82/2026/summer/holiday\x82s/"},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so that a tone is laid to the directory that rang it.
    speaker.events.clear();
    drawScreenFrame(c.directory, 0);
    std::string expected = c.shown;
    expected.resize(30, ' ');
    EXPECT_EQ(screenText(51, 25, 30), expected) << c.shown;
    // The field ends in the last cell of the screen. A line feed let through there could scroll
    // the title away, and a carriage return could put the rest of the name over the start of the
    // row.
    EXPECT_EQ(screenRow(1).substr(0, 16), "     ZANTOR v1.0") << c.shown;
    EXPECT_EQ(screenText(1, 25, 12), "  <ESC> Exit") << c.shown;
    EXPECT_TRUE(speaker.events.empty()) << c.shown;
  }
}

TEST_F(FrameTest, MessageBoxFrame) {
  drawEmptyFrame();
  drawMessageBox();
  EXPECT_EQ(screenText(20, 10, 41), "\xC9" + std::string(39, '\xCD') + "\xBB");
  for (int row = 11; row <= 13; ++row)
    EXPECT_EQ(screenText(20, row, 41), "\xBA" + std::string(39, ' ') + "\xBA");
  EXPECT_EQ(screenText(20, 14, 41), "\xC8" + std::string(39, '\xCD') + "\xBC");
  for (int row = 10; row <= 14; ++row) EXPECT_TRUE(attributesAre(20, row, 41, 2));
  // The box covers columns 20 to 60; the cell just left of it must be untouched.
  EXPECT_EQ(screenText(19, 12, 1), " ");
  // What the box leaves behind is where a message starts: attribute 7 and the cursor at column 22
  // of the middle row, the same place at which TextAtItsPlace looks for each text.
  EXPECT_EQ(console.attribute, 7);
  EXPECT_EQ(console.cursorColumn, 22);
  EXPECT_EQ(console.cursorRow, 12);
  EXPECT_EQ(console.windowLeft, 20);
  EXPECT_EQ(console.windowBottom, 14);
}

// `waits` separates the messages that pause and take a key from those that return at once with the
// cursor behind their text.
struct MessageCase {
  void (*show)();
  const char* text;
  bool waits;
};

// The parameter comes through WithParamInterface because FrameTest is already a testing::Test;
// TestWithParam would bring in a second one.
class MessageTest : public FrameTest, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(MessageTest, TextAtItsPlace) {
  const MessageCase& c = GetParam();
  // A single key is on offer: a message that waits must use it up, and one that does not must
  // leave it.
  ScriptedKeys keys({'x'});
  setKeySource(&keys);
  drawEmptyFrame();
  c.show();
  // The longest text, the overwrite question, has 38 characters and so ends in column 21 + 38 =
  // 59, the last one inside the frame.
  const std::string text = c.text;
  EXPECT_EQ(screenText(22, 12, static_cast<int>(text.size())), text);
  // Inside the frame: its right side stands in column 60.
  EXPECT_LE(21 + static_cast<int>(text.size()), 59);
  EXPECT_TRUE(attributesAre(22, 12, static_cast<int>(text.size()), 7));
  if (c.waits) {
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(screenText(22, 13, 31), "     Press any key to continue.");
    // Both lists are compared whole, so a second tone or pause would fail as well as a missing
    // one.
    EXPECT_EQ(speaker.events, (std::vector<ToneEvent>{{0, 0}}));
    EXPECT_EQ(pauses.pauses, std::vector<int>{500});
  } else {
    EXPECT_FALSE(keys.empty());
    EXPECT_EQ(screenText(22, 13, 31), std::string(31, ' '));
    EXPECT_TRUE(speaker.events.empty());
    // Whatever is written next follows the text directly: after " Find:", six characters long, the
    // cursor stands in column 28.
    EXPECT_EQ(console.cursorColumn, 22 + static_cast<int>(text.size()));
    EXPECT_EQ(console.cursorRow, 12);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Messages, MessageTest,
    ::testing::Values(
        MessageCase{messageCopying, "  Copying ZANTOR.CAT to ZANTOR.TMP", false},
        MessageCase{messageWriting, "         Writing ZANTOR.CAT", false},
        MessageCase{messageSaveQuestion, "     Save changes to ZANTOR.CAT?", false},
        MessageCase{messagePrinting, "        Printing ZANTOR.CAT", false},
        MessageCase{messageIncludeQuestion, " Include current catalogue entries?", false},
        MessageCase{messageChangedOnDisk, "Changed on disk. Overwrite ZANTOR.CAT?", false},
        MessageCase{messageBuilding, "       Building Catalogue", false},
        MessageCase{messageSorting, "         Sorting entries..00%", false},
        MessageCase{messageFind, " Find:", false},
        MessageCase{messageNotFound, "     File ZANTOR.CAT not found.", true},
        MessageCase{messageNoGifFiles, "         No GIF files found.", true},
        MessageCase{messageOutOfMemory, "           Out of memory.", true},
        MessageCase{messageCannotOpen, "       Cannot open ZANTOR.CAT", true},
        MessageCase{messageCannotCreate, "      Cannot create ZANTOR.TMP", true},
        MessageCase{messageCannotWrite, "       Cannot write ZANTOR.CAT", true},
        MessageCase{messagePrinterError, "           Printer error", true},
        MessageCase{messageCannotFindViewer, "       Cannot find ZANTORV.BAT", true},
        MessageCase{messageViewerFailed, "    The viewer ended with an error.", true},
        MessageCase{messageUnsavedInRescue, "  Unsaved edits are in ZANTOR.SAV.", true}),
    [](const auto& info) {
      // Test names may not hold blanks or punctuation, so only letters and digits are kept and "
      // Find:" becomes "Find". Two texts that differ only in the dropped characters would clash.
      std::string name;
      for (const char* c = info.param.text; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
      return name;
    });

TEST_F(FrameTest, KeyWaitConsumesAnExtendedKeyWhole) {
  // An extended key arrives as 0 and a second value. If the wait took only the 0, the next read
  // would give 72 instead of 'n'.
  ScriptedKeys keys({0, 72, 'n'});
  setKeySource(&keys);
  drawMessageBox();
  waitForKey();
  EXPECT_EQ(readKey(), 'n');
}

TEST_F(FrameTest, YesAnswers) {
  struct Case {
    std::deque<int> keys;
    bool yes;
    int left;
  } cases[] = {{{'Y', 'z'}, true, 1},
               {{'y', 'z'}, true, 1},
               {{'n', 'z'}, false, 1},
               {{13, 'z'}, false, 1},
               {{0, 21, 'z'}, false, 1}};  // 0 21 would be Alt-Y
  for (Case& c : cases) {
    ScriptedKeys keys(c.keys);
    setKeySource(&keys);
    EXPECT_EQ(readYesAnswer(), c.yes);
    // The 'z' behind each answer shows that exactly one key was taken, with both values of an
    // extended one. Left unread, the 21 would turn up here.
    EXPECT_EQ(readKey(), 'z');
  }
}

TEST_F(FrameTest, Tones) {
  errorBeep();
  doneBeep();
  // The recorder keeps the calls in order, so one comparison checks both tones and that neither
  // adds another event.
  EXPECT_EQ(speaker.events, (std::vector<ToneEvent>{{3000, 50}, {1000, 50}}));
}

}  // namespace
