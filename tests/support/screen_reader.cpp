// Reading the screen model back in tests.
#include "support/screen_reader.h"

#include "platform/console/console.h"

// Reads the console model as it stands at the call, turning the tests' 1-based rows and columns
// into 0-based cell indexes. Rows are not checked, so callers must keep them within the screen.
std::string screenRow(int row) { return screenText(1, row, SCREEN_COLUMNS); }

std::string screenText(int column, int row, int length) {
  std::string text;
  // Stops at the right edge: column 78 with length 10 gives three glyphs.
  for (int c = column; c < column + length && c <= SCREEN_COLUMNS; ++c)
    text.push_back(static_cast<char>(console.cells[row - 1][c - 1].glyph));
  return text;
}

unsigned char attributeAt(int column, int row) {
  return console.cells[row - 1][column - 1].attribute;
}

bool attributesAre(int column, int row, int length, unsigned char attribute) {
  for (int c = column; c < column + length; ++c)
    if (attributeAt(c, row) != attribute) return false;
  return true;
}

int countAttribute(unsigned char attribute) {
  int count = 0;
  for (int r = 1; r <= SCREEN_ROWS; ++r)
    for (int c = 1; c <= SCREEN_COLUMNS; ++c)
      if (attributeAt(c, r) == attribute) ++count;
  return count;
}

// A cursor standing on the window's left edge gives 1.
int cursorColumnInWindow() { return console.cursorColumn - console.windowLeft + 1; }

std::string screenDump() {
  std::string dump;
  for (int r = 1; r <= SCREEN_ROWS; ++r) {
    dump += screenRow(r);
    dump += '\n';
  }
  return dump;
}
