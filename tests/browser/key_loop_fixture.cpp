// The key loop tests' start on a loaded catalogue, and the check of the highlight.
#include "browser/key_loop_fixture.h"

#include "browser/key_loop.h"
#include "browser/page_list.h"
#include "browser/stage_messages.h"
#include "catalogue/catalogue_file.h"
#include "platform/console/console.h"
#include "platform/console/keyboard.h"
#include "support/catalogue_fixture.h"
#include "support/screen_reader.h"

void KeyLoopTest::SetUp() {
  CatalogueTest::SetUp();
  showStageReportsInMessageBox();
}

void KeyLoopTest::start(int entries, ListCursor cursor) {
  releaseEntries();  // a test that starts again gives the old table back first
  writeCatalogueFile(directory, catalogueText(entries));
  ASSERT_EQ(loadCatalogue(), StageOutcome::done);
  catalogue.listCursor = cursor;
  drawPageList();
  highlightEntry();
  // Dirtied after the page is drawn, since that drawing would wipe the mark; the cell array counts
  // from 0, the screen from 1.
  console.cells[DIRT_ROW - 1][DIRT_COLUMN - 1].glyph = '#';
  log.messages.clear();
}

void KeyLoopTest::run() {
  // Esc goes in last, so a test queues its own keys before calling this.
  keys.add(KEY_ESC);
  runKeyLoop();
  EXPECT_TRUE(keys.empty());
}

bool KeyLoopTest::listRedrawn() const {
  return console.cells[DIRT_ROW - 1][DIRT_COLUMN - 1].glyph != '#';
}

void KeyLoopTest::expectHighlightAtCursor() {
  // An entry takes two screen rows from row 3 on: cursor row 4 gives row 11.
  const int row = 3 + 2 * catalogue.listCursor.row;
  // Twelve in total, and the next check finds twelve at the cursor, so no old highlight remains
  // elsewhere.
  EXPECT_EQ(countAttribute(REVERSE), 12);
  EXPECT_TRUE(attributesAre(3, row, 12, REVERSE)) << screenDump();
  EXPECT_EQ(screenText(3, row, 8), entryLineFor(currentEntryNumber()).substr(0, 8));
  // Ten entries to a page: page 2 must start with entry 20.
  EXPECT_EQ(screenText(3, 3, 8), entryLineFor(catalogue.listCursor.page * 10).substr(0, 8));
}
