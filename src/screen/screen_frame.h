// The screen frame: title, double lines and the command bar with count and directory.
#pragma once

#include <string>

// Text mode 3 and the window cleared, then the whole frame, drawn from the
// values given: the picture directory (its tail when longer than its field)
// and the count of entries in the command bar.
void drawScreenFrame(const std::string& pictureDirectory, int entryCount);

// The key a click on the command bar at (column, row) stands for: a word's
// hot key (E, W, B, P, ?), or Esc, Space or Enter for the word after a key
// name; -1 for any other place, the blanks between the words included.
int commandBarKeyAt(int column, int row, int entryCount);
