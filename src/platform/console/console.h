// The screen model's operations: text mode, the output window, clearing, the cursor and the console writer.
//
// The console room: the DOS text screen and keyboard as a model, with no
// terminal in it. The screen is the 80x25 cell model (console_state.h) that
// this header writes to; what shows it, what reads the keys, what sounds and
// what pauses each sit behind a seam (display.h, keyboard.h, speaker.h,
// pause_clock.h) where null restores the default, so tests run the whole
// program against the model and read it cell by cell. Line input
// (line_input.h) and the DOS standard output (standard_output.h) are built on
// it. The terminal room installs the real display and keys; this room uses
// only system and text.
#pragma once

#include <cstddef>

#include "platform/console/console_state.h"

// Text mode 3: enters full-screen mode (clearing the screen) when it is not on;
// always makes the window the whole screen and the attribute the start-up one.
void setTextMode3();
// Leaves full-screen mode: the terminal is given back as it was found.
void leaveTextMode();

void setWindow(int left, int top, int right, int bottom);
// Moves the rows of the rectangle (screen positions) up by one and blanks
// its bottom row in `attribute`.
void scrollRectangleUp(int left, int top, int right, int bottom, unsigned char attribute);
void clearWindow();
void clearToEndOfLine();
void setAttribute(unsigned char attribute);
void setCursorShape(int shape);
void setWrapAdvance(int rows);
// Window-relative; a position outside the window is ignored.
void moveCursor(int column, int row);
int cursorRowInWindow();

// The console writer: at the cursor, inside the window, in the current attribute.
void consoleWrite(const char* bytes, std::size_t count);
void consoleWrite(const char* text);
void consolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
