// Catalogues of any size: every entry reachable by the keys, described, marked, saved and printed, over any number of pages, up to a million entries.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "browser/key_loop.h"
#include "browser/key_loop_fixture.h"
#include "browser/page_list.h"
#include "catalogue/catalogue_frame.h"
#include "catalogue/catalogue_store.h"
#include "catalogue/line_block.h"
#include "platform/console/console.h"
#include "platform/console/keyboard.h"
#include "support/catalogue_fixture.h"
#include "support/scratch_directory.h"
#include "support/screen_reader.h"
#include "support/table_fixture.h"

namespace {

// Columns 61 to 68 of row 24 for a count: its last digit at column 67,
// three digits zero-filled or as many as it has, blanks to its left, and
// the end of the help's "? Help" before them while the count has no more
// than four digits.
std::string countCells(int count) {
  char text[16];
  const int width = std::snprintf(text, sizeof text, "%03d", count);
  std::string cells = std::string(7 - width, ' ') + text + " ";
  if (width <= 4) cells.replace(0, 2, "lp");
  return cells;
}

// The printout of `entries` pairs of catalogueText, in LF, with a form
// feed after every thirtieth entry and one at the end.
std::string printout(int entries, int described, const std::string& description) {
  std::string text;
  for (int n = 0; n < entries; ++n) {
    text += entryLineFor(n) + "\n" + (n == described ? description : descriptionLineFor(n)) + "\n";
    if ((n + 1) % 30 == 0) text += "\f";
  }
  return text + "\f";
}

// An lp on PATH that keeps what it is given in `printed`.
class SpoolerOnPath {
 public:
  SpoolerOnPath() {
    const char* path = std::getenv("PATH");
    saved_ = path != nullptr ? path : "";
    const std::string lp = bin_.file("lp");
    writeWholeFile(lp, "#!/bin/sh\ncat > " + printed + "\n");
    chmod(lp.c_str(), 0755);
    setenv("PATH", (bin_.path() + ":" + saved_).c_str(), 1);
  }
  ~SpoolerOnPath() { setenv("PATH", saved_.c_str(), 1); }
  std::string output() const { return fileExists(printed) ? readWholeFile(printed) : ""; }

 private:
  ScratchDirectory bin_;
  std::string saved_;

