// The page list read back from the screen model, hand-edited lines kept in their rows, and the highlight.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "browser/page_list.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_frame.h"
#include "catalogue/catalogue_store.h"
#include "platform/console/console.h"
#include "platform/system/heap_blocks.h"
#include "support/catalogue_fixture.h"
#include "support/catalogue_test.h"
#include "support/recorders.h"
#include "support/scratch_directory.h"
#include "support/screen_reader.h"

namespace {

std::string padded(const std::string& text) {
  std::string row = text.substr(0, SCREEN_COLUMNS);
  row.resize(SCREEN_COLUMNS, ' ');
  return row;
}

const std::string BLANK_ROW(SCREEN_COLUMNS, ' ');

class PageListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetForCatalogueTest(directory);
    drawCatalogueFrame();
  }
  void TearDown() override { resetCatalogueStore(); }

  // Puts the texts (line ends included as stored) into entry n's blocks.
  void putEntry(int n, const std::string& entryText, const std::string& descriptionText) {
    if (catalogue.entryCount <= n) {
      catalogue.entryTable.resize(static_cast<std::size_t>(n) + 1);
      catalogue.markTable.resize(static_cast<std::size_t>(n) + 1, UNMARKED);
      catalogue.entryCount = n + 1;
    }
    CatalogueEntry& entry = entryAt(n);
    char buffer[LINE_SIZE] = {};
    std::memcpy(buffer, entryText.data(), std::min<std::size_t>(entryText.size(), LINE_SIZE - 1));
    entry.entryBlock = LineBlock::allocate();
    copyToBlock(buffer, entry.entryBlock, LINE_SIZE);
    std::memset(buffer, 0, sizeof buffer);
    std::memcpy(buffer, descriptionText.data(),
                std::min<std::size_t>(descriptionText.size(), LINE_SIZE - 1));
    entry.descriptionBlock = LineBlock::allocate();
    copyToBlock(buffer, entry.descriptionBlock, LINE_SIZE);
    catalogue.markTable[n] = UNMARKED;
  }
  void putStandardEntries(int count) {
    for (int n = 0; n < count; ++n)
      putEntry(n, entryLineFor(n) + "\n", descriptionLineFor(n) + "\n");
  }
  // The frame rows outside the list area, to show that nothing scrolled.
  void expectFrameIntact() {
    EXPECT_EQ(screenRow(1).substr(0, 16), "     ZANTOR v1.0");
    EXPECT_EQ(screenRow(2), std::string(80, '\xCD'));
    EXPECT_EQ(screenRow(23), std::string(80, '\xCD'));
    EXPECT_EQ(screenText(1, 24, 12), "  Edit entry");
  }

  ScratchDirectory directory;
};

TEST_F(PageListTest, FullPageShowsMarksEntriesAndDescriptions) {
  putStandardEntries(25);
  catalogue.markTable[1] = MARKED;
  catalogue.listCursor = ListCursor{1, 4};
  drawPageList();
  for (int i = 0; i < ROWS_PER_PAGE; ++i) {
    const int n = 10 + i;
    EXPECT_EQ(screenRow(3 + 2 * i), padded("  " + entryLineFor(n))) << "entry " << n;
    EXPECT_EQ(screenRow(4 + 2 * i), padded("  " + descriptionLineFor(n))) << "entry " << n;
  }
  // Row 9 of the page is on the list area's last two rows.
  EXPECT_EQ(screenText(3, 21, 8), "PIC00019");
  EXPECT_EQ(screenText(1, 22, 25), "           Picture number");
  for (int row = 3; row <= 22; ++row) EXPECT_TRUE(attributesAre(1, row, 80, 7)) << row;
  EXPECT_EQ(console.cursorColumn, 1);
  EXPECT_EQ(console.cursorRow, 23);
  EXPECT_EQ(console.windowTop, 3);
  EXPECT_EQ(console.windowBottom, 22);
  EXPECT_EQ(console.attribute, 7);
  expectFrameIntact();

  catalogue.listCursor = ListCursor{0, 0};
  drawPageList();
  EXPECT_EQ(static_cast<unsigned char>(screenRow(5)[0]), MARKED);
  EXPECT_EQ(screenRow(5)[1], ' ');
  EXPECT_EQ(screenRow(3)[0], ' ');
}

