// The key loop: navigation over several catalogue sizes, marks, keys without a command, and the command keys.
#include <dirent.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "browser/key_help.h"
#include "browser/key_loop.h"
#include "browser/key_loop_fixture.h"
#include "browser/outside_commands.h"
#include "browser/page_list.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_store.h"
#include "platform/console/console.h"
#include "platform/console/keyboard.h"
#include "platform/files/file_faults.h"
#include "platform/system/heap_blocks.h"
#include "screen/screen_frame.h"
#include "support/catalogue_fixture.h"
#include "support/catalogue_test.h"
#include "support/gif_fixture.h"
#include "support/message_log.h"
#include "support/recorders.h"
#include "support/scratch_directory.h"
#include "support/screen_reader.h"
#include "support/scripted_keys.h"

namespace {

constexpr int ERROR_HZ = 3000, DONE_HZ = 1000;

struct MoveCase {
  int entries;
  ListCursor from;
  int scanCode;
  ListCursor to;
  bool redraws;
};

std::string keyName(int scanCode) {
  switch (scanCode) {
    case KEY_HOME:
      return "Home";
    case KEY_END:
      return "End";
    case KEY_PAGE_UP:
      return "PageUp";
    case KEY_PAGE_DOWN:
      return "PageDown";
    case KEY_UP:
      return "Up";
    case KEY_DOWN:
      return "Down";
  }
  return "Scan" + std::to_string(scanCode);
}

class Moves : public KeyLoopTest, public ::testing::WithParamInterface<MoveCase> {};

const int MOVEMENT_KEYS[] = {KEY_HOME, KEY_END, KEY_PAGE_UP, KEY_PAGE_DOWN, KEY_UP, KEY_DOWN};

std::vector<MoveCase> moveCases() {
  std::vector<MoveCase> cases;
  // One entry: every movement key stays on it.
  for (int key : MOVEMENT_KEYS)
    cases.push_back({1, {0, 0}, key, {0, 0}, key != KEY_UP && key != KEY_DOWN});
  const std::vector<MoveCase> more = {
      {10, {0, 0}, KEY_END, {0, 9}, true},       {10, {0, 3}, KEY_PAGE_DOWN, {0, 3}, true},
      {10, {0, 5}, KEY_PAGE_UP, {0, 5}, true},   {10, {0, 9}, KEY_HOME, {0, 0}, true},
      {10, {0, 9}, KEY_DOWN, {0, 9}, false},     {10, {0, 0}, KEY_UP, {0, 0}, false},
      {10, {0, 4}, KEY_DOWN, {0, 5}, false},     {10, {0, 4}, KEY_UP, {0, 3}, false},
      {25, {1, 7}, KEY_PAGE_DOWN, {2, 4}, true}, {25, {0, 0}, KEY_END, {2, 4}, true},
      {25, {0, 3}, KEY_PAGE_DOWN, {1, 3}, true}, {25, {2, 4}, KEY_PAGE_UP, {1, 4}, true},
      {25, {2, 4}, KEY_HOME, {0, 0}, true},      {25, {1, 9}, KEY_DOWN, {2, 0}, true},
      {25, {2, 0}, KEY_UP, {1, 9}, true},        {25, {2, 4}, KEY_DOWN, {2, 4}, false},
      {25, {2, 2}, KEY_PAGE_DOWN, {2, 2}, true}, {30, {0, 0}, KEY_END, {2, 9}, true},
      {30, {2, 5}, KEY_PAGE_DOWN, {2, 5}, true}, {30, {1, 9}, KEY_DOWN, {2, 0}, true},
      {30, {2, 9}, KEY_DOWN, {2, 9}, false},     {30, {0, 0}, KEY_PAGE_UP, {0, 0}, true},
      {30, {2, 0}, KEY_UP, {1, 9}, true},        {30, {1, 6}, KEY_PAGE_UP, {0, 6}, true},
      {35, {3, 0}, KEY_UP, {2, 9}, true},        {35, {2, 9}, KEY_DOWN, {3, 0}, true},
      {35, {2, 7}, KEY_PAGE_DOWN, {3, 4}, true},
  };
  cases.insert(cases.end(), more.begin(), more.end());
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Navigation, Moves, ::testing::ValuesIn(moveCases()), [](const auto& info) {
  const MoveCase& c = info.param;
  return std::to_string(c.entries) + "Entries_" + keyName(c.scanCode) + "_From" +
         std::to_string(c.from.page) + "_" + std::to_string(c.from.row) + "_" +
         std::to_string(info.index);
});

TEST_P(Moves, CursorHighlightAndRedraw) {
  const MoveCase& c = GetParam();
  start(c.entries, c.from);
  keys.addExtended(c.scanCode);
  run();
  EXPECT_EQ(catalogue.listCursor.page, c.to.page);
  EXPECT_EQ(catalogue.listCursor.row, c.to.row);
  expectHighlightAtCursor();
  EXPECT_EQ(listRedrawn(), c.redraws);
  EXPECT_TRUE(speaker.events.empty());
  EXPECT_EQ(console.windowTop, 3);
  EXPECT_EQ(console.attribute, 7);
}

// A walk down the whole catalogue and back keeps one highlight at a time.
TEST_F(KeyLoopTest, DownThroughEveryEntryAndUpAgain) {
  start(25);
  for (int n = 1; n < 25; ++n) keys.addExtended(KEY_DOWN);
  keys.add(KEY_ESC);
  runKeyLoop();
  EXPECT_EQ(currentEntryNumber(), 24);
  expectHighlightAtCursor();
  for (int n = 0; n < 24; ++n) keys.addExtended(KEY_UP);
  run();
  EXPECT_EQ(currentEntryNumber(), 0);
  expectHighlightAtCursor();
}

TEST_F(KeyLoopTest, SpaceTogglesTheMark) {
  start(12, {1, 1});
  keys.add(' ');
  keys.add(KEY_ESC);
  runKeyLoop();
  EXPECT_EQ(catalogue.markTable[11], MARKED);
  EXPECT_EQ(static_cast<unsigned char>(screenRow(5)[0]), MARKED);
  expectHighlightAtCursor();
  EXPECT_FALSE(listRedrawn());
  keys.add(' ');
  run();
  EXPECT_EQ(catalogue.markTable[11], UNMARKED);
  EXPECT_EQ(screenRow(5)[0], ' ');
  // Any other byte is taken as not marked.
  catalogue.markTable[11] = 'x';
  keys.add(' ');
  run();
  EXPECT_EQ(catalogue.markTable[11], MARKED);
  EXPECT_TRUE(speaker.events.empty());
}

TEST_F(KeyLoopTest, KeysWithoutACommandBeep) {
  start(15, {1, 2});
  int expectedBeeps = 0;
  const int extended[] = {KEY_LEFT, KEY_RIGHT, KEY_INSERT, KEY_DELETE, KEY_F1 + 1, KEY_F10, KEY_F11,
                          KEY_F12,  74,        76,         78,         70,         82};
  for (int scanCode : extended) {
    keys.addExtended(scanCode);
    ++expectedBeeps;
  }
  const int ordinary[] = {1, 9, 8, 'A', 'Z', '0', 'x', '!'};
  for (int code : ordinary) {
    keys.add(code);
    ++expectedBeeps;
  }
  for (int code = 128; code <= 255; ++code) {
    keys.add(code);
    ++expectedBeeps;
  }
  run();
  EXPECT_EQ(speaker.count(ERROR_HZ), expectedBeeps);
  EXPECT_EQ(speaker.events.size(), static_cast<std::size_t>(expectedBeeps));
  EXPECT_EQ(catalogue.listCursor.page, 1);
  EXPECT_EQ(catalogue.listCursor.row, 2);
  for (int n = 0; n < 15; ++n) EXPECT_EQ(catalogue.markTable[n], UNMARKED);
  expectHighlightAtCursor();
  EXPECT_FALSE(listRedrawn());
  EXPECT_TRUE(log.messages.empty());
}

// q and Q end the loop as Esc does: the keys after them are left unread.
TEST_F(KeyLoopTest, QuitKeysEndTheLoopAsEscDoes) {
  for (int key : {'q', 'Q'}) {
    SCOPED_TRACE(static_cast<char>(key));
    start(15, {1, 2});
    keys.add(key);
    keys.addExtended(KEY_DOWN);
    runKeyLoop();
    EXPECT_FALSE(keys.empty()) << "the loop went on reading after the quit key";
    EXPECT_EQ(currentEntryNumber(), 12);
    EXPECT_TRUE(speaker.events.empty());
    keys = ScriptedKeys{};
  }
}

// ? and F1 show every row of the key table in the list area, the frame
// kept; any key goes back (an extended key whole, no beep), and the list is
// drawn again with the highlight where it was.
TEST_F(KeyLoopTest, HelpKeysShowEveryKeyUntilAKey) {
  for (bool f1 : {false, true}) {
    SCOPED_TRACE(f1 ? "F1" : "?");
    start(15, {1, 2});
    if (f1) {
      keys.addExtended(KEY_F1);
    } else {
      keys.add('?');
    }
    keys.atNextKey([&] {
      std::string shown;
      for (int row = 3; row <= 22; ++row) shown += screenRow(row) + "\n";
      EXPECT_EQ(screenRow(3).substr(0, 6), "  Keys");
      int row = 4;
      for (const KeyHelp& help : keyHelp()) {
        const std::string keysText = help.keys, whatText = help.what;
        EXPECT_EQ(screenText(3, row, static_cast<int>(keysText.size())), keysText) << shown;
        EXPECT_EQ(attributeAt(3, row), 15);
        EXPECT_EQ(screenText(23, row, static_cast<int>(whatText.size())), whatText) << shown;
        EXPECT_EQ(attributeAt(23, row), 7);
        ++row;
      }
      EXPECT_NE(shown.find("Esc, q, Q"), std::string::npos);
      EXPECT_NE(screenRow(22).find("Press any key"), std::string::npos);
      EXPECT_EQ(screenRow(24).substr(0, 12), "  Edit entry") << "the frame stays";
    });
    keys.addExtended(KEY_PAGE_DOWN);  // goes back, and is no movement
    run();
    EXPECT_EQ(currentEntryNumber(), 12);
    EXPECT_TRUE(speaker.events.empty());
    EXPECT_TRUE(listRedrawn());
    EXPECT_EQ(screenRow(3).substr(2, 8), "PIC00010");
    expectHighlightAtCursor();
  }
}

// The key table fits the help screen: every row within its columns, and
// all rows in the list area with the heading and the key wait.
TEST(KeyHelpTable, FitsTheHelpScreen) {
  EXPECT_LE(keyHelp().size(), 18u);
  for (const KeyHelp& help : keyHelp()) {
    EXPECT_LE(std::string(help.keys).size(), 19u) << help.keys;
    EXPECT_LE(std::string(help.what).size(), 58u) << help.what;
  }
}

// A paste in the list is never read as keys (its "b" would rebuild, its "e"
// edit): each paste is dropped whole with one error beep, and nothing else
// happens.
TEST_F(KeyLoopTest, APasteInTheListIsDroppedWithOneErrorBeep) {
  start(15, {1, 2});
  keys.addPaste("Sunset at the lake\r\nbeautiful colours");
  keys.addPaste(std::string(600, 'w').c_str());
  run();
  EXPECT_EQ(speaker.events, (std::vector<ToneEvent>{{ERROR_HZ, 50}, {ERROR_HZ, 50}}));
  EXPECT_TRUE(log.messages.empty());
  EXPECT_EQ(catalogue.listCursor.page, 1);
  EXPECT_EQ(catalogue.listCursor.row, 2);
  EXPECT_EQ(catalogue.editCount, 0);
  for (int n = 0; n < 15; ++n) EXPECT_EQ(catalogue.markTable[n], UNMARKED);
  EXPECT_FALSE(listRedrawn());
  expectHighlightAtCursor();
}

TEST_F(KeyLoopTest, WriteSavesAndClearsTheEditCount) {
  for (int key : {'W', 'w'}) {
    start(12, {1, 1});
    catalogue.editCount = 3;
    speaker.events.clear();
    keys.add(key);
    run();
    EXPECT_EQ(catalogue.editCount, 0);
    EXPECT_EQ(speaker.count(DONE_HZ), 1);
    EXPECT_EQ(readWholeFile(directory.file("ZANTOR.CAT")), catalogueText(12));
    EXPECT_TRUE(listRedrawn());
    expectHighlightAtCursor();
    EXPECT_EQ(screenText(1, 12, 20), std::string(20, ' ')) << "the box is gone";
  }
  // W with no edits still saves.
  start(12);
  speaker.events.clear();
  keys.add('W');
  run();
  EXPECT_EQ(catalogue.editCount, 0);
  EXPECT_EQ(speaker.count(DONE_HZ), 1);
  EXPECT_EQ(log.messages.back(), "         Writing ZANTOR.CAT");
}

// A save that failed leaves the edits counted, so leaving still asks.
TEST_F(KeyLoopTest, FailedWriteKeepsTheEditCount) {
  start(12, {0, 4});
  catalogue.editCount = 3;
  injectFileFault(FileOperation::write, ENOSPC, 0, -1, "ZANTOR.CAT");
  keys.add('W');
  keys.add('x');  // the key the error message waits for
  run();
  EXPECT_EQ(catalogue.editCount, 3);
  EXPECT_EQ(log.messages.back(), "       Cannot write ZANTOR.CAT");
  EXPECT_EQ(speaker.count(DONE_HZ), 0);
  EXPECT_EQ(readWholeFile(directory.file("ZANTOR.CAT")), catalogueText(12));
  EXPECT_TRUE(listRedrawn());
  expectHighlightAtCursor();
}

// Down is 0 then 80; 80 alone is P, the print command. With no spooler to
// start, the print command reports a printer error.
TEST_F(KeyLoopTest, DownIsNotPrint) {
  const char* oldPath = std::getenv("PATH");
  const std::string savedPath = oldPath != nullptr ? oldPath : "";
  ScratchDirectory emptyPath;
  setenv("PATH", emptyPath.path().c_str(), 1);
  start(12);
  keys.addExtended(KEY_DOWN);
  run();
  EXPECT_EQ(currentEntryNumber(), 1);
  EXPECT_TRUE(log.messages.empty());
  for (int key : {'P', 'p'}) {
    log.messages.clear();
    keys.add(key);
    keys.add('x');
    run();
    EXPECT_EQ(log.messages, std::vector<std::string>{"           Printer error"});
    EXPECT_TRUE(listRedrawn());
    expectHighlightAtCursor();
  }
  setenv("PATH", savedPath.c_str(), 1);
}

// A viewer batch file of the test's own, on PATH, that shows nothing.
class ViewerOnPath {
 public:
  ViewerOnPath() {
    const char* path = std::getenv("PATH");
    saved_ = path != nullptr ? path : "";
    writeWholeFile(bin_.file("ZANTORV.BAT"), "exit 0\n");
    setenv("PATH", (bin_.path() + ":" + saved_).c_str(), 1);
  }
  ~ViewerOnPath() { setenv("PATH", saved_.c_str(), 1); }

