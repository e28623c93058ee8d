// The screen model's operations: text mode, the output window, clearing, the cursor and the console writer.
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
