// The own viewer, for Enter without a ZANTORV.BAT: drawn on a recorded picture terminal, keys scripted by what was drawn.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "browser/picture_fixture.h"
#include "browser/view_command.h"
#include "catalogue/catalogue_store.h"
#include "catalogue/picture_directory.h"
#include "platform/console/console.h"
#include "platform/console/keyboard.h"
#include "platform/pictures/picture_terminal.h"
#include "support/catalogue_test.h"
#include "support/gif_encoder.h"
#include "support/key_read_log.h"
#include "support/scratch_directory.h"
#include "support/screen_reader.h"
#include "support/table_fixture.h"

namespace {

constexpr uint32_t RED = 0xFF0000, BLUE = 0x0000FF;

// The colours of a symbols row, in the order they come.
bool redBeforeBlue(const std::string& bytes) {
  const std::size_t red = bytes.find("255;0;0"), blue = bytes.find("0;0;255");
  return red != std::string::npos && blue != std::string::npos && red < blue;
}

class PictureViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(mkdir(scratch.file("run").c_str(), 0777), 0);
    ASSERT_EQ(mkdir(scratch.file("pics").c_str(), 0777), 0);
    char* old = getcwd(nullptr, 0);
    oldDirectory = old;
    std::free(old);
    ASSERT_EQ(chdir(scratch.file("run").c_str()), 0);
    const char* path = std::getenv("PATH");
    savedPath = path != nullptr ? path : "";
    setenv("PATH", scratch.file("run").c_str(), 1);  // no ZANTORV.BAT anywhere
    resetForCatalogueTest(scratch);
    settlePictureDirectory(pictures.c_str());
    setPictureTerminal(&terminal);
  }
  void TearDown() override {
    setPictureTerminal(nullptr);
    setenv("PATH", savedPath.c_str(), 1);
    if (chdir(oldDirectory.c_str()) != 0) ADD_FAILURE() << "cannot go back";
  }
  void place(const std::string& name, const std::string& bytes) {
    writeWholeFile(pictures + name, bytes);
  }
  void entries(std::initializer_list<const char*> names) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const char* name : names) pairs.emplace_back(makeEntryLine(name), makeDescriptionLine(""));
    fillEntryTable(pairs);
  }
  void expectNoMarks() const {
    for (int n = 0; n < catalogue.entryCount; ++n) EXPECT_EQ(catalogue.markTable[n], UNMARKED) << n;
  }

  ScratchDirectory scratch;
  std::string pictures = scratch.file("pics/");
  std::string oldDirectory, savedPath;
  RecordedTerminal terminal;
};

TEST_F(PictureViewerTest, APictureFillsTheTerminalCentredWithItsNameRow) {
  place("HALVES.GIF", twoHalvesGif(64, 32, RED, BLUE));
  entries({"HALVES"});
  catalogue.markTable[0] = MARKED;  // as Enter does
  DrawnKeys keys(terminal);
  keys.add(1, 'x');
  EXPECT_TRUE(viewMarkedPictures());
  EXPECT_TRUE(keys.empty());

  ASSERT_EQ(terminal.pictures().size(), 1u);
  const std::string drawn = terminal.pictures()[0];
  // 64x32 pixels in 40x12 cells of two pixels high for one wide: 24x6 cells
  // would be too small; as large as fits is 40 columns and 10 rows, from
  // row 2 (centred in the 12 rows above the name row).
  EXPECT_TRUE(drawn.starts_with("\x1b[2;1H")) << drawn.substr(0, 12);
  EXPECT_NE(drawn.find("\x1b[11;1H"), std::string::npos);
  EXPECT_EQ(drawn.find("\x1b[12;1H"), std::string::npos);
  for (int row = 2; row <= 11; ++row) {
    const std::size_t at = drawn.find("\x1b[" + std::to_string(row) + ";1H");
    const std::size_t next = drawn.find("\x1b[" + std::to_string(row + 1) + ";1H");
    ASSERT_NE(at, std::string::npos) << row;
    EXPECT_TRUE(redBeforeBlue(drawn.substr(at, next == std::string::npos ? next : next - at)))
        << row;
  }
  ASSERT_EQ(terminal.nameRows().size(), 1u);
  EXPECT_EQ(terminal.nameRows()[0],
            "\x1b[13;1H\x1b[0mHALVES.GIF  1/1  64x32   any key: next \x1b[K");
  expectNoMarks();
  // Back in the list: the frame drawn again.
  EXPECT_EQ(screenText(1, 1, 16), "     ZANTOR v1.0");
}

