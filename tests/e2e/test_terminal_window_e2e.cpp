// End to end in tmux: the everyday terminal window of 80x24, help and quit keys, the mouse, typing, printing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "e2e/session_steps.h"
#include "e2e/tmux_session.h"
#include "support/catalogue_fixture.h"

namespace {

// zantor on "pics" holding 25 pairs, browsed to page 1 with a mark, the
// editor open on the current entry with "abc" typed.
void browseAndType(TmuxSession& tmux) {
  ASSERT_EQ(mkdir(tmux.path("pics").c_str(), 0777), 0);
  tmux.writeFile("pics/ZANTOR.CAT", catalogueText(25));
  // Relative, so both runs show the same directory.
  tmux.start(TmuxSession::zantorCommand({"pics"}));
  ASSERT_TRUE(tmux.waitForText("PIC00000 GIF")) << tmux.capture();
  tmux.sendKeys({"PageDown", "Down", "Down", "Space", "Down", "e", "a", "b", "c"});
  ASSERT_TRUE(tmux.waitForScreen([](const std::string& screen) {
    return screen.find("\u221a PIC00012 GIF") != std::string::npos &&
           screen.find("           abc") != std::string::npos;
  })) << tmux.capture();
}

}  // namespace

// The same catalogue and keys at 80x25 and at 80x24: the smaller window
// shows rows 2-25 of the larger one, cell by cell with their attributes,
// the cursor one row higher; the title row alone is left out.
TEST(TerminalWindowEndToEnd, TwentyFourRowsShowRowsTwoToTwentyFiveOfTheFullScreen) {
  TmuxSession full;
  TmuxSession small(TmuxSession::Options{80, 24});
  browseAndType(full);
  browseAndType(small);

  const std::vector<std::string> fullRows = rowsWithLooks(full.captureWithAttributes());
  const std::vector<std::string> smallRows = rowsWithLooks(small.captureWithAttributes());
  ASSERT_EQ(fullRows.size(), 25u) << full.capture();
  ASSERT_EQ(smallRows.size(), 24u) << small.capture();
  EXPECT_NE(fullRows[0].find("ZANTOR v1.0"), std::string::npos);
  for (int row = 0; row < 24; ++row)
    EXPECT_EQ(smallRows[row], fullRows[row + 1]) << "row " << row + 1 << " of 24";
  EXPECT_EQ(small.paneFormat("#{cursor_flag} #{cursor_x}"),
            full.paneFormat("#{cursor_flag} #{cursor_x}"));
  EXPECT_EQ(std::stoi(small.paneFormat("#{cursor_y}")),
            std::stoi(full.paneFormat("#{cursor_y}")) - 1);

  // Growing the small window to 25 rows brings the title row back.
  small.resize(80, 25);
  ASSERT_TRUE(small.waitForScreen([&](const std::string&) {
    return rowsWithLooks(small.captureWithAttributes()) == fullRows;
  })) << small.capture();
  for (TmuxSession* tmux : {&full, &small}) {
    tmux->sendKeys({"Enter", "Escape"});
    ASSERT_TRUE(tmux->waitForText("Save changes to ZANTOR.CAT?")) << tmux->capture();
    tmux->sendKeys({"n"});
    ASSERT_TRUE(tmux->waitForExit()) << tmux->capture();
    EXPECT_EQ(tmux->exitStatus(), 0);
  }
}

