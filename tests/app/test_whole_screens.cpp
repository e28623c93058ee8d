// Whole screens of one scripted run, read from the screen model: the list page, a message box over it, the editor, the exit question.
//
// The expected screens are kept in tests/app/screens/, one file each: the
// text of all 25 rows, a map of the attributes and the cursor (see
// support/screen_picture.h). A change of a screen that is meant is taken
// into them by running this test with ZANTOR_UPDATE_SCREENS=1, and the
// files' diff then shows the change for review.
//
// All four are taken in the app's tests, from runProgram: the exit question
// is the app's, and the other three are seen as the running program draws
// them, over the frame that start-up drew, in one session of a user.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <string>

#include "app/exit_fixture.h"
#include "app/startup.h"
#include "platform/console/console.h"
#include "platform/console/keyboard.h"
#include "platform/files/dos_files.h"
#include "platform/files/file_faults.h"
#include "support/screen_expectation.h"
#include "support/screen_picture.h"

namespace {

const std::string SCREENS = ZANTOR_SOURCE_DIR "/tests/app/screens/";

// Twelve pictures with DOS names, so the count keeps three digits and no
// entry line gains more than its 60 characters; a description in CP437
// (0x82 is e acute), an empty one and a picture the header reader refused.
const char* const CATALOGUE_LINES[] = {
    "ALPINE   GIF  89a  800x600x256 GS   245760  06-02-94  10:15a",
    "         Lake below the pass, early light",
    "BEACH    GIF  87a  640x480x16  GS    96512  07-19-93   4:40p",
    "         Low tide, two gulls",
    "CAT      GIF  87a  640x480x256 GS   123456  03-15-94   2:07p",
    "         A tabby on the garden wall",
    "DOCKS    GIF  89a 1024x768x256 LI   412877  11-30-95   8:03a",
    "         Caf\x82 tables by the harbour",
    "FERN     GIF  ERROR in GIF file       1502  01-05-96  12:00p",
    "",
    "GARDEN   GIF  89a  320x200x256 GS    48213  05-21-94   6:30p",
    "         Roses after rain",
    "KITE     GIF  87a  640x350x16  GS    61020  08-14-92  11:45a",
    "         Red kite over the dunes",
    "MAPLE    GIF  89a  800x600x256 GI   301777  10-09-95   3:12p",
    "         Leaves turning, October",
    "NIGHT    GIF  89a  640x480x256 GS   188004  12-24-94  11:58p",
    "         The town square at midnight",
    "OWL      GIF  87a  320x200x256 GS    52496  02-02-93   7:21a",
    "         Barn owl, fence post",
    "QUARRY   GIF  89a  640x480x256 LS   173420  04-11-96   1:05p",
    "         Water in the old quarry",
    "ZEBRA    GIF  87a  640x480x16  GS    88310  09-03-93   9:50a",
    "         Stripes, black & white",
};

std::string catalogueFileText() {
  std::string text;
  for (const char* line : CATALOGUE_LINES) text += std::string(line) + "\r\n";
  return text;
}

// The run in the parent of the picture directory, named on the command line
// by a relative name: the frame shows "PICTURES/" wherever the test runs.
class WholeScreens : public ProgramFrameTest {
 protected:
  void SetUp() override {
    ProgramFrameTest::SetUp();
    resetConsole();  // as at program start
    console.stdoutIsTerminal = true;
    ASSERT_EQ(mkdir(scratch.file("PICTURES").c_str(), 0755), 0);
    writeWholeFile(scratch.file("PICTURES/ZANTOR.CAT"), catalogueFileText());
    before_ = currentDirectory();
    ASSERT_EQ(chdir(scratch.path().c_str()), 0);
  }
  void TearDown() override {
    EXPECT_EQ(chdir(before_.c_str()), 0);
    ProgramFrameTest::TearDown();
  }
  // The screen is pictured when the program reads the next key added.
  void pictureAtNextKey(const std::string& name) {
    keys.atNextKey([this, name] { pictures_[name] = takeScreenPicture(); });
  }
  void expectScreen(const std::string& name, const std::string& caption) {
    const auto found = pictures_.find(name);
    ASSERT_NE(found, pictures_.end()) << "the run never reached the screen " << name;
    EXPECT_TRUE(screenMatchesFile(found->second, SCREENS + name + ".txt", caption));
  }

 private:
  std::string before_;
  std::map<std::string, ScreenPicture> pictures_;
};

}  // namespace

TEST_F(WholeScreens, FromTheListToTheExitQuestion) {
  injectFileFault(FileOperation::write, ENOSPC, 0, -1, "ZANTOR.CAT");  // a full disk
  keys.addExtended(KEY_DOWN);
  keys.add(' ');
  keys.addExtended(KEY_DOWN);
  keys.addExtended(KEY_DOWN);
  keys.add(' ');
  pictureAtNextKey("list_page");
  keys.add('e');
  keys.addText("Cups on the quay");
  pictureAtNextKey("editor");
  keys.add(KEY_ENTER);
  keys.add('w');
  pictureAtNextKey("message_box");
  keys.add(' ');
  keys.add(KEY_ESC);
  pictureAtNextKey("exit_question");
  keys.add('n');
  runProgram("PICTURES");
  EXPECT_TRUE(keys.empty());

  expectScreen("list_page",
               "The list page: twelve pictures, BEACH and DOCKS marked, DOCKS the current one");
  expectScreen("editor", "The editor: DOCKS's new description typed, not yet entered");
  expectScreen("message_box",
               "A message box over the list: W on a full disk, the message waiting for a key");
  expectScreen("exit_question",
               "The exit question over the list: Esc with the edit that could not be saved");
}
