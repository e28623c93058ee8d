// Reading the screen model back in tests: row texts and attributes.
#pragma once

#include <string>

// The 80 glyphs of a screen row (1-based), as bytes.
std::string screenRow(int row);
// Columns first..last (1-based, inclusive) of a row.
std::string screenText(int column, int row, int length);
unsigned char attributeAt(int column, int row);
// True when every cell of the range carries the attribute.
bool attributesAre(int column, int row, int length, unsigned char attribute);
// Cells carrying the attribute anywhere on screen.
int countAttribute(unsigned char attribute);
// The cursor's column counted from the output window's left edge, as
// moveCursor takes it.
int cursorColumnInWindow();
// The whole screen as 25 lines of 80 bytes joined by '\n', for failure messages.
std::string screenDump();
