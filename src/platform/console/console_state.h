// The 80x25 text screen as a model: cells, output window, attributes, cursor.
#pragma once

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
  bool fullScreen = false;       // text mode 3 is on: the model is what the terminal shows
  bool stdoutIsTerminal = true;  // standard output reaches the screen while in full-screen mode
};

extern ConsoleState console;

// Back to the state of a program that has just started.
void resetConsole();
