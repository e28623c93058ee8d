// The description editor on the screen model: the keys, what is stored, and the save reminder.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "browser/description_editor.h"
#include "browser/page_list.h"
#include "catalogue/catalogue_store.h"
#include "platform/console/console.h"
#include "platform/console/keyboard.h"
#include "platform/files/dos_files.h"
#include "platform/files/file_faults.h"
#include "support/catalogue_fixture.h"
#include "support/catalogue_test.h"
#include "support/recorders.h"
#include "support/scratch_directory.h"
#include "support/screen_reader.h"
#include "support/scripted_keys.h"
#include "support/table_fixture.h"

namespace {

const std::string SAVE_QUESTION = "     Save changes to ZANTOR.CAT?";
constexpr int EDITED_ROW = 3;  // the current entry's row on its page
constexpr int ENTRY_SCREEN_ROW = 3 + 2 * EDITED_ROW;
constexpr int DESCRIPTION_SCREEN_ROW = 4 + 2 * EDITED_ROW;

// What the editor looked like at each key it read.
struct KeyMoment {
  int cursorShape;
  int cursorColumn;
  int cursorRow;
  std::string storedDescription;
};

// Scripted keys that note the cursor and the stored description at every read.
class WatchedKeys : public KeySource {
 public:
  ScriptedKeys script;
  std::vector<KeyMoment> moments;
  int nextKey() override {
    moments.push_back({console.cursorShape, console.cursorColumn, console.cursorRow,
                       std::string(currentEntry().descriptionBlock)});
    return script.nextKey();
  }
};

class DescriptionEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetForCatalogueTest(directory);
    resetFileFaults();
    fillNumberedEntries(12);
    catalogue.listCursor = {0, EDITED_ROW};
    setKeySource(&keys);
    keys.moments.clear();
    speaker.events.clear();
    drawPageList();
    highlightEntry();
  }
  void TearDown() override {
    setKeySource(nullptr);
    resetFileFaults();
  }

  // One E command as the key loop runs it: the edit, then the page redrawn.
  void editWith(const std::vector<int>& codes) {
    for (int code : codes) keys.script.add(code);
    editDescription();
    EXPECT_TRUE(keys.script.empty()) << "keys left unread";
    drawPageList();
    highlightEntry();
  }
  void editTyping(const std::string& text) {
    std::vector<int> codes(text.begin(), text.end());
    codes.push_back(KEY_ENTER);
    editWith(codes);
  }
  std::string stored() const { return std::string(currentEntry().descriptionBlock); }
  bool questionShown() const { return screenText(22, 12, 32) == SAVE_QUESTION; }

  ScratchDirectory directory;
  WatchedKeys keys;
  SpeakerRecorder speaker;
  PauseRecorder pauses;
};

TEST_F(DescriptionEditorTest, EnterAloneStoresNineBlanksAndCountsTheEdit) {
  ASSERT_EQ(screenText(12, DESCRIPTION_SCREEN_ROW, 9), "Picture 3");
  keys.script.add(KEY_ENTER);
  editDescription();

  EXPECT_EQ(stored(), "         \n");
  EXPECT_EQ(catalogue.editCount, 1);
  // The description row is cleared from column 12 in attribute 7, the name
  // field is shown without the highlight, and the cursor is hidden again.
  EXPECT_EQ(screenText(12, DESCRIPTION_SCREEN_ROW, 69), std::string(69, ' '));
  EXPECT_TRUE(attributesAre(12, DESCRIPTION_SCREEN_ROW, 69, 7));
  EXPECT_EQ(screenText(3, ENTRY_SCREEN_ROW, 12), "P003     GIF");
  EXPECT_TRUE(attributesAre(3, ENTRY_SCREEN_ROW, 12, 7));
  EXPECT_EQ(console.cursorShape, CURSOR_HIDDEN);
  // The input started at column 12 of the description row, cursor visible.
  ASSERT_EQ(keys.moments.size(), 1u);
  EXPECT_EQ(keys.moments[0].cursorShape, CURSOR_NORMAL);
  EXPECT_EQ(keys.moments[0].cursorColumn, 12);
  EXPECT_EQ(keys.moments[0].cursorRow, DESCRIPTION_SCREEN_ROW);
}

