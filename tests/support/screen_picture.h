// A whole screen taken from the model, and its file form: the text of 25 rows, a map of the attributes, the cursor.
#pragma once

#include <string>

#include "platform/console/console_state.h"

// What the user sees at one moment: every cell and the cursor. A hidden
// cursor has no position (column and row 0).
struct ScreenPicture {
  ScreenCell cells[SCREEN_ROWS][SCREEN_COLUMNS];
  int cursorShape = CURSOR_HIDDEN;
  int cursorColumn = 0, cursorRow = 0;
};

// The screen model as it stands.
ScreenPicture takeScreenPicture();

// The file form, meant to be read in a diff:
//
//   <caption>
//   text, 25 rows between bars (CP437 shown as Unicode, NUL as U+2400):
//   |     ZANTOR v1.0        ...|                    (25 lines)
//   attributes, one character a cell (see the legend):
//   |gggggggggggggggg        ...|                    (25 lines)
//   legend:
//     g 02 green on black                            (one line per attribute)
//   cursor: hidden               or  cursor: shape 2, column 19, row 10
//
// Each attribute on the screen gets its own character: the common ones a
// fixed one ('.' for 07, '#' for 70, 'g' for 02, 'W' for 0F), any other the
// next free one. The file's own legend is what its map means.
std::string screenFileText(const ScreenPicture& picture, const std::string& caption);

// Reads the file form back; false, with `error` naming the line, when the
// text is not one.
bool readScreenFile(const std::string& text, ScreenPicture& picture, std::string& error);

// The glyph of one CP437 byte as it stands in the file form, in UTF-8.
std::string screenFileGlyph(unsigned char byte);
