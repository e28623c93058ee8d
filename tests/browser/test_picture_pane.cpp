// The pane beside the list: where it goes, its text, its picture off the key path, and that 80x25 stays as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "browser/picture_fixture.h"
#include "browser/picture_pane.h"
#include "catalogue/catalogue_store.h"
#include "catalogue/picture_directory.h"
#include "platform/console/console.h"
#include "platform/console/display.h"
#include "platform/files/long_named_pictures.h"
#include "support/catalogue_test.h"
#include "support/gif_encoder.h"
#include "support/scratch_directory.h"
#include "support/table_fixture.h"

namespace {

constexpr uint32_t RED = 0xFF0000, BLUE = 0x0000FF;

// Counts whole redraws as the terminal's display does; draws nothing.
class CountingDisplay : public Display {
 public:
  void enterFullScreen(const ConsoleState&) override {}
  void leaveFullScreen() override {}
  void flush(const ConsoleState&) override { ++flushes; }
  void workTick(const ConsoleState&) override {}
  unsigned long wholeDraws() const override { return whole; }
  void keepBeyondModel(bool kept) override { keptBeyond = kept; }
  unsigned long whole = 0;
  int flushes = 0;
  bool keptBeyond = false;
};

TEST(PicturePane, ItGoesRightOfTheFrameFromAHundredColumnsElseBelowFromThirtyThreeRows) {
  struct Case {
    int columns, rows;
    PaneArea area;
  } cases[] = {
      {80, 25, {}},
      {99, 25, {}},
      {100, 25, {81, 1, 100, 25}},
      {120, 25, {81, 1, 120, 25}},
      {80, 32, {}},
      {99, 32, {}},
      {100, 32, {81, 1, 100, 32}},
      {80, 33, {1, 26, 80, 33}},
      {99, 33, {1, 26, 99, 33}},
      {100, 33, {81, 1, 100, 33}},
      {80, 40, {1, 26, 80, 40}},
      {99, 40, {1, 26, 99, 40}},
      {100, 40, {81, 1, 100, 40}},
      {120, 40, {81, 1, 120, 40}},
  };
  for (const Case& c : cases) {
    const PaneArea area = paneArea(c.columns, c.rows);
    EXPECT_EQ(area.left, c.area.left) << c.columns << "x" << c.rows;
    EXPECT_EQ(area.top, c.area.top) << c.columns << "x" << c.rows;
    EXPECT_EQ(area.right, c.area.right) << c.columns << "x" << c.rows;
    EXPECT_EQ(area.bottom, c.area.bottom) << c.columns << "x" << c.rows;
  }
}

TEST(PicturePane, FactsInWords) {
  struct Case {
    std::string line;
    bool utf8;
    std::string words;
  } cases[] = {
      {makeEntryLine("CAT"), true, ""},  // filled in below
      {"CAT      GIF  87a  640x480x256 GS   123456  03-15-94   2:07p", true,
       "640 \u00D7 480, 256 colours, 123,456 bytes, 1994-03-15 14:07"},
      {"CAT      GIF  89a    1x  1x2   LI  1234567  01-01-00  12:05a", false,
       "1 x 1, 2 colours, 1,234,567 bytes, 2000-01-01 00:05"},
      {"CAT      GIF  89a   32x 32x2   GS       71  12-31-79  12:59p", true,
       "32 \u00D7 32, 2 colours, 71 bytes, 2079-12-31 12:59"},
      {"BAD      GIF  ERROR in GIF file", true, ""},
      {"", true, ""},
  };
  cases[0].words = factsInWords(cases[0].line, true);
  EXPECT_NE(cases[0].words.find(" colours, "), std::string::npos) << cases[0].line;
  for (const Case& c : cases) EXPECT_EQ(factsInWords(c.line, c.utf8), c.words) << c.line;
}

class PicturePaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(mkdir(scratch.file("pics").c_str(), 0777), 0);
    resetForCatalogueTest(scratch);
    settlePictureDirectory(pictures.c_str());
    setDisplay(&display);
    setPictureTerminal(&terminal);
    terminal.size = TerminalGeometry{CellArea{120, 40}, CellPixels{}};
    resetPane();
  }
  void TearDown() override {
    resetPane();
    setPaneWanted(true);
    setPictureTerminal(nullptr);
    setDisplay(nullptr);
  }
  std::string shown() const {
    std::string all;
    for (const std::string& w : terminal.writes) all += w;
    return all;
  }
  // The pane's picture rows as drawn: those that begin at column 82.
  bool pictureDrawn() const { return shown().find("255;0;0") != std::string::npos; }

  ScratchDirectory scratch;
  std::string pictures = scratch.file("pics/");
  CountingDisplay display;
  RecordedTerminal terminal;
};

