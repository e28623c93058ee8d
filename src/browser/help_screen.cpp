// The help screen: the key table drawn in the list area in the frame's colours, until a key.
#include "browser/help_screen.h"

#include <string>

#include "browser/key_help.h"
#include "platform/console/console.h"
#include "platform/console/keyboard.h"

namespace {

constexpr int LIST_TOP = 3, LIST_BOTTOM = 22;
constexpr int KEYS_COLUMN = 3, WHAT_COLUMN = 23;
constexpr unsigned char FRAME_ATTRIBUTE = 2, TEXT_ATTRIBUTE = 7, KEY_ATTRIBUTE = 15;

void writeAt(int column, int row, unsigned char attribute, const std::string& text) {
  moveCursor(column, row);
  setAttribute(attribute);
  // Never past the row's end, whatever a row of the table holds.
  const std::size_t room = static_cast<std::size_t>(SCREEN_COLUMNS - column + 1);
  consoleWrite(text.substr(0, room).c_str());
}

}  // namespace

void showHelpScreen() {
  setWindow(1, LIST_TOP, SCREEN_COLUMNS, LIST_BOTTOM);
  setAttribute(TEXT_ATTRIBUTE);
  clearWindow();
  // Rows are counted within the list area: a heading, the keys, and the
  // key wait on the last row.
  writeAt(KEYS_COLUMN, 1, FRAME_ATTRIBUTE, "Keys");
  const int lastKeyRow = LIST_BOTTOM - LIST_TOP;  // the row above the key wait
  int row = 2;
  for (const KeyHelp& help : keyHelp()) {
    if (row > lastKeyRow) break;
    writeAt(KEYS_COLUMN, row, KEY_ATTRIBUTE, help.keys);
    writeAt(WHAT_COLUMN, row, TEXT_ATTRIBUTE, help.what);
    ++row;
  }
  writeAt(KEYS_COLUMN, LIST_BOTTOM - LIST_TOP + 1, FRAME_ATTRIBUTE,
          "Press any key to go back to the list.");
  setAttribute(TEXT_ATTRIBUTE);
  if (readKey() == 0) readKey();
}
