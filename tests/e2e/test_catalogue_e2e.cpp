// End to end in tmux: a hand-made catalogue of 25 pairs browsed, marked, saved with W, a rebuild cancelled with Esc, and left.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/session_steps.h"
#include "e2e/tmux_session.h"
#include "support/catalogue_fixture.h"

namespace {

using namespace std::chrono_literals;

// The text shown on a light grey background (the highlight's 0x70), with its
// row, read from the pane's escape sequences.
struct Highlight {
  int row = 0;
  std::string text;
  bool operator==(const Highlight&) const = default;
};

std::vector<Highlight> highlights(const std::string& withAttributes) {
  std::vector<Highlight> found;
  std::istringstream lines(withAttributes);
  std::string line;
  for (int row = 1; std::getline(lines, line); ++row) {
    bool grey = false;
    std::string run;
    auto endRun = [&] {
      if (!run.empty()) found.push_back({row, run});
      run.clear();
    };
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
        const std::size_t end = line.find('m', i);
        if (end == std::string::npos) break;
        std::istringstream parameters(line.substr(i + 2, end - i - 2));
        std::string parameter;
        while (std::getline(parameters, parameter, ';')) {
          if (parameter == "47")
            grey = true;
          else if (parameter.empty() || parameter == "0" || parameter == "49" ||
                   (parameter.size() == 2 && parameter[0] == '4'))
            grey = false;
        }
        if (!grey) endRun();
        i = end;
        continue;
      }
      if (grey) run += line[i];
    }
    endRun();
  }
  return found;
}

// Waits until exactly the name field of `entry` is highlighted, on screen row `row`.
bool waitForHighlight(const TmuxSession& tmux, int entry, int row) {
  const std::vector<Highlight> wanted = {{row, entryLineFor(entry).substr(0, 12)}};
  return tmux.waitForScreen(
      [&](const std::string&) { return highlights(tmux.captureWithAttributes()) == wanted; });
}