 private:
  ScratchDirectory bin_;
  std::string saved_;
};

TEST_F(KeyLoopTest, EnterViewsAndClearsEveryMark) {
  ViewerOnPath viewer;
  start(12, {1, 0});
  catalogue.markTable[3] = MARKED;
  setCursorShape(CURSOR_NORMAL);  // as a return from the viewers can leave it
  keys.add(KEY_ENTER);
  run();
  for (int n = 0; n < 12; ++n) EXPECT_EQ(catalogue.markTable[n], UNMARKED) << n;
  EXPECT_EQ(console.cursorShape, CURSOR_HIDDEN);
  EXPECT_EQ(screenText(65, 24, 3), "012");  // the frame is back
  EXPECT_TRUE(listRedrawn());
  expectHighlightAtCursor();
  EXPECT_EQ(screenRow(3)[0], ' ');
}

// Enter, B and P as stand-ins that note what they were asked.
class NotedCommands : public OutsideCommands {
 public:
  bool viewMarked() override {
    viewed.push_back(currentEntryNumber());
    for (int n = 0; n < catalogue.entryCount; ++n) catalogue.markTable[n] = UNMARKED;
    return true;
  }
  bool rebuild() override { return false; }
  void print() override { ++prints; }
  std::vector<int> viewed;
  int prints = 0;
};

int mouseAt(MouseAction action, int column, int row) {
  return mouseCode(MouseEvent{action, column, row});
}

// The mouse in the list: a click on an entry's line or its description makes
// it current, a double click views it, the wheel moves three entries, a
// click on a command word runs that command (Exit ends the loop), and a
// click anywhere else, beyond the last entry included, does nothing. No
// mouse action beeps.
TEST_F(KeyLoopTest, MouseClicksTheWheelAndTheCommandBar) {
  NotedCommands commands;
  setOutsideCommands(&commands);
  start(25, {1, 2});
  struct Step {
    int code;
    int current;  // the current entry afterwards
  } steps[] = {
      {mouseAt(MouseAction::click, 40, 12), 14},        // entry row 4's description
      {mouseAt(MouseAction::click, 1, 3), 10},          // entry row 0's line, its mark column
      {mouseAt(MouseAction::click, 70, 13), 15},        // the first click of a double click
      {mouseAt(MouseAction::doubleClick, 70, 13), 15},  // views it
      {mouseAt(MouseAction::wheelDown, 5, 5), 18},
      {mouseAt(MouseAction::wheelDown, 5, 5), 21},  // onto the next page
      {mouseAt(MouseAction::wheelDown, 5, 5), 24},  // the last entry
      {mouseAt(MouseAction::wheelDown, 5, 5), 24},
      {mouseAt(MouseAction::click, 10, 20), 24},  // below the last entry of the page
      {mouseAt(MouseAction::click, 10, 23), 24},  // the double line
      {mouseAt(MouseAction::click, 60, 25), 24},  // the directory
      {mouseAt(MouseAction::click, 14, 24), 24},  // between two words
      {mouseAt(MouseAction::wheelUp, 5, 5), 21},
      {mouseAt(MouseAction::click, 20, 25), 21},  // Select
      {mouseAt(MouseAction::click, 53, 24), 21},  // Print
  };
  for (const Step& step : steps) {
    keys.add(step.code);
    keys.atNextKey([&, step] { EXPECT_EQ(currentEntryNumber(), step.current) << step.code; });
  }
  keys.add(mouseAt(MouseAction::click, 8, 25));  // Exit
  keys.addExtended(KEY_DOWN);
  runKeyLoop();
  EXPECT_FALSE(keys.empty()) << "Exit did not end the loop";
  EXPECT_EQ(commands.viewed, (std::vector<int>{15}));
  EXPECT_EQ(commands.prints, 1);
  EXPECT_EQ(catalogue.markTable[21], MARKED);
  EXPECT_TRUE(speaker.events.empty());
  expectHighlightAtCursor();
  setOutsideCommands(nullptr);
}

// In the editor a mouse action is no key: it types nothing and ends nothing.
TEST_F(KeyLoopTest, MouseActionsAreNoKeysInTheEditor) {
  start(3);
  keys.add('E');
  keys.add(mouseAt(MouseAction::click, 5, 3));
  keys.add('a');
  keys.add(mouseAt(MouseAction::wheelDown, 5, 3));
  keys.add(mouseAt(MouseAction::doubleClick, 5, 3));
  keys.add(KEY_ENTER);
  run();
  EXPECT_STREQ(entryAt(0).descriptionBlock, "         a\n");
  EXPECT_EQ(currentEntryNumber(), 0);
}

// Enter without a viewer batch file shows nothing, so it leaves the marks as
// they were before it, the current entry's too.
TEST_F(KeyLoopTest, EnterWithoutAViewerKeepsTheMarksAsTheyWere) {
  const char* oldPath = std::getenv("PATH");
  const std::string savedPath = oldPath != nullptr ? oldPath : "";
  ScratchDirectory emptyPath;
  setenv("PATH", emptyPath.path().c_str(), 1);
  start(12, {1, 1});
  catalogue.markTable[3] = MARKED;
  keys.add(KEY_ENTER);
  keys.add('x');  // the key "Cannot find ZANTORV.BAT" waits for
  run();
  setenv("PATH", savedPath.c_str(), 1);
  EXPECT_EQ(log.messages, std::vector<std::string>{"       Cannot find ZANTORV.BAT"});
  for (int n = 0; n < 12; ++n) EXPECT_EQ(catalogue.markTable[n], n == 3 ? MARKED : UNMARKED) << n;
  EXPECT_TRUE(listRedrawn());
  expectHighlightAtCursor();
  EXPECT_EQ(screenRow(5)[0], ' ');
}

TEST_F(KeyLoopTest, EditThenTheListShowsTheNewDescription) {
  start(12, {0, 2});
  keys.add('e');
  keys.addText("A new text");
  keys.add(KEY_ENTER);
  run();
  EXPECT_NE(screenRow(8).find("A new text"), std::string::npos) << screenDump();
  EXPECT_EQ(catalogue.editCount, 1);
  EXPECT_EQ(console.cursorShape, CURSOR_HIDDEN);
  expectHighlightAtCursor();
}

class RebuildTest : public KeyLoopTest {
 protected:
  void SetUp() override {
    KeyLoopTest::SetUp();
    // The scan file goes into the current directory.
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    previousDirectory = here;
    ASSERT_EQ(chdir(directory.path().c_str()), 0);
  }
  void TearDown() override {
    EXPECT_EQ(chdir(previousDirectory.c_str()), 0);
    KeyLoopTest::TearDown();
  }
  std::string previousDirectory;
};

TEST_F(RebuildTest, NoPicturesEndsTheLoop) {
  start(12, {1, 1});
  keys.add('B');
  keys.add('n');  // include the current entries? no
  keys.add('x');  // the key "No GIF files found." waits for
  runKeyLoop();   // no Esc: the loop ends by itself
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(catalogue.entryCount, 0);
  EXPECT_EQ(log.messages.back(), "         No GIF files found.");
}

TEST_F(RebuildTest, NewCatalogueStartsOnTheFirstEntry) {
  start(12, {1, 1});
  writeFileBytes(directory.file("ZEBRA.GIF"), makeGif(GifLayout{}));
  writeFileBytes(directory.file("APPLE.GIF"), makeGif(GifLayout{}));
  keys.add('b');
  keys.add('n');
  run();
  EXPECT_EQ(catalogue.entryCount, 2);
  EXPECT_EQ(catalogue.listCursor.page, 0);
  EXPECT_EQ(catalogue.listCursor.row, 0);
  EXPECT_EQ(screenText(3, 3, 12), "APPLE    GIF");
  EXPECT_EQ(screenText(3, 5, 12), "ZEBRA    GIF");
  EXPECT_EQ(countAttribute(REVERSE), 12);
  EXPECT_TRUE(attributesAre(3, 3, 12, REVERSE));
  EXPECT_EQ(screenText(65, 24, 3), "002");
}

// At a question or a key wait a paste is no answer and no key: it is
// dropped with one error beep, and the box still waits.
TEST_F(RebuildTest, APasteAnswersNoQuestionAndEndsNoWait) {
  start(12, {1, 1});
  catalogue.editCount = 1;
  injectFileFault(FileOperation::write, ENOSPC, 0, -1, "ZANTOR.CAT");
  keys.add('b');
  keys.addPaste("n");  // at "Save changes to ZANTOR.CAT?"
  keys.add('y');
  keys.addPaste(" ");  // at the key wait of "Cannot write ZANTOR.CAT"
  keys.add(' ');
  run();
  resetFileFaults();
  EXPECT_EQ(log.messages,
            (std::vector<std::string>{
                "     Save changes to ZANTOR.CAT?", "  Copying ZANTOR.CAT to ZANTOR.TMP",
                "         Writing ZANTOR.CAT", "       Cannot write ZANTOR.CAT"}));
  EXPECT_EQ(speaker.count(ERROR_HZ), 2);
  EXPECT_EQ(catalogue.editCount, 1);
  EXPECT_EQ(currentEntryNumber(), 11);
}

// The names in a directory.
std::set<std::string> namesIn(const std::string& path) {
  std::set<std::string> names;
  DIR* listing = opendir(path.c_str());
  if (listing == nullptr) return names;
  while (dirent* entry = readdir(listing))
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
      names.insert(entry->d_name);
  closedir(listing);
  return names;
}

// A rebuild that is not made leaves everything as it was: nothing scanned or
// written, the table, the marks and the cursor untouched. Esc cancels it at
// the include question and at the save question before it; a save that
// fails abandons it.
TEST_F(RebuildTest, ARebuildNotMadeLeavesTheTableTheMarksAndTheCursor) {
  const std::string include = " Include current catalogue entries?";
  const std::string save = "     Save changes to ZANTOR.CAT?";
  struct Case {
    const char* what;
    bool edited;
    bool saveFails;
    std::vector<int> keys;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {"Esc at the include question", false, false, {'b', KEY_ESC}, {include}},
      {"Esc at the save question", true, false, {'B', KEY_ESC}, {save}},
      {"a save that fails",
       true,
       true,
       {'b', 'y', ' '},
       {save, "  Copying ZANTOR.CAT to ZANTOR.TMP", "         Writing ZANTOR.CAT",
        "       Cannot write ZANTOR.CAT"}},
  };
  const std::string edited = "         edited, not saved\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetCatalogueStore();
    unlink(directory.file("ZANTOR.TMP").c_str());
    start(12, {1, 1});
    writeFileBytes(directory.file("NEW.GIF"), makeGif(GifLayout{}));
    catalogue.markTable[3] = MARKED;
    catalogue.markTable[11] = MARKED;
    if (c.edited) {
      std::strcpy(entryAt(11).descriptionBlock, edited.c_str());
      catalogue.editCount = 1;
    }
    if (c.saveFails) injectFileFault(FileOperation::write, ENOSPC, 0, -1, "ZANTOR.CAT");
    const long blocks = blocksInUse();
    for (int code : c.keys) keys.add(code);
    run();
    resetFileFaults();

    EXPECT_EQ(log.messages, c.shown);
    EXPECT_EQ(catalogue.listCursor.page, 1);
    EXPECT_EQ(catalogue.listCursor.row, 1);
    for (int n = 0; n < 12; ++n)
      EXPECT_EQ(catalogue.markTable[n], n == 3 || n == 11 ? MARKED : UNMARKED) << n;
    EXPECT_EQ(catalogue.entryCount, 12);
    EXPECT_EQ(blocksInUse(), blocks);
    EXPECT_EQ(catalogue.editCount, c.edited ? 1 : 0);
    EXPECT_STREQ(entryAt(11).descriptionBlock,
                 c.edited ? edited.c_str() : (descriptionLineFor(11) + "\n").c_str());
    EXPECT_EQ(readWholeFile(directory.file("ZANTOR.CAT")), catalogueText(12));
    // Only the failed save made its backup copy; no scan file, no new file.
    std::set<std::string> files = {"NEW.GIF", "ZANTOR.CAT"};
    if (c.saveFails) files.insert("ZANTOR.TMP");
    EXPECT_EQ(namesIn(directory.path()), files);
    EXPECT_TRUE(listRedrawn());
    expectHighlightAtCursor();
  }
}

}  // namespace
