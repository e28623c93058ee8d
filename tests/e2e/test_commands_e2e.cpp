// End to end in tmux: typing a description, viewing marked pictures, printing the catalogue.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "e2e/session_steps.h"
#include "e2e/tmux_session.h"
#include "support/catalogue_fixture.h"

namespace {

// A picture directory "pics" holding a catalogue of `pairs` entries.
void makePictureDirectory(const TmuxSession& tmux, int pairs) {
  ASSERT_EQ(mkdir(tmux.path("pics").c_str(), 0777), 0);
  tmux.writeFile("pics/ZANTOR.CAT", catalogueText(pairs));
}

// Runs zantor on "pics" with the session's "bin" first on PATH.
void startZantor(TmuxSession& tmux) {
  tmux.start(zantorWithBinFirstOnPath(tmux));
  ASSERT_TRUE(tmux.waitForText("PIC00000 GIF")) << tmux.capture();
}

TEST(CommandsEndToEnd, DescriptionTypedWithEIsShownAndSavedWithW) {
  TmuxSession tmux;
  makePictureDirectory(tmux, 3);
  startZantor(tmux);
  EXPECT_EQ(tmux.paneFormat("#{cursor_flag}"), "0");

  tmux.sendKeys({"Down", "e"});
  ASSERT_TRUE(tmux.waitForScreen([&](const std::string&) { return tmux.row(6).empty(); }))
      << "the description row is cleared for the input\n"
      << tmux.capture();
  tmux.sendText("A sunny beach");
  ASSERT_TRUE(tmux.waitForText("           A sunny beach")) << tmux.capture();
  EXPECT_EQ(tmux.row(6), "           A sunny beach");
  EXPECT_EQ(tmux.paneFormat("#{cursor_flag}"), "1") << "the cursor shows while typing";
  EXPECT_EQ(tmux.paneFormat("#{cursor_x},#{cursor_y}"), "24,5");

  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(tmux.waitForScreen([&](const std::string&) {
    return tmux.paneFormat("#{cursor_flag}") == "0";
  })) << "the cursor is hidden again";
  EXPECT_EQ(tmux.row(6), "           A sunny beach");
  EXPECT_EQ(tmux.readFile("pics/ZANTOR.CAT"), catalogueText(3)) << "not saved before W";

  tmux.sendKeys({"w"});
  const std::string expected = catalogueTextTyped(3, {{1, "A sunny beach"}});
  EXPECT_TRUE(waitForFile(tmux, "pics/ZANTOR.CAT", expected)) << tmux.readFile("pics/ZANTOR.CAT");
  // W counted the edit as saved: Esc ends without the save question.
  endZantor(tmux);
}

TEST(CommandsEndToEnd, EnterShowsTheMarkedPicturesThroughTheViewerBatchFile) {
  TmuxSession tmux;
  makePictureDirectory(tmux, 4);
  writeCataloguePictures(tmux.path("pics/"), 4);
  // A viewer that uses the terminal: it shows the path and waits for a line.
  tmux.writeFile("ZANTORV.BAT",
                 "@ECHO OFF\r\n"
                 "REM log the picture, then show it until a line is typed\r\n"
                 "printf '%%s\\n' %1 >> " +
                     tmux.path("viewed.log") +
                     "\r\n"
                     "echo VIEWING %1\r\n"
                     "read answer\r\n");
  startZantor(tmux);

  ASSERT_EQ(tmux.paneFormat("#{alternate_on}"), "1");
  // Mark entry 2, then Enter on entry 0: both, in catalogue order.
  tmux.sendKeys({"Down", "Down", "Space", "Up", "Up", "Enter"});
  const std::string pictures = tmux.path("pics") + "/";
  ASSERT_TRUE(tmux.waitForText("/PIC00000.GIF")) << tmux.capture();
  EXPECT_NE(withHeldFolderNamed(tmux.capture()).find("VIEWING " + pictures + "PIC00000.GIF"),
            std::string::npos)
      << tmux.capture();
  EXPECT_EQ(tmux.paneFormat("#{alternate_on}"), "0") << "full-screen mode is left for the viewer";
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(tmux.waitForText("/PIC00002.GIF")) << tmux.capture();
  tmux.sendKeys({"Enter"});

  // Back in the list with the frame drawn, no marks, the cursor hidden.
  ASSERT_TRUE(tmux.waitForText("ZANTOR v1.0")) << tmux.capture();
  ASSERT_TRUE(tmux.waitForText("GIF(s) found")) << tmux.capture();
  ASSERT_TRUE(tmux.waitForText("PIC00003 GIF")) << tmux.capture();
  EXPECT_EQ(withHeldFolderNamed(tmux.readFile("viewed.log")),
            pictures + "PIC00000.GIF\n" + pictures + "PIC00002.GIF\n");
  EXPECT_EQ(tmux.capture().find("\u221A"), std::string::npos) << tmux.capture();
  EXPECT_EQ(tmux.capture().find("VIEWING"), std::string::npos) << tmux.capture();
  EXPECT_EQ(tmux.paneFormat("#{cursor_flag}"), "0");
  EXPECT_EQ(tmux.paneFormat("#{alternate_on}"), "1");
  endZantor(tmux);
}

// No ZANTORV.BAT in the current directory or on PATH, and pictures turned
// off: Enter says so once, with its key wait, and nothing was shown, so the
// marks stay.
TEST(CommandsEndToEnd, EnterWithoutZantorvBatSaysSoOnceAndKeepsTheMarks) {
  TmuxSession tmux;
  makePictureDirectory(tmux, 4);
  ASSERT_EQ(mkdir(tmux.path("bin").c_str(), 0777), 0);
  tmux.start("PATH=" + TmuxSession::shellQuote(tmux.path("bin")) +
             "; ZANTOR_GRAPHICS=none; export PATH ZANTOR_GRAPHICS; " +
             TmuxSession::zantorCommand({tmux.path("pics")}));
  ASSERT_TRUE(tmux.waitForText("PIC00000 GIF")) << tmux.capture();
  tmux.sendKeys({"Down", "Space", "Down", "Space", "Down", "Enter"});
  answerWait(tmux, "       Cannot find ZANTORV.BAT");
  EXPECT_EQ(tmux.paneFormat("#{alternate_on}"), "1") << "full-screen mode was left";
  ASSERT_TRUE(tmux.waitForGone("Cannot find ZANTORV.BAT")) << tmux.capture();
  ASSERT_TRUE(tmux.waitForText("PIC00003 GIF")) << tmux.capture();
  EXPECT_EQ(tmux.capture().find("Press any key"), std::string::npos) << tmux.capture();
  EXPECT_EQ(tmux.row(5), "\u221A " + entryLineFor(1));
  EXPECT_EQ(tmux.row(7), "\u221A " + entryLineFor(2));
  EXPECT_EQ(tmux.row(9), "  " + entryLineFor(3)) << "the entry Enter was pressed on";
  endZantor(tmux);
}

TEST(CommandsEndToEnd, PPrintsTheCatalogueThroughLp) {
  TmuxSession tmux;
  makePictureDirectory(tmux, 2);
  ASSERT_EQ(mkdir(tmux.path("bin").c_str(), 0777), 0);
  tmux.writeFile("bin/lp", "#!/bin/sh\ncat > " + TmuxSession::shellQuote(tmux.path("printed")) +
                               ".part && mv " + TmuxSession::shellQuote(tmux.path("printed")) +
                               ".part " + TmuxSession::shellQuote(tmux.path("printed")) + "\n");
  ASSERT_EQ(chmod(tmux.path("bin/lp").c_str(), 0755), 0);
  startZantor(tmux);

  tmux.sendKeys({"p"});
  // Lines end in LF, as lp takes text.
  std::string printed = catalogueText(2);
  std::erase(printed, '\r');
  EXPECT_TRUE(waitForFile(tmux, "printed", printed + "\f")) << tmux.readFile("printed");
  // The page list is drawn again over the box; nothing of lp reached the screen.
  ASSERT_TRUE(tmux.waitForGone("Printing ZANTOR.CAT")) << tmux.capture();
  EXPECT_TRUE(tmux.waitForText("PIC00001 GIF")) << tmux.capture();
  EXPECT_EQ(tmux.capture().find("Printer error"), std::string::npos);
  endZantor(tmux);
}

// What lp or its children write reaches no screen: they have no terminal,
// and what lands on it from elsewhere meanwhile is drawn over afterwards,
// since the whole screen is drawn again after a child.
TEST(CommandsEndToEnd, NothingWrittenOnTheTerminalDuringPrintingStaysThere) {
  TmuxSession tmux;
  makePictureDirectory(tmux, 2);
  ASSERT_EQ(mkdir(tmux.path("bin").c_str(), 0777), 0);
  startZantor(tmux);
  const std::string before = tmux.capture();
  const std::string paneTerminal = tmux.paneFormat("#{pane_tty}");
  ASSERT_FALSE(paneTerminal.empty());
  // Each write that fails or succeeds as meant leaves a file of its own.
  tmux.writeFile("bin/lp", "#!/bin/sh\necho FROM-LP > /dev/tty || touch " +
                               TmuxSession::shellQuote(tmux.path("no-terminal")) +
                               "\nprintf '\\033[3;5HPAST-THE-SESSION' > " + paneTerminal +
                               " && touch " + TmuxSession::shellQuote(tmux.path("written")) +
                               "\ncat > /dev/null\ntouch " +
                               TmuxSession::shellQuote(tmux.path("printed")) + "\n");
  ASSERT_EQ(chmod(tmux.path("bin/lp").c_str(), 0755), 0);

  tmux.sendKeys({"p"});
  ASSERT_TRUE(tmux.waitForScreen([&](const std::string&) { return tmux.fileExists("printed"); }));
  EXPECT_TRUE(tmux.fileExists("no-terminal")) << "lp had a terminal to write on";
  ASSERT_TRUE(tmux.fileExists("written")) << "nothing was written on the pane's terminal";
  ASSERT_TRUE(tmux.waitForGone("Printing ZANTOR.CAT")) << tmux.capture();
  EXPECT_TRUE(tmux.waitForScreen([&](const std::string& screen) { return screen == before; }))
      << tmux.capture();
  endZantor(tmux);
}

}  // namespace
