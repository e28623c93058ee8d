// End to end in tmux: the example viewer files of examples/, run by the real program through its batch translation.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "e2e/processes.h"
#include "e2e/session_steps.h"
#include "e2e/tmux_session.h"
#include "support/catalogue_fixture.h"
#include "support/scratch_directory.h"

namespace {

// A program on the session's bin/ that records its arguments, one a line,
// in `record`, and prints `shown` on the terminal.
void putRecorder(const TmuxSession& tmux, const std::string& name, const std::string& record,
                 const std::string& shown) {
  std::filesystem::create_directories(tmux.path("bin"));
  tmux.writeFile("bin/" + name, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " +
                                    TmuxSession::shellQuote(tmux.path(record)) + ".part\nmv " +
                                    TmuxSession::shellQuote(tmux.path(record)) + ".part " +
                                    TmuxSession::shellQuote(tmux.path(record)) + "\necho " + shown +
                                    "\n");
  ASSERT_EQ(chmod(tmux.path("bin/" + name).c_str(), 0755), 0);
}

// The example file, copied as ZANTORV.BAT into the directory ZANTOR starts in.
void useExample(const TmuxSession& tmux, const std::string& example) {
  tmux.writeFile("ZANTORV.BAT",
                 readWholeFile(std::string(ZANTOR_SOURCE_DIR) + "/examples/" + example));
}

class ViewerExamples : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(mkdir(tmux.path("pics").c_str(), 0777), 0);
    tmux.writeFile("pics/ZANTOR.CAT", catalogueText(3));
    writeCataloguePictures(tmux.path("pics/"), 3);
  }
  void startZantor() {
    tmux.start(zantorWithBinFirstOnPath(tmux));
    ASSERT_TRUE(tmux.waitForText("PIC00002 GIF")) << tmux.capture();
  }
  std::string picture(int number) const {
    return tmux.path("pics") + "/PIC0000" + std::to_string(number) + ".GIF";
  }

  TmuxSession tmux;
};

}  // namespace

// The terminal viewer: chafa gets the size of the terminal less the prompt's
// row and the picture's path as one argument; the picture stays on the
// screen, the script waiting in its key read, until a key is pressed. The key
// (an arrow key's whole sequence) goes to the wait, not to ZANTOR.
TEST_F(ViewerExamples, TerminalViewerIsSizedToTheTerminalAndWaitsForAKey) {
  useExample(tmux, "ZANTORV.BAT");
  putRecorder(tmux, "chafa", "chafa.args", "THE-PICTURE");
  startZantor();
  tmux.sendKeys({"Down", "Enter"});
  ASSERT_TRUE(
      waitForViewerLog(tmux, "chafa.args", "--duration=0\n--size=80x24\n" + picture(1) + "\n"))
      << tmux.readFile("chafa.args");
  ASSERT_TRUE(tmux.waitForText("Press any key to go back to ZANTOR.")) << tmux.capture();
  ASSERT_TRUE(waitForDescendant(tmux.programPid(), "dd")) << "the script reached its key read";
  const std::string held = tmux.capture();
  EXPECT_NE(held.find("THE-PICTURE"), std::string::npos) << held;
  EXPECT_EQ(held.find("GIF(s) found"), std::string::npos) << "the list is not back\n" << held;
  EXPECT_EQ(tmux.paneFormat("#{alternate_on}"), "0");

  tmux.sendKeys({"Down"});
  ASSERT_TRUE(tmux.waitForText("GIF(s) found")) << tmux.capture();
  ASSERT_TRUE(tmux.waitForText("PIC00002 GIF")) << tmux.capture();
  EXPECT_EQ(tmux.capture().find("Include current"), std::string::npos) << tmux.capture();
  // The highlight did not move: Enter shows the same picture again.
  std::remove(tmux.path("chafa.args").c_str());
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(
      waitForViewerLog(tmux, "chafa.args", "--duration=0\n--size=80x24\n" + picture(1) + "\n"));
  ASSERT_TRUE(waitForDescendant(tmux.programPid(), "dd"));
  tmux.sendKeys({"q"});
  ASSERT_TRUE(tmux.waitForText("GIF(s) found")) << tmux.capture();
  endZantor(tmux);
}

// The desktop viewer: xdg-open gets the path and returns at once, so ZANTOR
// is back in its list with no key pressed, every marked picture handed on.
TEST_F(ViewerExamples, DesktopViewerHandsEachPictureToXdgOpenAndReturnsAtOnce) {
  useExample(tmux, "ZANTORV-desktop.BAT");
  putRecorder(tmux, "xdg-open", "opened.args", "OPENED");
  startZantor();
  tmux.sendKeys({"Down", "Down", "Enter"});
  ASSERT_TRUE(waitForViewerLog(tmux, "opened.args", picture(2) + "\n"))
      << tmux.readFile("opened.args");
  ASSERT_TRUE(tmux.waitForText("GIF(s) found")) << tmux.capture();
  ASSERT_TRUE(tmux.waitForText("PIC00002 GIF")) << tmux.capture();
  EXPECT_EQ(tmux.paneFormat("#{alternate_on}"), "1");
  endZantor(tmux);
}
