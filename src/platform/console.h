// The 80x25 text screen as a model: cells, output window, attributes, cursor.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int SCREEN_COLUMNS = 80;
constexpr int SCREEN_ROWS = 25;

constexpr int CURSOR_HIDDEN = 0;
constexpr int CURSOR_NORMAL = 2;

struct ScreenCell {
  unsigned char glyph = ' ';  // a CP437 byte
  unsigned char attribute = 7;
};

// The whole console. Positions are 1-based screen columns and rows.
struct ConsoleState {
  ScreenCell cells[SCREEN_ROWS][SCREEN_COLUMNS];
  int windowLeft = 1, windowTop = 1, windowRight = SCREEN_COLUMNS, windowBottom = SCREEN_ROWS;
  unsigned char attribute = 7;
  unsigned char startupAttribute = 7;
  int wrapAdvance = 1;  // rows moved down after a glyph in the window's last column
  int cursorColumn = 1, cursorRow = 1;
  int cursorShape = CURSOR_NORMAL;
  bool fullScreen = false;        // text mode 3 is on: the model is what the terminal shows
  bool stdoutIsTerminal = true;   // standard output reaches the screen while in full-screen mode
};

extern ConsoleState console;

// Back to the state of a program that has just started.
void resetConsole();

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
