// The exit steps: the save question and its answers, the way back after a failed save, the closing screen.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/exit_fixture.h"
#include "app/exit_steps.h"
#include "app/startup.h"
#include "browser/key_loop.h"
#include "browser/key_loop_fixture.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_store.h"
#include "platform/console/console.h"
#include "platform/console/display.h"
#include "platform/console/keyboard.h"
#include "platform/console/standard_output.h"
#include "platform/files/dos_files.h"
#include "platform/files/file_faults.h"
#include "support/catalogue_fixture.h"
#include "support/screen_reader.h"

namespace {

const std::string SAVE_QUESTION = "     Save changes to ZANTOR.CAT?";

using ExitSteps = ProgramFrameTest;

void editDescriptionOf(int n, const char* text) {
  std::strncpy(entryAt(n).descriptionBlock, text, LINE_SIZE);
  catalogue.editCount = 1;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

}  // namespace

TEST_F(ExitSteps, WithoutEditsNothingIsAsked) {
  loadPairs(3);
  keys.add('y');
  offerToSaveChanges();
  EXPECT_TRUE(log.messages.empty());
  EXPECT_FALSE(keys.empty()) << "no key may be read";
  EXPECT_EQ(readWholeFile(scratch.file("ZANTOR.CAT")), catalogueText(3));
}

// Any key but Y or y saves nothing; an extended key is no, both codes taken.
TEST_F(ExitSteps, AnyOtherAnswerLeavesTheCatalogueAsItWas) {
  for (const std::vector<int>& answer :
       {std::vector<int>{'n'}, {'N'}, {13}, {27}, {0, 59}, {' '}}) {
    loadPairs(3);
    editDescriptionOf(1, "         Edited\n");
    for (int code : answer) keys.add(code);
    offerToSaveChanges();
    EXPECT_EQ(log.messages, std::vector<std::string>{SAVE_QUESTION}) << answer[0];
    EXPECT_TRUE(keys.empty()) << answer[0];
    EXPECT_EQ(readWholeFile(scratch.file("ZANTOR.CAT")), catalogueText(3)) << answer[0];
  }
}

TEST_F(ExitSteps, YesSavesTheEditedTable) {
  for (int yes : {'Y', 'y'}) {
    loadPairs(3);
    catalogue.backupMade = 0;
    editDescriptionOf(1, "         Edited\n");
    keys.add(yes);
    offerToSaveChanges();
    EXPECT_EQ(log.messages,
              (std::vector<std::string>{SAVE_QUESTION, "  Copying ZANTOR.CAT to ZANTOR.TMP",
                                        "         Writing ZANTOR.CAT"}));
    EXPECT_TRUE(keys.empty());
    const std::string saved = readWholeFile(scratch.file("ZANTOR.CAT"));
    EXPECT_NE(saved.find(entryLineFor(1) + "\r\n         Edited\r\n"), std::string::npos) << saved;
    EXPECT_EQ(readWholeFile(scratch.file("ZANTOR.TMP")), catalogueText(3));
  }
}

// A save that fails keeps the edits: back to the list, drawn with its
// highlight, and after the key loop ends the question comes again.
TEST_F(ExitSteps, FailedSaveGoesBackToTheListAndAsksAgain) {
  loadPairs(3);
  editDescriptionOf(0, "         Edited\n");
  injectFileFault(FileOperation::write, ENOSPC, 0, -1, "ZANTOR.CAT");
  keys.add('y');  // save
  keys.add(' ');  // the failure's key wait
  keys.add(27);   // Esc leaves the key loop again
  keys.add('n');  // and the second question is answered no
  offerToSaveChanges();
  EXPECT_EQ(log.messages,
            (std::vector<std::string>{SAVE_QUESTION, "  Copying ZANTOR.CAT to ZANTOR.TMP",
                                      "         Writing ZANTOR.CAT",
                                      "       Cannot write ZANTOR.CAT", SAVE_QUESTION}));
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(catalogue.editCount, 1);
  EXPECT_EQ(readWholeFile(scratch.file("ZANTOR.CAT")), catalogueText(3));
  // The second question stands over the page list that was drawn again.
  EXPECT_NE(screenRow(3).find("PIC00000"), std::string::npos) << screenDump();
  EXPECT_NE(screenRow(5).find("PIC00001"), std::string::npos) << screenDump();
  EXPECT_GT(countAttribute(0x70), 0) << screenDump();
}

// After a failed save that the user mends, yes at the second question saves.
TEST_F(ExitSteps, SecondYesAfterAFailedSaveSaves) {
  loadPairs(2);
  editDescriptionOf(1, "         Second try\n");
  injectFileFault(FileOperation::write, ENOSPC, 0, 1, "ZANTOR.CAT");
  for (int code : {int{'y'}, int{' '}, 27, int{'y'}}) keys.add(code);
  offerToSaveChanges();
  EXPECT_TRUE(keys.empty());
  EXPECT_NE(readWholeFile(scratch.file("ZANTOR.CAT")).find("Second try\r\n"), std::string::npos);
}

// With no entries there is no list to go back to: the exit goes on.
TEST_F(ExitSteps, FailedSaveWithoutEntriesGoesOnToTheExit) {
  writeCatalogueFile(scratch, "");  // as a rebuild that found no pictures leaves it
  ASSERT_EQ(loadCatalogue(), StageOutcome::done);
  log.messages.clear();
  catalogue.editCount = 1;
  injectFileFault(FileOperation::open, EACCES, 0, -1, "ZANTOR.CAT");
  keys.add('y');
  keys.add(' ');  // "Cannot open ZANTOR.CAT" waits for a key
  offerToSaveChanges();
  ASSERT_FALSE(log.messages.empty());
  EXPECT_EQ(log.messages.back(), "       Cannot open ZANTOR.CAT");
  EXPECT_TRUE(keys.empty());
}

namespace {

// Records the leaving of full-screen mode and every write to standard
// output in one sequence.
struct ClosingRecord : Display, OutputSink {
  std::vector<std::string> events;
  std::string written;
  void enterFullScreen(const ConsoleState&) override { events.push_back("enter"); }
  void leaveFullScreen() override { events.push_back("leave"); }
  void flush(const ConsoleState&) override {}
  void workTick(const ConsoleState&) override {}
  void write(const char* bytes, std::size_t count) override {
    if (events.empty() || events.back() != "write") events.push_back("write");
    written.append(bytes, count);
  }
};

}  // namespace

// Full-screen mode is left before the notice, so the notice reaches fd 1
// and not the model; it is 22 lines that fit the screen; every file is
// closed (one still being written is abandoned) and the cursor is normal.
TEST_F(ExitSteps, ClosingTheScreenLeavesFullScreenThenPrintsTheNotice) {
  ClosingRecord record;
  setDisplay(&record);
  setOutputSink(&record);
  DosFile* unfinished = openFile(scratch.file("HALF.TXT"), "wt");
  ASSERT_NE(unfinished, nullptr);
  ASSERT_TRUE(writeText(unfinished, "half\n"));
  const std::string before = screenDump();

  closeTheScreen();
  setDisplay(&log);
  setOutputSink(&output);

  EXPECT_EQ(record.events, (std::vector<std::string>{"leave", "write"}));
  EXPECT_FALSE(console.fullScreen);
  EXPECT_EQ(console.cursorShape, CURSOR_NORMAL);
  EXPECT_EQ(screenDump(), before) << "the notice must not go into the model";
  EXPECT_FALSE(std::ifstream(scratch.file("HALF.TXT")).good());

  const std::vector<std::string> lines = linesOf(record.written);
  EXPECT_EQ(lines.size(), 22u);
  EXPECT_EQ(record.written.back(), '\n');
  EXPECT_EQ(record.written.find('\r'), std::string::npos);
  for (const auto& line : lines) EXPECT_LT(line.size(), 80u) << line;
  ASSERT_EQ(lines.size(), 22u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1].rfind("ZANTOR v1.0", 0), 0u);
  EXPECT_EQ(lines[21], "GIF is a trademark of CompuServe.");
  EXPECT_NE(record.written.find("ZANTOR project"), std::string::npos);
  EXPECT_NE(record.written.find("repository"), std::string::npos);
}

