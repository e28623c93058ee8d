// The page list in the list area (rows 3 to 22) and the highlight of the current entry's name field.
#include "browser/page_list.h"

#include <cstring>
#include <string>

#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_store.h"
#include "platform/console/console.h"
#include "platform/console/standard_output.h"

namespace {

constexpr int LIST_TOP = 3, LIST_BOTTOM = 22;
constexpr int NAME_FIELD = 12;
constexpr int NAME_COLUMN = 3;           // the name field starts after the mark and its blank
constexpr int CURSOR_COLUMN_AFTER = 15;  // where the highlight operations leave the cursor
constexpr unsigned char LIST_ATTRIBUTE = 7, HIGHLIGHT_ATTRIBUTE = 0x70;

// A block's text up to its line feed or terminating zero, both left out.
std::string lineText(const char* block) {
  std::size_t length = 0;
  while (length < static_cast<std::size_t>(LINE_SIZE) && block[length] != '\0' &&
         block[length] != '\n')
    ++length;
  return std::string(block, length);
}

// One screen row of the list through standard output. A hand-edited line
// can be longer than a row: shown whole, it would wrap onto the next entry's
// row, or scroll the frame away at the bottom, so it is cut at the row's end.
// A row that fills all 80 columns has already moved the console to the next
// row; any other ends with its line feed.
void writeListRow(const std::string& text) {
  const int rowBefore = cursorRowInWindow();
  standardOutputWriteRow(text.data(), text.size());
  if (cursorRowInWindow() == rowBefore) standardOutputWrite("\n");
}

// The name field of the current entry, cut at a line end or terminating zero
// within its 12 characters, so the highlight never leaves the entry's row.
std::string nameField() {
  char field[NAME_FIELD + 1];
  copyFromBlock(currentEntry().entryBlock, field, NAME_FIELD);
  field[NAME_FIELD] = '\0';
  return std::string(field, std::strcspn(field, "\n"));
}

int entryScreenRow() { return 2 * catalogue.listCursor.row + 1; }

}  // namespace

void drawPageList() {
  setWindow(1, LIST_TOP, SCREEN_COLUMNS, LIST_BOTTOM);
  setAttribute(LIST_ATTRIBUTE);
  clearWindow();
  const int first = catalogue.listCursor.page * ROWS_PER_PAGE;
  for (int p = first; p < first + ROWS_PER_PAGE && p < catalogue.entryCount; ++p) {
    const int n = shownEntry(p);
    const CatalogueEntry& entry = entryAt(n);
    writeListRow(std::string(1, static_cast<char>(catalogue.markTable[n])) + ' ' +
                 lineText(entry.entryBlock));
    writeListRow("  " + lineText(entry.descriptionBlock));
  }
}

void highlightEntry() {
  moveCursor(1, entryScreenRow());
  const char mark[2] = {static_cast<char>(catalogue.markTable[currentEntryNumber()]), ' '};
  consoleWrite(mark, sizeof mark);
  const std::string name = nameField();
  setAttribute(HIGHLIGHT_ATTRIBUTE);
  consoleWrite(name.data(), name.size());
  setAttribute(LIST_ATTRIBUTE);
  moveCursor(CURSOR_COLUMN_AFTER, entryScreenRow());
}

void unhighlightEntry() {
  moveCursor(NAME_COLUMN, entryScreenRow());
  const std::string name = nameField();
  setAttribute(LIST_ATTRIBUTE);
  consoleWrite(name.data(), name.size());
  moveCursor(CURSOR_COLUMN_AFTER, entryScreenRow());
}