// ? and F1 show the keys over the list and any key goes back; q typed in
// the editor is a letter of the description; Q then ends the run through
// the save question; a fresh run ends on q at once.
TEST(TerminalWindowEndToEnd, HelpKeysShowTheKeysAndQuitKeysEndTheRun) {
  TmuxSession tmux;
  ASSERT_EQ(mkdir(tmux.path("pics").c_str(), 0777), 0);
  tmux.writeFile("pics/ZANTOR.CAT", catalogueText(3));
  // Two runs, one after the other ("exec " left out of the first).
  tmux.start(TmuxSession::zantorCommand({"pics"}).substr(5) + "; " +
             TmuxSession::zantorCommand({"pics"}));
  ASSERT_TRUE(tmux.waitForText("PIC00000 GIF")) << tmux.capture();
  EXPECT_NE(tmux.row(24).find("Print ? Help  003 GIF(s) found"), std::string::npos);
  for (const char* key : {"?", "F1"}) {
    tmux.sendKeys({key});
    ASSERT_TRUE(tmux.waitForText("Esc, q, Q")) << key << "\n" << tmux.capture();
    EXPECT_EQ(tmux.capture().find("PIC00000 GIF"), std::string::npos) << tmux.capture();
    tmux.sendKeys({"x"});
    ASSERT_TRUE(tmux.waitForText("PIC00000 GIF")) << key << "\n" << tmux.capture();
  }
  tmux.sendKeys({"e", "q", "Q", "Enter"});
  ASSERT_TRUE(tmux.waitForText("           qQ")) << tmux.capture();
  tmux.sendKeys({"Q"});
  ASSERT_TRUE(tmux.waitForText("Save changes to ZANTOR.CAT?")) << tmux.capture();
  tmux.sendKeys({"n"});
  // The second run, on the file as it was: q ends it without a question.
  ASSERT_TRUE(tmux.waitForGone("Save changes")) << tmux.capture();
  ASSERT_TRUE(tmux.waitForText("Picture number 0")) << tmux.capture();
  tmux.sendKeys({"q"});
  ASSERT_TRUE(tmux.waitForExit()) << tmux.capture();
  EXPECT_EQ(tmux.exitStatus(), 0);
  EXPECT_EQ(tmux.readFile("pics/ZANTOR.CAT"), catalogueText(3));
}

// The mouse at 80x24, where the model's rows stand one terminal row higher:
// a click on a description makes its entry current, the wheel moves three
// entries, a double click on an entry's line views the marked pictures and
// it. Mouse reports are on in full-screen mode only: off while the viewer
// runs, on again afterwards, and off after the end.
TEST(TerminalWindowEndToEnd, MouseClicksTheWheelAndADoubleClick) {
  TmuxSession tmux(TmuxSession::Options{80, 24});
  ASSERT_EQ(mkdir(tmux.path("pics").c_str(), 0777), 0);
  tmux.writeFile("pics/ZANTOR.CAT", catalogueText(12));
  writeCataloguePictures(tmux.path("pics/"), 12);
  tmux.writeFile("ZANTORV.BAT", "@echo %1 >> viewed.log\r\necho VIEWING %1\r\nread answer\r\n");
  tmux.start(TmuxSession::zantorCommand({"pics"}));
  ASSERT_TRUE(tmux.waitForText("PIC00000 GIF")) << tmux.capture();
  const std::string mouseModes = "#{mouse_standard_flag}#{mouse_sgr_flag}";
  EXPECT_EQ(tmux.paneFormat(mouseModes), "11");

  // Entry 2's description is the model's row 8, the terminal's row 7.
  tmux.sendText("\x1b[<0;30;7M\x1b[<0;30;7m");
  tmux.sendKeys({"Space"});
  ASSERT_TRUE(tmux.waitForText("\u221a PIC00002 GIF")) << tmux.capture();
  tmux.sendText("\x1b[<65;30;7M");  // the wheel, down: entry 5
  tmux.sendKeys({"Space"});
  ASSERT_TRUE(tmux.waitForText("\u221a PIC00005 GIF")) << tmux.capture();
  tmux.sendText("\x1b[<64;30;7M\x1b[<64;30;7M");  // up twice: entry 0, not beyond
  tmux.sendKeys({"Space"});
  ASSERT_TRUE(tmux.waitForText("\u221a PIC00000 GIF")) << tmux.capture();
  // The old form: entry 7's line is the terminal's row 16 (X10 adds 32).
  tmux.sendText("\x1b[M +0\x1b[M#+0\x1b[M +0\x1b[M#+0");

  for (const char* picture : {"PIC00000", "PIC00002", "PIC00005", "PIC00007"}) {
    // The viewer is handed the picture through the folder the run holds open.
    ASSERT_TRUE(tmux.waitForScreen([&](const std::string& screen) {
      const std::size_t at = screen.find("VIEWING /proc/");
      return at != std::string::npos &&
             screen.find(std::string("/") + picture + ".GIF", at) != std::string::npos;
    })) << picture
        << "\n"
        << tmux.capture();
    EXPECT_EQ(tmux.paneFormat(mouseModes), "00") << "mouse reports are off for the viewer";
    tmux.sendKeys({"Enter"});
  }
  ASSERT_TRUE(tmux.waitForText("PIC00009 GIF")) << tmux.capture();
  EXPECT_EQ(tmux.paneFormat(mouseModes), "11");
  const std::string pics = tmux.path("pics/");
  EXPECT_TRUE(waitForViewerLog(tmux, "viewed.log",
                               pics + "PIC00000.GIF\n" + pics + "PIC00002.GIF\n" + pics +
                                   "PIC00005.GIF\n" + pics + "PIC00007.GIF\n"))
      << tmux.readFile("viewed.log");
  endZantor(tmux);
  EXPECT_EQ(tmux.paneFormat(mouseModes), "00");
}