 public:
  const std::string printed = bin_.file("printed");
};

class LargeCatalogues : public KeyLoopTest, public ::testing::WithParamInterface<int> {};

INSTANTIATE_TEST_SUITE_P(Sizes, LargeCatalogues, ::testing::Values(1, 700, 701, 1000, 12345),
                         [](const auto& info) { return std::to_string(info.param) + "Entries"; });

// Loaded whole; End reaches the last entry on the last page, Page Down there
// stays; the last entry takes a description and a mark; W writes the file
// byte for byte, P prints every entry with its form feeds.
TEST_P(LargeCatalogues, EveryEntryIsReachedSavedAndPrinted) {
  const int entries = GetParam();
  const int lastPage = (entries - 1) / 10, lastRow = (entries - 1) % 10;
  SpoolerOnPath spooler;
  start(entries);
  ASSERT_EQ(catalogue.entryCount, entries);
  EXPECT_EQ(screenText(61, 24, 8), countCells(entries));

  keys.addExtended(KEY_END);
  run();
  EXPECT_EQ(catalogue.listCursor.page, lastPage);
  EXPECT_EQ(catalogue.listCursor.row, lastRow);
  expectHighlightAtCursor();
  EXPECT_EQ(screenText(3, 3 + 2 * lastRow, 60), entryLineFor(entries - 1));
  if (lastRow < 9) {
    EXPECT_EQ(screenRow(5 + 2 * lastRow), std::string(80, ' '));
  }

  console.cells[DIRT_ROW - 1][DIRT_COLUMN - 1].glyph = '#';
  keys.addExtended(KEY_PAGE_DOWN);
  run();
  EXPECT_TRUE(listRedrawn());
  EXPECT_EQ(catalogue.listCursor.page, lastPage);
  EXPECT_EQ(catalogue.listCursor.row, lastRow);
  expectHighlightAtCursor();

  const std::string description = "         The last picture";
  keys.add('E');
  keys.addText("The last picture");
  keys.add(KEY_ENTER);
  keys.add(' ');
  keys.add('W');
  run();
  EXPECT_EQ(catalogue.markTable[entries - 1], MARKED);
  EXPECT_EQ(catalogue.editCount, 0);
  std::string saved = catalogueText(entries);
  const std::string old = descriptionLineFor(entries - 1) + "\r\n";
  saved.replace(saved.size() - old.size(), old.size(), description + "\r\n");
  EXPECT_EQ(readWholeFile(directory.file("ZANTOR.CAT")), saved);
  EXPECT_EQ(screenText(12, 4 + 2 * lastRow, 16), "The last picture");

  keys.add('P');
  run();
  const std::string printed = spooler.output();
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\f'), entries / 30 + 1);
  EXPECT_EQ(printed, printout(entries, entries - 1, description));
  expectHighlightAtCursor();
}

// The walk both of the largest catalogues take: End to the last entry,
// highlighted on the last page, and Home back to the first.
class LargestCatalogues : public KeyLoopTest {
 protected:
  void expectEndReaches(int page, int row, const std::string& line) {
    keys.addExtended(KEY_END);
    run();
    EXPECT_EQ(catalogue.listCursor.page, page);
    EXPECT_EQ(catalogue.listCursor.row, row);
    EXPECT_EQ(screenText(3, 3 + 2 * row, 12), line);
    EXPECT_TRUE(attributesAre(3, 3 + 2 * row, 12, REVERSE));
  }
  void expectHomeReaches(const std::string& line) {
    keys.addExtended(KEY_HOME);
    run();
    EXPECT_EQ(currentEntryNumber(), 0);
    EXPECT_EQ(screenText(3, 3, 12), line);
  }
};

// 123,456 entries: End shows the last page, six entries on it; Up from its
// first row goes back a page; the frame counts all of them.
TEST_F(LargestCatalogues, EndOnAHundredAndTwentyThreeThousandEntries) {
  constexpr int ENTRIES = 123456;
  fillNumberedEntries(ENTRIES);
  drawCatalogueFrame();
  EXPECT_EQ(screenText(61, 24, 8), countCells(ENTRIES));
  catalogue.listCursor = ListCursor{};
  drawPageList();
  highlightEntry();

  expectEndReaches(12345, 5, "P123455  GIF");
  EXPECT_EQ(screenText(3, 3, 12), "P123450  GIF");
  EXPECT_EQ(screenText(12, 14, 14), "Picture 123455");
  EXPECT_EQ(screenRow(15), std::string(80, ' '));
  EXPECT_EQ(countAttribute(REVERSE), 12);

  catalogue.listCursor.row = 0;
  keys.addExtended(KEY_UP);
  keys.addExtended(KEY_PAGE_DOWN);
  run();
  EXPECT_EQ(catalogue.listCursor.page, 12345);
  EXPECT_EQ(catalogue.listCursor.row, 5);
  EXPECT_EQ(screenText(3, 13, 12), "P123455  GIF");
  expectHomeReaches("P000     GIF");
}

// A million entries: the ListCursor reaches the last page, 99,999, and
// moves about it. Only the pages drawn hold their lines here; the other
// cells stay empty, as the keys never look at them.
TEST_F(LargestCatalogues, TheCursorReachesTheMillionthEntry) {
  constexpr int ENTRIES = 1000000;
  catalogue.entryTable.resize(ENTRIES);
  catalogue.markTable.resize(ENTRIES, UNMARKED);
  catalogue.entryCount = ENTRIES;
  for (int n = 0; n < 10; ++n) {
    for (int first : {0, ENTRIES - 20, ENTRIES - 10}) {
      CatalogueEntry& entry = entryAt(first + n);
      entry.entryBlock = LineBlock::allocate();
      entry.descriptionBlock = LineBlock::allocate();
      const std::string line = makeEntryLine("P" + std::to_string(first + n));
      line.copy(entry.entryBlock, line.size());
      std::string("  \n").copy(entry.descriptionBlock, 3);
    }
  }
  drawCatalogueFrame();
  EXPECT_EQ(screenText(61, 24, 8), countCells(ENTRIES));
  drawPageList();
  highlightEntry();

  expectEndReaches(99999, 9, "P999999  GIF");

  catalogue.listCursor.row = 0;
  keys.addExtended(KEY_UP);
  run();
  EXPECT_EQ(currentEntryNumber(), ENTRIES - 11);
  EXPECT_EQ(screenText(3, 21, 12), "P999989  GIF");
  keys.addExtended(KEY_PAGE_DOWN);
  keys.addExtended(KEY_PAGE_DOWN);
  run();
  EXPECT_EQ(currentEntryNumber(), ENTRIES - 1);
  expectHomeReaches("P0       GIF");
}

}  // namespace