TEST_F(PicturePaneTest, TheCurrentEntryShowsItsNameFactsDescriptionAndPicture) {
  writeWholeFile(pictures + "HALVES.GIF", twoHalvesGif(64, 32, RED, BLUE));
  writeWholeFile(pictures + "OTHER.GIF", twoHalvesGif(8, 8, BLUE, RED));
  fillEntryTable({{"HALVES   GIF  89a   64x 32x2   GS      141  03-15-94   2:07p\n",
                   makeDescriptionLine("Red and blue")},
                  {makeEntryLine("OTHER"), makeDescriptionLine("")}});
  DrawnKeys keys(terminal);
  keys.addWhen([&] { return pictureDrawn(); }, 'x');
  EXPECT_EQ(readKeyBesidePane(), 'x');
  const std::string bytes = shown();
  EXPECT_NE(bytes.find("\x1b[1;82HHALVES.GIF"), std::string::npos) << bytes.substr(0, 400);
  EXPECT_NE(bytes.find("\x1b[2;82H64 \u00D7 32, 2 colours, 141 bytes,"), std::string::npos)
      << bytes.substr(0, 600);
  EXPECT_NE(bytes.find("Red and blue"), std::string::npos);
  EXPECT_TRUE(display.keptBeyond);
  // Every row of the pane is cleared from column 81, nothing left of it.
  for (int row = 1; row <= 40; ++row)
    EXPECT_NE(bytes.find("\x1b[" + std::to_string(row) + ";81H\x1b[0m\x1b[K"), std::string::npos);
  // Nothing is drawn left of column 81: every cursor move but the one that
  // gives the cursor back to the model goes to column 81 or right of it.
  for (const std::string& w : terminal.writes) {
    const std::string drawn = w.substr(0, w.rfind("\x1b[0m\x1b[1;1H"));
    for (std::size_t at = drawn.find("\x1b["); at != std::string::npos;
         at = drawn.find("\x1b[", at + 1)) {
      int row = 0, column = 0;
      char final = 0;
      if (std::sscanf(drawn.c_str() + at, "\x1b[%d;%d%c", &row, &column, &final) == 3 &&
          final == 'H') {
        EXPECT_GE(column, 81) << row;
      }
    }
  }
  // Red left of blue in each picture row; every write gives the cursor back.
  const std::size_t picture = bytes.find("255;0;0");
  EXPECT_LT(picture, bytes.find("0;0;255", picture));
  for (const std::string& w : terminal.writes) EXPECT_TRUE(w.ends_with("\x1b[0m\x1b[1;1H")) << w;

  // Down: the pane follows to the next entry.
  terminal.writes.clear();
  catalogue.listCursor.row = 1;
  keys.addWhen([&] { return shown().find("OTHER.GIF") != std::string::npos && pictureDrawn(); },
               'y');
  EXPECT_EQ(readKeyBesidePane(), 'y');
  EXPECT_LT(shown().find("0;0;255"), shown().find("255;0;0"));  // blue left here

  // Back up: the drawing comes from the cache, at the first look.
  terminal.writes.clear();
  catalogue.listCursor.row = 0;
  keys.waits.clear();
  keys.addWhen([&] { return pictureDrawn() && shown().find("HALVES") != std::string::npos; }, 'z');
  EXPECT_EQ(readKeyBesidePane(), 'z');
  EXPECT_EQ(keys.waits, std::vector<int>{0});
}