// Characters CP437 lacks, typed in the editor, ring the bell and are not
// stored; ZANTOR.CAT, saved, holds the rest in CP437.
TEST(TerminalWindowEndToEnd, CharactersTheCatalogueCannotHoldRingAndAreNotStored) {
  TmuxSession tmux;
  ASSERT_EQ(mkdir(tmux.path("pics").c_str(), 0777), 0);
  tmux.writeFile("pics/ZANTOR.CAT", catalogueText(2));
  tmux.start(TmuxSession::zantorCommand({"pics"}));
  ASSERT_TRUE(tmux.waitForText("PIC00000 GIF")) << tmux.capture();
  ASSERT_EQ(tmux.paneFormat("#{window_bell_flag}"), "0");
  tmux.sendKeys({"e"});
  tmux.sendText("caf\u00e9 \u2014 \u2713ok");
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(tmux.waitForText("           caf\u00e9  ok")) << tmux.capture();
  EXPECT_TRUE(tmux.waitForScreen([&](const std::string&) {
    return tmux.paneFormat("#{window_bell_flag}") == "1";
  })) << "no bell for the characters left out";
  tmux.sendKeys({"w"});
  EXPECT_TRUE(waitForFile(tmux, "pics/ZANTOR.CAT", catalogueTextTyped(2, {{0, "caf\x82  ok"}})))
      << tmux.readFile("pics/ZANTOR.CAT");
  endZantor(tmux);
}

// P under a UTF-8 locale hands lp "é" in UTF-8; under LANG=C (the C
// locale) the CP437 byte itself; ZANTOR.CAT is not changed either way.
TEST(TerminalWindowEndToEnd, PrintingSpeaksTheLocalesCharacterSet) {
  struct Case {
    const char* locale;
    std::string printedDescription;
  } cases[] = {{"C.UTF-8", "         caf\u00e9"}, {"C", "         caf\x82"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    TmuxSession tmux;
    ASSERT_EQ(mkdir(tmux.path("pics").c_str(), 0777), 0);
    const std::string catalogue = catalogueTextTyped(1, {{0, "caf\x82"}});
    tmux.writeFile("pics/ZANTOR.CAT", catalogue);
    ASSERT_EQ(mkdir(tmux.path("bin").c_str(), 0777), 0);
    tmux.writeFile("bin/lp", "#!/bin/sh\ncat > printed.part && mv printed.part printed\n");
    ASSERT_EQ(chmod(tmux.path("bin/lp").c_str(), 0755), 0);
    tmux.start("LC_ALL=" + std::string(c.locale) + " LANG=" + c.locale +
               " PATH=" + TmuxSession::shellQuote(tmux.path("bin")) + ":$PATH " +
               TmuxSession::zantorCommand({"pics"}).substr(5));
    ASSERT_TRUE(tmux.waitForText("PIC00000 GIF")) << tmux.capture();
    tmux.sendKeys({"p"});
    EXPECT_TRUE(
        waitForFile(tmux, "printed", entryLineFor(0) + "\n" + c.printedDescription + "\n\f"))
        << tmux.readFile("printed");
    ASSERT_TRUE(tmux.waitForGone("Printing ZANTOR.CAT")) << tmux.capture();
    tmux.sendKeys({"Escape"});
    ASSERT_TRUE(tmux.waitForExit()) << tmux.capture();
    EXPECT_EQ(tmux.readFile("pics/ZANTOR.CAT"), catalogue);
  }
}