TEST_F(DescriptionEditorTest, SeventyKeysStoreSixtySevenAndTheCursorStopsAtColumn79) {
  std::string typed;
  for (int i = 0; i < 70; ++i) typed += static_cast<char>('a' + i % 26);
  keys.script.addText(typed.c_str());
  keys.script.add(KEY_ENTER);
  editDescription();

  EXPECT_EQ(stored(), "         " + typed.substr(0, 67) + "\n");
  EXPECT_EQ(stored().size(), 77u);
  EXPECT_EQ(screenText(12, DESCRIPTION_SCREEN_ROW, 67), typed.substr(0, 67));
  EXPECT_EQ(screenText(79, DESCRIPTION_SCREEN_ROW, 2), "  ");
  ASSERT_EQ(keys.moments.size(), 71u);
  EXPECT_EQ(keys.moments.back().cursorColumn, 79);  // at the Enter
  EXPECT_EQ(keys.moments.back().cursorRow, DESCRIPTION_SCREEN_ROW);
  // Each of the three keys past the end sounds the error beep.
  EXPECT_EQ(speaker.events, std::vector<ToneEvent>(3, ToneEvent{3000, 50}));
}

// A character the catalogue's code page cannot hold is not stored and sounds
// the error beep, as a character past the end of the line does; a paste that
// loses characters for either cause beeps once. Nothing else typed beeps.
TEST_F(DescriptionEditorTest, CharactersNotStoredSoundTheErrorBeep) {
  struct Case {
    const char* what;
    std::vector<int> codes;  // Enter follows
    std::string stored;
    int beeps;
  };
  const std::string sixtySeven(67, 'x');
  std::vector<int> full(sixtySeven.begin(), sixtySeven.end());
  std::vector<int> fullThenMore = full;
  fullThenMore.insert(fullThenMore.end(), {'y', CHARACTER_NOT_IN_CODE_PAGE, 8, 'z'});
  std::vector<int> fullPaste = {PASTE_BEGIN};
  fullPaste.insert(fullPaste.end(), full.begin(), full.end());
  fullPaste.insert(fullPaste.end(), {'y', 'y', PASTE_END});
  const std::vector<Case> cases = {
      {"outside the code page", {'a', CHARACTER_NOT_IN_CODE_PAGE, 'b'}, "ab", 1},
      {"two outside, at the start",
       {CHARACTER_NOT_IN_CODE_PAGE, CHARACTER_NOT_IN_CODE_PAGE},
       "",
       2},
      {"the 68th character, then one outside, then room again", fullThenMore,
       sixtySeven.substr(0, 66) + "z", 2},
      {"a paste with characters outside",
       {PASTE_BEGIN, 'a', CHARACTER_NOT_IN_CODE_PAGE, 'b', CHARACTER_NOT_IN_CODE_PAGE, PASTE_END},
       "ab",
       1},
      {"a paste longer than the line", fullPaste, sixtySeven, 1},
      {"a paste that fits", {PASTE_BEGIN, 'a', 13, 10, 'b', PASTE_END}, "ab", 0},
      {"refused control codes stay silent", {'a', 10, 26, 7}, "a", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    std::vector<int> codes = c.codes;
    codes.push_back(KEY_ENTER);
    editWith(codes);
    EXPECT_EQ(stored(), "         " + c.stored + "\n");
    EXPECT_EQ(speaker.events, std::vector<ToneEvent>(c.beeps, ToneEvent{3000, 50}));
    TearDown();
  }
}

struct EditingCase {
  const char* what;
  std::vector<int> codes;  // Enter follows
  std::string stored;      // the typed text as stored
  std::string onScreen;    // columns 12 onward, blanks after it
};

TEST_F(DescriptionEditorTest, EditingKeys) {
  const std::vector<EditingCase> cases = {
      {"Backspace at the start does nothing", {8, 8, 'a', 'b'}, "ab", "ab"},
      {"Backspace erases the last character and blanks its cell",
       {'a', 'b', 'c', 8, 8},
       "a",
       "a  "},
      {"erasing everything, then typing", {'a', 'b', 8, 8, 8, 'c'}, "c", "c "},
      {"Left erases like Backspace", {'a', 'b', 0, KEY_LEFT, 'c'}, "ac", "ac"},
      {"Right, Home, End and other extended keys are ignored",
       {'a', 0, KEY_RIGHT, 0, KEY_HOME, 0, KEY_END, 0, KEY_DELETE, 0, KEY_F1, 'b'},
       "ab",
       "ab"},
      {"Esc is stored as a character",
       {'a', KEY_ESC, 'b'},
       "a\x1b"
       "b",
       "a\x1b"
       "b"},
      {"Ctrl-J, Ctrl-Z and Ctrl-G are refused", {'a', 10, 26, 7, 'b'}, "ab", "ab"},
      {"other control codes and CP437 bytes are characters",
       {1, 9, 0xE9, 0xFB},
       "\x01\t\xE9\xFB",
       "\x01\t\xE9\xFB"},
  };
  for (const EditingCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    std::vector<int> codes = c.codes;
    codes.push_back(KEY_ENTER);
    for (int code : codes) keys.script.add(code);
    editDescription();
    EXPECT_EQ(stored(), "         " + c.stored + "\n");
    EXPECT_EQ(screenText(12, DESCRIPTION_SCREEN_ROW, 69),
              c.onScreen + std::string(69 - c.onScreen.size(), ' '));
    EXPECT_EQ(speaker.count(0), 0) << "nothing typed may ring the bell";
    EXPECT_TRUE(keys.script.empty());
    TearDown();
  }
}

// A paste is typed, not read as keys: its line break does not end the
// input, and it and the other control codes are dropped.
TEST_F(DescriptionEditorTest, APasteIsTypedWithoutItsLineBreaks) {
  keys.script.addPaste("Sunset at the lake\r\nbeautiful\tcolours\x1b[B");
  keys.script.addText("!");
  keys.script.add(KEY_ENTER);
  editDescription();
  EXPECT_EQ(stored(), "         Sunset at the lakebeautifulcolours[B!\n");
  EXPECT_EQ(screenText(12, DESCRIPTION_SCREEN_ROW, 37), "Sunset at the lakebeautifulcolours[B!");
  EXPECT_EQ(catalogue.editCount, 1);
  EXPECT_TRUE(speaker.events.empty());
  EXPECT_TRUE(keys.script.empty());
}

// The block changes only when the input ends, so an interruption during the
// typing leaves the whole old description in the table.
TEST_F(DescriptionEditorTest, OldDescriptionStaysUntilEnter) {
  keys.script.addText("new words");
  keys.script.add(8);
  keys.script.add(KEY_ENTER);
  editDescription();
  ASSERT_EQ(keys.moments.size(), 11u);
  for (const KeyMoment& moment : keys.moments)
    EXPECT_EQ(moment.storedDescription, "         Picture 3\n");
  EXPECT_EQ(stored(), "         new word\n");
}

TEST_F(DescriptionEditorTest, ReminderOnTheEleventhEditDeclinedThenOnTheTenthFurther) {
  for (int edit = 1; edit <= 10; ++edit) {
    editTyping("edit " + std::to_string(edit));
    EXPECT_EQ(catalogue.editCount, edit);
  }
  // The eleventh: the input is stored first, then the question; n declines.
  keys.script.addText("eleventh");
  keys.script.add(KEY_ENTER);
  keys.script.add('n');
  editDescription();
  EXPECT_TRUE(questionShown()) << screenDump();
  EXPECT_EQ(stored(), "         eleventh\n");
  EXPECT_EQ(catalogue.editCount, 1);  // so the exit question still comes
  EXPECT_FALSE(fileExists(directory.file("ZANTOR.CAT")));
  EXPECT_EQ(speaker.count(1000), 0);
  EXPECT_EQ(console.cursorShape, CURSOR_HIDDEN);
  drawPageList();
  highlightEntry();

  for (int edit = 2; edit <= 10; ++edit) {
    editTyping("again");
    EXPECT_EQ(catalogue.editCount, edit);
  }
  // The tenth further edit; an extended key as the answer is no, and both
  // of its codes are consumed.
  editWith({'x', KEY_ENTER, 0, KEY_UP});
  EXPECT_EQ(catalogue.editCount, 1);
  EXPECT_FALSE(fileExists(directory.file("ZANTOR.CAT")));
}

TEST_F(DescriptionEditorTest, ReminderAnsweredYesSavesTheEditJustMade) {
  for (int edit = 1; edit <= 10; ++edit) editTyping("edit");
  keys.script.addText("saved at once");
  keys.script.add(KEY_ENTER);
  keys.script.add('Y');
  editDescription();
  EXPECT_EQ(catalogue.editCount, 0);
  EXPECT_EQ(speaker.count(1000), 1);

  std::string expected;
  for (int n = 0; n < 12; ++n) {
    std::string description =
        n == EDITED_ROW ? "         saved at once" : "         Picture " + std::to_string(n);
    char base[8];
    std::snprintf(base, sizeof base, "P%03d", n);
    expected += makeEntryLine(base);
    expected.pop_back();
    expected += "\r\n" + description + "\r\n";
  }
  EXPECT_EQ(readWholeFile(directory.file("ZANTOR.CAT")), expected);

  // After an accepted reminder the next comes with the eleventh further edit.
  drawPageList();
  highlightEntry();
  for (int edit = 1; edit <= 10; ++edit) editTyping("more");
  EXPECT_EQ(catalogue.editCount, 10);
  editWith({'z', KEY_ENTER, 'y'});
  EXPECT_EQ(catalogue.editCount, 0);
  EXPECT_EQ(speaker.count(1000), 2);
}

// A save that fails, or that the user declines because another run has
// replaced ZANTOR.CAT meanwhile, leaves the edits counted.
TEST_F(DescriptionEditorTest, FailedSaveFromTheReminderKeepsTheEditsCounted) {
  struct Fault {
    const char* what;
    FileOperation operation;
    int error;
    std::string message;
    int answer;  // the key that ends the message
  };
  const std::vector<Fault> faults = {
      {"catalogue file refused", FileOperation::open, EACCES, "       Cannot open ZANTOR.CAT", ' '},
      {"disk full", FileOperation::write, ENOSPC, "       Cannot write ZANTOR.CAT", ' '},
      {"changed on disk", FileOperation::open, 0, "Changed on disk. Overwrite ZANTOR.CAT?", 'n'},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.what);
    SetUp();
    catalogue.editCount = 10;
    if (fault.error != 0)
      injectFileFault(fault.operation, fault.error, 0, -1, "ZANTOR.CAT");
    else
      writeWholeFile(directory.file("ZANTOR.CAT"), "another run's catalogue\r\n");
    keys.script.addText("lost?");
    keys.script.add(KEY_ENTER);
    keys.script.add('y');
    keys.script.add(fault.answer);
    editDescription();
    EXPECT_EQ(screenText(22, 12, static_cast<int>(fault.message.size())), fault.message);
    EXPECT_EQ(catalogue.editCount, 1);
    EXPECT_EQ(stored(), "         lost?\n");
    EXPECT_EQ(speaker.count(1000), 0);
    EXPECT_TRUE(keys.script.empty());
    if (fault.error == 0) {
      EXPECT_EQ(readWholeFile(directory.file("ZANTOR.CAT")), "another run's catalogue\r\n");
    }
    TearDown();
  }
}

}  // namespace