TEST_F(PageListTest, LastPageOfThreeLeavesTheRestBlank) {
  putStandardEntries(23);
  catalogue.listCursor = ListCursor{0, 0};
  drawPageList();  // a full page first, so the blank rows must come from the clear
  catalogue.listCursor = ListCursor{2, 1};
  drawPageList();
  EXPECT_EQ(screenRow(3), padded("  " + entryLineFor(20)));
  EXPECT_EQ(screenRow(8), padded("  " + descriptionLineFor(22)));
  for (int row = 9; row <= 22; ++row) EXPECT_EQ(screenRow(row), BLANK_ROW) << row;
  EXPECT_EQ(console.cursorRow, 9);
  expectFrameIntact();
}

TEST_F(PageListTest, HandEditedLinesStayInTheirRows) {
  // A 120-character line in the file loads as a 79-character entry piece and
  // a 41-character description piece; on row 9 of the page, both at the
  // bottom of the list area.
  const std::string longLine(120, 'L');
  std::string file = catalogueText(9) + longLine + "\r\n";
  file += "ENTRY10\r\n  " + std::string(77, 'd') + "\r\n";  // a description of 79 characters
  writeCatalogueFile(directory, file);
  ASSERT_EQ(loadCatalogue(), StageOutcome::done);
  // The description piece of 79 characters leaves its line end to be read as
  // entry 11, with the empty description of a missing line.
  ASSERT_EQ(catalogue.entryCount, 12);
  drawPageList();
  EXPECT_EQ(screenRow(21), "  " + std::string(78, 'L'));
  EXPECT_EQ(screenRow(22), padded("  " + std::string(41, 'L')));
  for (int row = 3; row <= 20; row += 2) EXPECT_EQ(screenText(3, row, 3), "PIC") << row;
  expectFrameIntact();

  catalogue.listCursor = ListCursor{1, 0};
  drawPageList();
  EXPECT_EQ(screenRow(3), padded("  ENTRY10"));
  EXPECT_EQ(screenRow(4), "    " + std::string(76, 'd'));
  for (int row = 5; row <= 22; ++row) EXPECT_EQ(screenRow(row), BLANK_ROW) << row;
  expectFrameIntact();
}

struct RowCase {
  const char* name;
  std::string entry, description;        // as stored in the blocks
  std::string entryRow, descriptionRow;  // screen rows 3 and 4, unpadded
};

class RowCases : public PageListTest, public ::testing::WithParamInterface<RowCase> {};