ino_t inodeOf(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

TEST(CatalogueEndToEnd, BrowseMarkWriteAndLeave) {
  TmuxSession tmux;
  ASSERT_EQ(mkdir(tmux.path("pics").c_str(), 0777), 0);
  const std::string original = catalogueText(25);
  tmux.writeFile("pics/ZANTOR.CAT", original);
  const ino_t before = inodeOf(tmux.path("pics/ZANTOR.CAT"));
  tmux.start(TmuxSession::zantorCommand({tmux.path("pics")}));

  ASSERT_TRUE(waitForHighlight(tmux, 0, 3)) << tmux.captureWithAttributes();
  EXPECT_NE(tmux.row(24).find("025 GIF(s) found"), std::string::npos) << tmux.capture();
  EXPECT_EQ(tmux.row(3), "  " + entryLineFor(0));
  EXPECT_EQ(tmux.row(22), descriptionLineFor(9).insert(0, "  "));

  // End: the last entry, 24, on page 2, row 4 (screen row 11).
  tmux.sendKeys({"End"});
  ASSERT_TRUE(waitForHighlight(tmux, 24, 11)) << tmux.captureWithAttributes();
  EXPECT_EQ(tmux.row(3), "  " + entryLineFor(20));
  EXPECT_EQ(tmux.row(13), "");

  // Page Up keeps the row: entry 14.
  tmux.sendKeys({"PageUp"});
  ASSERT_TRUE(waitForHighlight(tmux, 14, 11)) << tmux.captureWithAttributes();
  EXPECT_EQ(tmux.row(3), "  " + entryLineFor(10));

  tmux.sendKeys({"Up"});
  ASSERT_TRUE(waitForHighlight(tmux, 13, 9)) << tmux.captureWithAttributes();
  tmux.sendKeys({"Down"});
  ASSERT_TRUE(waitForHighlight(tmux, 14, 11)) << tmux.captureWithAttributes();

  // Space marks entry 14 with the check mark in column 1.
  tmux.sendKeys({"Space"});
  ASSERT_TRUE(tmux.waitForScreen([&](const std::string&) {
    return tmux.row(11) == "\u221A " + entryLineFor(14);
  })) << tmux.capture();
  EXPECT_TRUE(waitForHighlight(tmux, 14, 11)) << tmux.captureWithAttributes();

  // W: the first save of the run copies the file to ZANTOR.TMP, then
  // replaces ZANTOR.CAT (a new file) with the same text.
  tmux.sendKeys({"w"});
  ASSERT_TRUE(tmux.waitForScreen([&](const std::string&) {
    return tmux.readFile("pics/ZANTOR.TMP") == original &&
           inodeOf(tmux.path("pics/ZANTOR.CAT")) != before;
  })) << tmux.capture();
  EXPECT_EQ(tmux.readFile("pics/ZANTOR.CAT"), original);
  ASSERT_TRUE(tmux.waitForGone("Writing ZANTOR.CAT")) << tmux.capture();
  ASSERT_TRUE(waitForHighlight(tmux, 14, 11)) << tmux.captureWithAttributes();
  EXPECT_EQ(tmux.row(11), "\u221A " + entryLineFor(14));

  // Esc leaves at once: no edits, so no question.
  tmux.sendKeys({"Escape"});
  ASSERT_TRUE(tmux.waitForExit()) << tmux.capture();
  EXPECT_EQ(tmux.exitStatus(), 0);
  EXPECT_EQ(tmux.capture().find("Save changes"), std::string::npos) << tmux.capture();
}

// Types a description for the first entry: E, the text, Enter.
void describeFirstEntry(TmuxSession& tmux, const std::string& text) {
  tmux.sendKeys({"e"});
  ASSERT_TRUE(tmux.waitForScreen([&](const std::string&) { return tmux.row(4).empty(); }))
      << tmux.capture();
  tmux.sendText(text);
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(tmux.waitForScreen([&](const std::string&) {
    return tmux.row(4) == "           " + text && tmux.paneFormat("#{cursor_flag}") == "0";
  })) << tmux.capture();
}

// Two runs on one catalogue: the second one's W does not silently replace
// what the first one saved; it asks, and only Y writes. Declined at the exit
// question, the run goes back to the list.
TEST(CatalogueEndToEnd, ASecondRunAsksBeforeReplacingWhatTheFirstSaved) {
  const char CHANGED[] = "Changed on disk. Overwrite ZANTOR.CAT?";
  TmuxSession first, second;
  ASSERT_EQ(mkdir(first.path("pics").c_str(), 0777), 0);
  first.writeFile("pics/ZANTOR.CAT", catalogueText(3));
  first.start(TmuxSession::zantorCommand({first.path("pics")}));
  second.start(TmuxSession::zantorCommand({first.path("pics")}));
  ASSERT_TRUE(first.waitForText("PIC00000 GIF")) << first.capture();
  ASSERT_TRUE(second.waitForText("PIC00000 GIF")) << second.capture();

  describeFirstEntry(first, "Saved by the first run");
  first.sendKeys({"w"});
  ASSERT_TRUE(waitForFile(first, "pics/ZANTOR.CAT",
                          catalogueTextTyped(3, {{0, "Saved by the first run"}})));
  const std::string firstSaved = first.readFile("pics/ZANTOR.CAT");
  endZantor(first);

  describeFirstEntry(second, "Typed in the second run");
  second.sendKeys({"w"});
  ASSERT_TRUE(second.waitForText(CHANGED)) << second.capture();
  second.sendKeys({"n"});
  ASSERT_TRUE(second.waitForGone(CHANGED)) << second.capture();
  EXPECT_EQ(first.readFile("pics/ZANTOR.CAT"), firstSaved);

  // The edit is still counted: Esc asks to save; Y, then no to the
  // overwrite, goes back to the list.
  second.sendKeys({"Escape"});
  ASSERT_TRUE(second.waitForText("Save changes to ZANTOR.CAT?")) << second.capture();
  second.sendKeys({"y"});
  ASSERT_TRUE(second.waitForText(CHANGED)) << second.capture();
  second.sendKeys({"n"});
  ASSERT_TRUE(second.waitForScreen([&](const std::string& screen) {
    return screen.find(CHANGED) == std::string::npos &&
           second.row(4) == "           Typed in the second run";
  })) << second.capture();
  EXPECT_FALSE(second.exited());
  EXPECT_EQ(first.readFile("pics/ZANTOR.CAT"), firstSaved);

  // Y overwrites; the saved state is this run's own, so Esc leaves at once.
  second.sendKeys({"w"});
  ASSERT_TRUE(second.waitForText(CHANGED)) << second.capture();
  second.sendKeys({"y"});
  ASSERT_TRUE(waitForFile(first, "pics/ZANTOR.CAT",
                          catalogueTextTyped(3, {{0, "Typed in the second run"}})));
  EXPECT_EQ(first.readFile("pics/ZANTOR.TMP"), firstSaved)
      << "the overwritten catalogue is the backup";
  ASSERT_TRUE(second.waitForGone("Writing ZANTOR.CAT")) << second.capture();
  endZantor(second);
}

// Esc at the rebuild's question, and at the save question before it,
// cancels the rebuild: no picture of this catalogue exists, so a rebuild
// would have ended the run with "No GIF files found.".
TEST(CatalogueEndToEnd, EscCancelsTheRebuildAtEitherQuestion) {
  TmuxSession tmux;
  ASSERT_EQ(mkdir(tmux.path("pics").c_str(), 0777), 0);
  const std::string original = catalogueText(25);
  tmux.writeFile("pics/ZANTOR.CAT", original);
  tmux.start(TmuxSession::zantorCommand({tmux.path("pics")}));
  ASSERT_TRUE(waitForHighlight(tmux, 0, 3)) << tmux.captureWithAttributes();
  tmux.sendKeys({"Down", "Down", "Space"});
  const std::string marked = "\u221A " + entryLineFor(2);
  ASSERT_TRUE(tmux.waitForScreen([&](const std::string&) { return tmux.row(7) == marked; }))
      << tmux.capture();

  tmux.sendKeys({"b"});
  ASSERT_TRUE(tmux.waitForText("Include current catalogue entries?")) << tmux.capture();
  tmux.sendKeys({"Escape"});
  ASSERT_TRUE(tmux.waitForGone("Include current catalogue entries?")) << tmux.capture();
  ASSERT_TRUE(waitForHighlight(tmux, 2, 7)) << tmux.captureWithAttributes();
  EXPECT_EQ(tmux.row(7), marked);
  EXPECT_NE(tmux.row(24).find("025 GIF(s) found"), std::string::npos) << tmux.capture();

  // An unsaved description: B asks to save it first.
  tmux.sendKeys({"e"});
  tmux.sendText("Not saved yet");
  ASSERT_TRUE(tmux.waitForText("           Not saved yet")) << tmux.capture();
  tmux.sendKeys({"Enter", "b"});
  ASSERT_TRUE(tmux.waitForText("Save changes to ZANTOR.CAT?")) << tmux.capture();
  tmux.sendKeys({"Escape"});
  ASSERT_TRUE(tmux.waitForGone("Save changes to ZANTOR.CAT?")) << tmux.capture();
  ASSERT_TRUE(waitForHighlight(tmux, 2, 7)) << tmux.captureWithAttributes();
  EXPECT_EQ(tmux.capture().find("Include current"), std::string::npos) << tmux.capture();
  EXPECT_EQ(tmux.row(7), marked);
  EXPECT_EQ(tmux.row(8), "           Not saved yet");

  // Nothing was scanned or written.
  EXPECT_EQ(tmux.readFile("pics/ZANTOR.CAT"), original);
  EXPECT_FALSE(tmux.fileExists("pics/ZANTOR.TMP"));
  EXPECT_FALSE(tmux.fileExists("TMP1.$$$"));
  tmux.sendKeys({"Escape"});
  ASSERT_TRUE(tmux.waitForText("Save changes to ZANTOR.CAT?")) << tmux.capture();
  tmux.sendKeys({"n"});
  ASSERT_TRUE(tmux.waitForExit()) << tmux.capture();
  EXPECT_EQ(tmux.exitStatus(), 0);
  EXPECT_EQ(tmux.readFile("pics/ZANTOR.CAT"), original);
}

}  // namespace