TEST_F(PicturePaneTest, ABrokenGoneOrUndecodablePictureGetsAShortText) {
  writeWholeFile(pictures + "BROKEN.GIF", "GIF89a\x10\x00\x10\x00 and then nothing");
  fillEntryTable({{makeEntryLine("GONE"), makeDescriptionLine("")},
                  {makeEntryLine("BAD", "GIF", true), makeDescriptionLine("")},
                  {makeEntryLine("BROKEN"), makeDescriptionLine("")}});
  const char* notes[] = {"The picture is gone.", "Not a readable GIF file.",
                         "This picture cannot be decoded."};
  DrawnKeys keys(terminal);
  for (int n = 0; n < 3; ++n) {
    terminal.writes.clear();
    catalogue.listCursor.row = n;
    keys.addWhen([&, n] { return shown().find(notes[n]) != std::string::npos; }, 'k');
    try {
      EXPECT_EQ(readKeyBesidePane(), 'k') << n;
    } catch (const KeysExhausted&) {
      FAIL() << n << " " << shown();
    }
    // The faulty picture's line says so in the facts' place.
    if (n == 1) {
      EXPECT_NE(shown().find("\x1b[2;82HERROR in GIF file"), std::string::npos);
    }
  }
}

TEST_F(PicturePaneTest, ALongNameShowsInFullInTheTerminalsOwnCharacters) {
  const char* before = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = before != nullptr ? before : "C";
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  const std::string name = "\u5199\u771F 2024 \x1b[2J\x07.gif";  // with a clear and a bell
  writeWholeFile(pictures + name, twoHalvesGif(8, 8, RED, BLUE));
  const std::string alias = firstAlias(name);
  fillEntryTable({{makeEntryLine(alias.substr(0, alias.find('.'))), makeDescriptionLine("")}});
  DrawnKeys keys(terminal);
  keys.addWhen([&] { return pictureDrawn(); }, 'x');
  EXPECT_EQ(readKeyBesidePane(), 'x');
  std::setlocale(LC_CTYPE, saved.c_str());
  const std::string bytes = shown();
  EXPECT_NE(bytes.find("\x1b[1;82H\u5199\u771F 2024 ?[2J?.gif"), std::string::npos)
      << bytes.substr(0, 300);
  EXPECT_EQ(bytes.find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(bytes.find('\x07'), std::string::npos);
}

TEST_F(PicturePaneTest, DrawnAgainAfterTheTerminalWasDrawnAnew) {
  writeWholeFile(pictures + "HALVES.GIF", twoHalvesGif(8, 8, RED, BLUE));
  fillEntryTable({{makeEntryLine("HALVES"), makeDescriptionLine("")}});
  DrawnKeys keys(terminal);
  keys.addWhen([&] { return pictureDrawn(); }, 'x');
  EXPECT_EQ(readKeyBesidePane(), 'x');
  // The same entry, nothing redrawn: nothing new written.
  terminal.writes.clear();
  int looks = 0;
  keys.addWhen([&] { return ++looks > 3; }, 'y');
  EXPECT_EQ(readKeyBesidePane(), 'y');
  EXPECT_TRUE(terminal.writes.empty());
  // A viewer, a resize or fg drew the terminal anew: the pane is drawn again.
  display.whole++;
  keys.addWhen([&] { return pictureDrawn(); }, 'z');
  EXPECT_EQ(readKeyBesidePane(), 'z');
  EXPECT_NE(shown().find("\x1b[1;82HHALVES.GIF"), std::string::npos);
}

// At 80x25, or with the pane turned off, or pictures off: nothing is
// written, and the display clears as it always did.
TEST_F(PicturePaneTest, NoPaneWritesNothing) {
  writeWholeFile(pictures + "HALVES.GIF", twoHalvesGif(8, 8, RED, BLUE));
  fillEntryTable({{makeEntryLine("HALVES"), makeDescriptionLine("")}});
  DrawnKeys keys(terminal);
  for (int round = 0; round < 4; ++round) {
    terminal.size.cells = round == 0   ? CellArea{80, 25}
                          : round == 1 ? CellArea{99, 32}
                                       : CellArea{120, 40};
    setPaneWanted(round != 2);
    terminal.choice.protocol = round == 3 ? GraphicsProtocol::none : GraphicsProtocol::symbols;
    int looks = 0;
    keys.addWhen([&] { return ++looks > 5; }, 'x');
    EXPECT_EQ(readKeyBesidePane(), 'x') << round;
    EXPECT_TRUE(terminal.writes.empty()) << round;
    EXPECT_FALSE(display.keptBeyond) << round;
  }
}

}  // namespace