TEST_F(PictureViewerTest, MarkedPicturesComeInCatalogueOrderAndEscEndsTheRun) {
  for (const char* name : {"A.GIF", "B.GIF", "C.GIF", "D.GIF"})
    place(name, twoHalvesGif(8, 8, RED, BLUE));
  entries({"A", "B", "C", "D"});
  terminal.size.cells = CellArea{100, 30};
  catalogue.markTable[3] = MARKED;
  catalogue.markTable[0] = MARKED;
  catalogue.markTable[2] = MARKED;
  DrawnKeys keys(terminal);
  keys.add(1, ' ');
  keys.add(2, KEY_ESC);  // D is never shown
  EXPECT_TRUE(viewMarkedPictures());
  EXPECT_TRUE(keys.empty());
  const std::vector<std::string> rows = terminal.nameRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_NE(rows[0].find("A.GIF  1/3  8x8"), std::string::npos) << rows[0];
  EXPECT_NE(rows[1].find("C.GIF  2/3  8x8   any key: next   Esc: back"), std::string::npos)
      << rows[1];
  expectNoMarks();
}

// In an order other than the file's (the list by name, say), the marked
// pictures come in the order the list shows them.
TEST_F(PictureViewerTest, MarkedPicturesComeInTheOrderTheListShows) {
  for (const char* name : {"A.GIF", "B.GIF", "C.GIF", "D.GIF"})
    place(name, twoHalvesGif(8, 8, RED, BLUE));
  entries({"A", "B", "C", "D"});
  catalogue.shownOrder = {3, 1, 2, 0};
  terminal.size.cells = CellArea{100, 30};
  catalogue.markTable[0] = MARKED;
  catalogue.markTable[2] = MARKED;
  catalogue.markTable[3] = MARKED;
  DrawnKeys keys(terminal);
  keys.add(1, ' ');
  keys.add(2, ' ');
  keys.add(3, KEY_ESC);
  EXPECT_TRUE(viewMarkedPictures());
  const std::vector<std::string> rows = terminal.nameRows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_NE(rows[0].find("D.GIF  1/3"), std::string::npos) << rows[0];
  EXPECT_NE(rows[1].find("C.GIF  2/3"), std::string::npos) << rows[1];
  EXPECT_NE(rows[2].find("A.GIF  3/3"), std::string::npos) << rows[2];
  expectNoMarks();
}

TEST_F(PictureViewerTest, AnAnimationPlaysItsFramesWithTheirDelaysAndItsLoops) {
  GifPicture animation;
  animation.width = 8;
  animation.height = 8;
  animation.globalTable = {RED, BLUE};
  animation.images = {filledImage(8, 8, 0), filledImage(8, 8, 1)};
  animation.images[0].delayCs = 5;  // 50 ms
  animation.images[1].delayCs = 1;  // 10 ms: shown as 100 ms
  animation.loops = 0;              // without end
  place("ANIM.GIF", encodeGif(animation));
  animation.loops = -1;  // played once, the last frame then stays
  place("ONCE.GIF", encodeGif(animation));
  entries({"ANIM", "ONCE"});
  catalogue.markTable[0] = MARKED;
  catalogue.markTable[1] = MARKED;
  DrawnKeys keys(terminal);
  keys.add(5, 'n');  // a key while it plays: on to the next picture
  keys.add(7, KEY_ESC);
  std::vector<std::size_t> drawnAtWait;
  std::vector<int> waitAfterDraw;
  keys.onIdle = [&] {
    const std::size_t drawn = terminal.pictures().size();
    if (drawn > 0 && (drawnAtWait.empty() || drawnAtWait.back() != drawn)) {
      drawnAtWait.push_back(drawn);
      waitAfterDraw.push_back(keys.waits.back());
    }
  };
  EXPECT_TRUE(viewMarkedPictures());
  const std::vector<std::string> drawn = terminal.pictures();
  ASSERT_EQ(drawn.size(), 7u);
  for (std::size_t i = 0; i < 5; ++i) {
    const bool red = drawn[i].find("255;0;0") != std::string::npos;
    const bool blue = drawn[i].find("0;0;255") != std::string::npos;
    EXPECT_EQ(red, i % 2 == 0) << i;
    EXPECT_EQ(blue, i % 2 == 1) << i;
  }
  // The first wait after each frame: its delay (the short one as 100 ms).
  ASSERT_GE(waitAfterDraw.size(), 4u);
  EXPECT_GT(waitAfterDraw[0], 30);
  EXPECT_LE(waitAfterDraw[0], 50);
  EXPECT_GT(waitAfterDraw[1], 80);
  EXPECT_LE(waitAfterDraw[1], 100);
  // ONCE: both frames, then the blue one stays until the key.
  EXPECT_NE(drawn[6].find("0;0;255"), std::string::npos);
  EXPECT_NE(terminal.nameRows().back().find("ONCE.GIF  2/2"), std::string::npos);
}

