// The screen frame: title row, double lines and the two-row command bar.
#include "screen/screen_frame.h"

#include <cstdio>
#include <string>

#include "platform/console/console.h"
#include "platform/text/shown_path.h"

namespace {

const char* const COMMAND_ROW =
    "  Edit entry   Write Changes    Build Catalogue   Print             GIF(s) found";
const char* const KEY_ROW = "        Exit           Select           View      ";
constexpr int DIRECTORY_FIELD = 30;
constexpr int COUNT_END_COLUMN = 67;
// The help's key and word, in the blanks between Print and the count; left
// out when a count of five digits or more would reach them.
constexpr int HELP_KEY_COLUMN = 57, HELP_WORD_COLUMN = 59;
constexpr int LARGEST_COUNT_BESIDE_HELP = 9999;

// The command bar's words, each with its key name, and the key a click on
// them stands for.
struct CommandWord {
  int row, firstColumn, lastColumn;
  int key;
};
constexpr CommandWord COMMAND_WORDS[] = {
    {24, 3, 12, 'E'},   // "Edit entry"
    {24, 16, 28, 'W'},  // "Write Changes"
    {24, 33, 47, 'B'},  // "Build Catalogue"
    {24, 51, 55, 'P'},  // "Print"
    {24, 57, 62, '?'},  // "? Help"
    {25, 3, 12, 27},    // "<ESC> Exit"
    {25, 16, 29, ' '},  // "<SPACE> Select"
    {25, 33, 44, 13},   // "<ENTER> View"
};

std::string titleRow() {
  const std::string title = "     ZANTOR v1.0";
  const std::string credit = "GIF picture catalogue - the ZANTOR project ";
  return title + std::string(SCREEN_COLUMNS - title.size() - credit.size(), ' ') + credit;
}

// The directory by its characters, none of which may act on the console
// writer; one too long for its field is shown by its tail, so the part that
// tells directories apart stays visible.
std::string directoryField(const std::string& directory) {
  const std::string shown = shownPath(directory);
  if (shown.size() <= static_cast<std::size_t>(DIRECTORY_FIELD)) return shown;
  return "..." + shown.substr(shown.size() - (DIRECTORY_FIELD - 3));
}

void writeAt(int column, int row, const char* text) {
  moveCursor(column, row);
  consoleWrite(text);
}

// The count of entries, three digits zero-filled, ends at column 67; a
// count of four digits or more grows to the left over the blanks before it.
void writeCount(int entryCount) {
  char count[16];
  const int width = std::snprintf(count, sizeof count, "%03d", entryCount);
  writeAt(COUNT_END_COLUMN + 1 - width, 24, count);
}

void hotKey(int column, int row, char letter) {
  moveCursor(column, row);
  setAttribute(15);
  consoleWrite(&letter, 1);
}

}  // namespace

void drawScreenFrame(const std::string& pictureDirectory, int entryCount) {
  setTextMode3();
  clearWindow();

  setAttribute(2);
  writeAt(1, 1, titleRow().c_str());
  const std::string doubleLine(SCREEN_COLUMNS, '\xCD');
  writeAt(1, 2, doubleLine.c_str());
  writeAt(1, 23, doubleLine.c_str());
  writeAt(1, 24, COMMAND_ROW);
  writeAt(1, 25, KEY_ROW);

  setAttribute(15);
  consolePrintf("%-30s", directoryField(pictureDirectory).c_str());
  writeCount(entryCount);
  writeAt(3, 25, "<ESC>");
  writeAt(16, 25, "<SPACE>");
  writeAt(33, 25, "<ENTER>");

  hotKey(3, 24, 'E');
  hotKey(16, 24, 'W');
  hotKey(33, 24, 'B');
  hotKey(51, 24, 'P');

  if (entryCount <= LARGEST_COUNT_BESIDE_HELP) {
    setAttribute(2);
    writeAt(HELP_WORD_COLUMN, 24, "Help");
    hotKey(HELP_KEY_COLUMN, 24, '?');
  }
}

int commandBarKeyAt(int column, int row, int entryCount) {
  for (const CommandWord& word : COMMAND_WORDS) {
    if (word.row != row || column < word.firstColumn || column > word.lastColumn) continue;
    if (word.key == '?' && entryCount > LARGEST_COUNT_BESIDE_HELP) return -1;
    return word.key;
  }
  return -1;
}