INSTANTIATE_TEST_SUITE_P(
    Lines, RowCases,
    ::testing::Values(
        // 78 characters and the line end fill the row exactly: no empty row follows.
        RowCase{"ExactlyEightyColumns", std::string(78, 'e') + "\n", "  d\n",
                "  " + std::string(78, 'e'), "    d"},
        RowCase{"PieceWithoutLineEnd", std::string(79, 'e'), std::string(79, 'f'),
                "  " + std::string(78, 'e'), "  " + std::string(78, 'f')},
        RowCase{"TabNearTheEnd", std::string(74, 'e') + "\tX\n", "\td\n",
                "  " + std::string(74, 'e') + "    ", "        d"},
        RowCase{"ShortLines", "AB\n", "\n", "  AB", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(RowCases, EachLineKeepsItsRow) {
  putEntry(0, GetParam().entry, GetParam().description);
  putEntry(1, "NEXT\n", "  next\n");
  drawPageList();
  EXPECT_EQ(screenRow(3), padded(GetParam().entryRow));
  EXPECT_EQ(screenRow(4), padded(GetParam().descriptionRow));
  EXPECT_EQ(screenRow(5), padded("  NEXT"));
  EXPECT_EQ(screenRow(6), padded("    next"));
  EXPECT_EQ(screenRow(7), BLANK_ROW);
  expectFrameIntact();
}

// Standard output redirected to a file: the list goes there, as text, and
// the list area shows nothing of it.
TEST_F(PageListTest, RedirectedOutputTakesTheList) {
  putEntry(0, std::string(78, 'e') + "\n", "  first\n");
  putEntry(1, "SECOND\n", "  two\n");
  console.stdoutIsTerminal = false;
  OutputCapture capture;
  drawPageList();
  EXPECT_EQ(capture.text, "  " + std::string(78, 'e') + "\n    first\n  SECOND\n    two\n");
  for (int row = 3; row <= 22; ++row) EXPECT_EQ(screenRow(row), BLANK_ROW) << row;
}

class HighlightTest : public PageListTest {
 protected:
  void SetUp() override {
    PageListTest::SetUp();
    putStandardEntries(15);
    catalogue.listCursor = ListCursor{1, 3};
    drawPageList();
  }
};

TEST_F(HighlightTest, ReverseVideoOnTheNameFieldOnly) {
  catalogue.markTable[13] = MARKED;  // changed after the list was drawn
  highlightEntry();
  EXPECT_EQ(countAttribute(0x70), 12);
  EXPECT_TRUE(attributesAre(3, 9, 12, 0x70));
  EXPECT_EQ(screenText(3, 9, 12), "PIC00013 GIF");
  EXPECT_EQ(static_cast<unsigned char>(screenRow(9)[0]), MARKED);
  EXPECT_EQ(attributeAt(1, 9), 7);
  EXPECT_EQ(attributeAt(15, 9), 7);
  EXPECT_EQ(screenRow(9), padded("\xFB " + entryLineFor(13)));
  EXPECT_EQ(cursorColumnInWindow(), 15);
  EXPECT_EQ(cursorRowInWindow(), 7);
  EXPECT_EQ(console.attribute, 7);

  // The mark is not rewritten when the highlight goes.
  catalogue.markTable[13] = UNMARKED;
  unhighlightEntry();
  EXPECT_EQ(countAttribute(0x70), 0);
  EXPECT_EQ(screenText(3, 9, 12), "PIC00013 GIF");
  EXPECT_EQ(static_cast<unsigned char>(screenRow(9)[0]), MARKED);
  EXPECT_EQ(cursorColumnInWindow(), 15);
  EXPECT_EQ(cursorRowInWindow(), 7);
  EXPECT_EQ(console.attribute, 7);
}

// A name field that holds a line end or a terminating zero within its 12
// characters is highlighted up to there, and the row below stays as it was.
TEST_F(HighlightTest, ShortNameFieldsEndAtLineEndOrZero) {
  const char* const entries[] = {"AB\n", "ABCDE"};
  for (const char* text : entries) {
    entryAt(0) = CatalogueEntry{};
    putEntry(0, text, "  below\n");
    catalogue.listCursor = ListCursor{0, 0};
    drawPageList();
    highlightEntry();
    const int length = static_cast<int>(std::strcspn(text, "\n"));
    EXPECT_EQ(countAttribute(0x70), length) << text;
    EXPECT_TRUE(attributesAre(3, 3, length, 0x70)) << text;
    EXPECT_EQ(screenRow(4), padded("    below")) << text;
    EXPECT_EQ(cursorColumnInWindow(), 15);
    EXPECT_EQ(cursorRowInWindow(), 1);
    unhighlightEntry();
    EXPECT_EQ(countAttribute(0x70), 0) << text;
    EXPECT_EQ(screenRow(4), padded("    below")) << text;
  }
}

}  // namespace