// The whole run in an empty directory: the load's "not found", the build,
// "No GIF files found.", no question, and the notice alone on standard
// output (the key waits' bells went to the screen while it was shown).
TEST_F(ExitSteps, WholeRunInAnEmptyDirectory) {
  keys.add(' ');
  keys.add(' ');
  runProgram(scratch.path().c_str());
  EXPECT_TRUE(keys.empty());
  ASSERT_GE(log.messages.size(), 2u);
  EXPECT_EQ(log.messages.front(), "     File ZANTOR.CAT not found.");
  EXPECT_EQ(log.messages.back(), "         No GIF files found.");
  EXPECT_EQ(linesOf(output.text).size(), 22u);
  EXPECT_EQ(output.text.find('\a'), std::string::npos);
  EXPECT_EQ(readWholeFile(scratch.file("ZANTOR.CAT")), "");
  EXPECT_FALSE(console.fullScreen);
}

namespace {
constexpr int DONE_HZ = 1000;
}  // namespace

// The road after a save on a full disk: W fails and keeps the count, Esc
// brings the exit question, Y fails again and goes back to the list; once
// there is room again, W saves and Esc ends without another question.
TEST_F(KeyLoopTest, FullDiskThenTheExitQuestionGoesBackToTheList) {
  start(15, {1, 1});
  catalogue.editCount = 2;
  const std::string original = readWholeFile(directory.file("ZANTOR.CAT"));
  injectFileFault(FileOperation::write, ENOSPC, 0, -1, "ZANTOR.CAT");
  keys.add('W');
  keys.add('x');  // "Cannot write ZANTOR.CAT" waits
  keys.add(KEY_ESC);
  runKeyLoop();
  EXPECT_EQ(catalogue.editCount, 2);

  keys.add('y');  // "Save changes to ZANTOR.CAT?"
  keys.add('x');  // "Cannot write ZANTOR.CAT" waits
  // Back in the loop: the list and the highlight are drawn again.
  keys.addExtended(KEY_DOWN);
  keys.add('W');
  keys.add(KEY_ESC);
  bool checkedTheList = false;
  class MendOnSecondW : public KeySource {
   public:
    MendOnSecondW(ScriptedKeys& keys, bool& checked, KeyLoopTest& test)
        : keys_(keys), checked_(checked), test_(test) {}
    int nextKey() override {
      const int code = keys_.nextKey();
      if (code == 'W') {
        // The user made room before saving again.
        EXPECT_EQ(currentEntryNumber(), 12);
        EXPECT_NE(console.cells[9][19].glyph, 0xC9) << "the list is drawn over the box";
        test_.expectHighlightAtCursor();
        resetFileFaults();
        checked_ = true;
      }
      return code;
    }

   private:
    ScriptedKeys& keys_;
    bool& checked_;
    KeyLoopTest& test_;
  } mending(keys, checkedTheList, *this);
  setKeySource(&mending);
  log.messages.clear();
  offerToSaveChanges();
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(checkedTheList);
  EXPECT_EQ(log.messages, (std::vector<std::string>{
                              "     Save changes to ZANTOR.CAT?", "         Writing ZANTOR.CAT",
                              "       Cannot write ZANTOR.CAT", "         Writing ZANTOR.CAT"}));
  EXPECT_EQ(catalogue.editCount, 0);
  EXPECT_EQ(readWholeFile(directory.file("ZANTOR.CAT")), original);
  EXPECT_EQ(speaker.count(DONE_HZ), 1);
}
