// End to end in tmux: pastes typed into a description, dropped everywhere else, and plain for a viewer and the shell.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "e2e/session_steps.h"
#include "e2e/tmux_session.h"
#include "support/catalogue_fixture.h"

namespace {

const char PASTED[] = "Sunset at the lake\nbeautiful colours";

// zantor on "pics", holding a catalogue of three entries whose pictures do
// not exist: a rebuild would end the run with "No GIF files found.".
void startOnThreeEntries(TmuxSession& tmux, const std::string& after = "") {
  ASSERT_EQ(mkdir(tmux.path("pics").c_str(), 0777), 0);
  tmux.writeFile("pics/ZANTOR.CAT", catalogueText(3));
  std::string command = TmuxSession::zantorCommand({tmux.path("pics")});
  if (!after.empty()) command = command.substr(command.find(' ') + 1) + "; " + after;
  tmux.start(command);
  ASSERT_TRUE(tmux.waitForText("PIC00002 GIF")) << tmux.capture();
}

// The paste's line break neither ends the input nor lets the rest run as
// keys ("b" would rebuild, "e" answer the save question): it is dropped.
TEST(PasteEndToEnd, APasteIsTypedIntoTheDescriptionWithoutItsLineBreak) {
  TmuxSession tmux;
  startOnThreeEntries(tmux);
  tmux.sendKeys({"Down", "e"});
  ASSERT_TRUE(tmux.waitForScreen([&](const std::string&) { return tmux.row(6).empty(); }))
      << tmux.capture();
  tmux.paste(PASTED);
  ASSERT_TRUE(tmux.waitForText("           Sunset at the lakebeautiful colours")) << tmux.capture();
  EXPECT_EQ(tmux.paneFormat("#{cursor_flag}"), "1") << "the input goes on";
  tmux.sendKeys({"!", "Enter", "w"});
  const std::string expected = catalogueTextTyped(3, {{1, "Sunset at the lakebeautiful colours!"}});
  EXPECT_TRUE(waitForFile(tmux, "pics/ZANTOR.CAT", expected)) << tmux.readFile("pics/ZANTOR.CAT");
  EXPECT_EQ(tmux.capture().find("Include current"), std::string::npos) << tmux.capture();
  endZantor(tmux);
}

// In the list and at a question a paste is no keys: the next real key is
// read as it would be without it.
TEST(PasteEndToEnd, APasteInTheListOrAtAQuestionIsDropped) {
  TmuxSession tmux;
  startOnThreeEntries(tmux);
  tmux.paste("bye\nwe");
  tmux.sendKeys({"Down"});
  ASSERT_TRUE(tmux.waitForScreen([&](const std::string& screen) {
    return screen.find("Include current") == std::string::npos &&
           tmux.paneFormat("#{cursor_y}") == "4";  // the highlight's row 5
  })) << tmux.capture();
  EXPECT_TRUE(tmux.waitForScreen([&](const std::string&) {
    return tmux.paneFormat("#{window_bell_flag}") == "1";
  })) << "a dropped paste beeps";

  tmux.sendKeys({"b"});
  ASSERT_TRUE(tmux.waitForText("Include current catalogue entries?")) << tmux.capture();
  tmux.paste("y");
  tmux.sendKeys({"Escape"});
  ASSERT_TRUE(tmux.waitForGone("Include current catalogue entries?")) << tmux.capture();
  ASSERT_TRUE(tmux.waitForText("PIC00002 GIF")) << tmux.capture();
  EXPECT_EQ(tmux.paneFormat("#{cursor_y}"), "4");
  EXPECT_EQ(tmux.readFile("pics/ZANTOR.CAT"), catalogueText(3));
  EXPECT_FALSE(tmux.fileExists("pics/ZANTOR.TMP"));
  endZantor(tmux);
}

// Bracketed paste is the program's own mode: a viewer, and the shell after
// the run, get a paste as plain text.
TEST(PasteEndToEnd, AViewerAndTheShellAfterwardsGetPastesPlain) {
  TmuxSession tmux;
  tmux.writeFile("ZANTORV.BAT",
                 "@ECHO OFF\r\necho READY\r\nIFS= read -r line\r\nprintf '%%s\\n' \"$line\" > " +
                     tmux.path("viewer.log") + "\r\n");
  startOnThreeEntries(tmux,
                      "IFS= read -r line; printf '%s\\n' \"$line\" > " + tmux.path("shell.log"));
  writeCataloguePictures(tmux.path("pics/"), 3);
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(tmux.waitForText("READY")) << tmux.capture();
  tmux.paste("in the viewer");
  tmux.sendKeys({"Enter"});
  EXPECT_TRUE(waitForFile(tmux, "viewer.log", "in the viewer\n")) << tmux.readFile("viewer.log");
  ASSERT_TRUE(tmux.waitForText("PIC00002 GIF")) << tmux.capture();
  tmux.sendKeys({"Escape"});
  ASSERT_TRUE(tmux.waitForGone("PIC00002 GIF")) << tmux.capture();
  tmux.paste("after the run");
  tmux.sendKeys({"Enter"});
  EXPECT_TRUE(waitForFile(tmux, "shell.log", "after the run\n")) << tmux.readFile("shell.log");
}

}  // namespace
