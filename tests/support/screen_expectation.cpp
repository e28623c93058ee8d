// Whole screens against their expected files: the differences told by row and column, the files remade only on purpose.
#include "support/screen_expectation.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

// A drawn screen is first turned into its file form; then either the file is rewritten from it, or
// the file is parsed into a second picture and the two are compared cell by cell. The environment
// variable is looked up at each check, and in update mode nothing is compared. An absent file, an
// unparsable one and a differing one all end in the same kind of failure, which carries the drawn
// screen in file form.
const char* const UPDATE_VARIABLE = "ZANTOR_UPDATE_SCREENS";
constexpr int CELLS_LISTED = 20;

bool sameCell(const ScreenCell& a, const ScreenCell& b) {
  return a.glyph == b.glyph && a.attribute == b.attribute;
}

// Gives both the picture and the codes, since glyphs can look alike: glyph 41 in attribute 07
// becomes 'A' (41) in 07.
std::string cellText(const ScreenCell& cell) {
  char codes[16];
  std::snprintf(codes, sizeof codes, "(%02X) in %02X", cell.glyph, cell.attribute);
  return "'" + screenFileGlyph(cell.glyph) + "' " + codes;
}

// A hidden cursor's position is left out, so two hidden cursors are equal wherever they stand.
std::string cursorText(const ScreenPicture& picture) {
  if (picture.cursorShape == CURSOR_HIDDEN) return "hidden";
  return "shape " + std::to_string(picture.cursorShape) + ", column " +
         std::to_string(picture.cursorColumn) + ", row " + std::to_string(picture.cursorRow);
}

std::string rowText(const ScreenCell (&row)[SCREEN_COLUMNS]) {
  std::string text;
  for (const ScreenCell& cell : row) text += screenFileGlyph(cell.glyph);
  return text;
}

std::string cellLines(const ScreenPicture& expected, const ScreenPicture& drawn) {
  std::string lines;
  int count = 0;
  for (int row = 0; row < SCREEN_ROWS; ++row)
    for (int column = 0; column < SCREEN_COLUMNS; ++column) {
      const ScreenCell& want = expected.cells[row][column];
      const ScreenCell& got = drawn.cells[row][column];
      // The count rises only for differing cells, and goes on past the limit so that the total is
      // right: with 25 differences, 20 are listed and the last line says "and 5 more".
      if (sameCell(want, got) || ++count > CELLS_LISTED) continue;
      lines += "  row " + std::to_string(row + 1) + ", column " + std::to_string(column + 1) +
               ": expected " + cellText(want) + ", drawn " + cellText(got) + "\n";
    }
  if (count > CELLS_LISTED) lines += "  and " + std::to_string(count - CELLS_LISTED) + " more\n";
  return count == 0 ? "" : std::to_string(count) + " cells differ:\n" + lines;
}

std::string rowLines(const ScreenPicture& expected, const ScreenPicture& drawn, int row) {
  std::string marks;
  // The marks compare whole cells, so a row whose two texts read the same still gets marks where
  // only the attribute differs.
  for (int column = 0; column < SCREEN_COLUMNS; ++column)
    marks += sameCell(expected.cells[row][column], drawn.cells[row][column]) ? ' ' : '^';
  if (marks.find('^') == std::string::npos) return "";
  // Trailing blanks are cut. The mark line's indent of 12 matches the width of "  expected |",
  // which puts each mark under its column.
  marks.erase(marks.find_last_of('^') + 1);
  return "row " + std::to_string(row + 1) + ":\n  expected |" + rowText(expected.cells[row]) +
         "|\n  drawn    |" + rowText(drawn.cells[row]) + "|\n            " + marks + "\n";
}

bool updating() {
  const char* value = std::getenv(UPDATE_VARIABLE);
  // Only the exact value "1" turns updating on; "0", "true" or an empty value still compares.
  return value != nullptr && std::string(value) == "1";
}

bool readFile(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream read;
  read << in.rdbuf();
  bytes = read.str();
  return true;
}

::testing::AssertionResult rewrite(const std::string& path, const std::string& text) {
  std::string old;
  // A file that already holds the text is not touched, so an update run reports only real changes.
  if (readFile(path, old) && old == text) return ::testing::AssertionSuccess();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing flushes the buffer, so the test after it also catches a write that failed only then.
  out.close();
  if (!out) return ::testing::AssertionFailure() << "cannot write " << path;
  std::cerr << UPDATE_VARIABLE << "=1: rewrote " << path << "\n";
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult mismatch(const std::string& path, const std::string& why,
                                    const std::string& drawnText) {
  return ::testing::AssertionFailure()
         << why << "\nThe screen as drawn, in the file form of " << path << ":\n"
         << drawnText << "(Run with " << UPDATE_VARIABLE
         << "=1 to rewrite the file from the screen, when the change is meant.)";
}

}  // namespace

std::string screenDifferences(const ScreenPicture& expected, const ScreenPicture& drawn) {
  std::string text = cellLines(expected, drawn);
  for (int row = 0; row < SCREEN_ROWS; ++row) text += rowLines(expected, drawn, row);
  if (cursorText(expected) != cursorText(drawn))
    text += "cursor: expected " + cursorText(expected) + ", drawn " + cursorText(drawn) + "\n";
  return text;
}

::testing::AssertionResult screenMatchesFile(const ScreenPicture& drawn, const std::string& path,
                                             const std::string& caption) {
  const std::string drawnText = screenFileText(drawn, caption);
  if (updating()) return rewrite(path, drawnText);
  std::string bytes, error;
  ScreenPicture expected;
  if (!readFile(path, bytes)) return mismatch(path, "No expected screen in " + path, drawnText);
  if (!readScreenFile(bytes, expected, error))
    return mismatch(path, path + " is no screen file: " + error, drawnText);
  // The caption takes no part in this, since reading drops it: a changed caption alone passes
  // here, yet does rewrite the file in update mode.
  const std::string differences = screenDifferences(expected, drawn);
  if (differences.empty()) return ::testing::AssertionSuccess();
  return mismatch(path, "The screen differs from " + path + ":\n" + differences, drawnText);
}