TEST_F(PictureViewerTest, GoneAndBrokenPicturesSayWhyAndWaitForAKey) {
  place("BROKEN.GIF", "GIF89a\x10\x00\x10\x00 and then nothing");
  GifPicture huge;
  huge.width = 65535;
  huge.height = 65535;
  huge.globalTable = {RED, BLUE};
  huge.images = {filledImage(1, 1, 0)};
  place("HUGE.GIF", encodeGif(huge));
  entries({"GONE", "BROKEN", "HUGE"});
  for (int n = 0; n < 3; ++n) catalogue.markTable[n] = MARKED;
  DrawnKeys keys(terminal);
  keys.addAfterRows(1, 'a');
  keys.addAfterRows(2, 'b');
  keys.addAfterRows(3, 'c');
  EXPECT_TRUE(viewMarkedPictures());
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(terminal.pictures().empty());
  const std::vector<std::string> rows = terminal.nameRows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_NE(rows[0].find("GONE.GIF  1/3  is gone"), std::string::npos) << rows[0];
  EXPECT_NE(rows[1].find("BROKEN.GIF  2/3  cannot be decoded"), std::string::npos) << rows[1];
  EXPECT_NE(rows[2].find("HUGE.GIF  3/3  cannot be shown"), std::string::npos) << rows[2];
  expectNoMarks();
}

TEST_F(PictureViewerTest, AResizeDrawsThePictureAgainAtItsNewSize) {
  place("HALVES.GIF", twoHalvesGif(64, 32, RED, BLUE));
  entries({"HALVES"});
  catalogue.markTable[0] = MARKED;
  DrawnKeys keys(terminal);
  keys.add(2, 'x');
  keys.onIdle = [&] { terminal.size.cells = CellArea{80, 25}; };
  EXPECT_TRUE(viewMarkedPictures());
  ASSERT_EQ(terminal.pictures().size(), 2u);
  // 80x20 cells from row 3.
  EXPECT_NE(terminal.pictures()[1].find("\x1b[22;1H"), std::string::npos);
  EXPECT_EQ(terminal.pictures()[1].find("\x1b[23;1H"), std::string::npos);
  EXPECT_TRUE(terminal.nameRows().back().starts_with("\x1b[25;1H"));
}

TEST_F(PictureViewerTest, KittyImagesAreDeletedWhenTheViewerLeaves) {
  place("HALVES.GIF", twoHalvesGif(16, 16, RED, BLUE));
  entries({"HALVES"});
  catalogue.markTable[0] = MARKED;
  terminal.choice.protocol = GraphicsProtocol::kitty;
  DrawnKeys keys(terminal);
  keys.add(1, KEY_ESC);
  EXPECT_TRUE(viewMarkedPictures());
  ASSERT_FALSE(terminal.writes.empty());
  EXPECT_EQ(terminal.writes.back(), kittyDeleteImages());
  ASSERT_EQ(terminal.pictures().size(), 1u);
  EXPECT_NE(terminal.pictures()[0].find("\x1b_Ga=T,f=32"), std::string::npos);
}

// No picture can be shown: with graphics off, or no terminal for them, the
// message as before, the marks kept; a batch file found is used as before.
TEST_F(PictureViewerTest, WithoutGraphicsOrWithABatchFileNothingIsDrawn) {
  place("HALVES.GIF", twoHalvesGif(16, 16, RED, BLUE));
  entries({"HALVES"});
  for (int round = 0; round < 2; ++round) {
    if (round == 0) terminal.choice.protocol = GraphicsProtocol::none;
    if (round == 1) setPictureTerminal(nullptr);
    catalogue.markTable[0] = MARKED;
    KeyReadLog keys;
    keys.add(' ');
    EXPECT_FALSE(viewMarkedPictures());
    EXPECT_EQ(keys.boxTexts, std::vector<std::string>{"       Cannot find ZANTORV.BAT"});
    EXPECT_EQ(catalogue.markTable[0], MARKED);
  }
  setPictureTerminal(&terminal);
  terminal.choice.protocol = GraphicsProtocol::symbols;
  writeWholeFile(scratch.file("run/ZANTORV.BAT"), "echo %1 > " + scratch.file("viewed") + "\r\n");
  EXPECT_TRUE(viewMarkedPictures());
  EXPECT_TRUE(terminal.writes.empty());
  // The path the batch file gets names the picture (by the directory's
  // descriptor, as the batch viewer's own tests check).
  EXPECT_TRUE(readWholeFile(scratch.file("viewed")).ends_with("/HALVES.GIF\n"))
      << readWholeFile(scratch.file("viewed"));
  expectNoMarks();
}

}  // namespace
