// The screen model's operations: mode, window, clearing, scrolling and the console writer.
#include "platform/console/console.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/console/display.h"
#include "platform/console/speaker.h"

namespace {

// Applies text and the window, cursor and mode calls to the shared cell model, then lets the
// display follow with a tick. Text comes in through consoleWrite, or through consolePrintf, which
// formats it first, and passes byte by byte through writerByte, which wraps at the window's right
// edge and scrolls at its bottom. The tick comes after a whole write, not after each byte.
// Changing the attribute or the wrap advance causes none, since they only affect later operations.
void touched() { display().workTick(console); }

void blankCells(int left, int top, int right, int bottom, unsigned char attribute) {
  for (int row = top; row <= bottom; ++row)
    for (int column = left; column <= right; ++column)
      console.cells[row - 1][column - 1] = ScreenCell{' ', attribute};
}

void windowLineFeed() {
  // On the last row the text moves up instead of the cursor, and the new row is blanked in the
  // current attribute. The column is kept either way.
  if (console.cursorRow >= console.windowBottom) {
    scrollRectangleUp(console.windowLeft, console.windowTop, console.windowRight,
                      console.windowBottom, console.attribute);
    console.cursorRow = console.windowBottom;
  } else {
    ++console.cursorRow;
  }
}

void writerByte(unsigned char byte) {
  switch (byte) {
    case 7:
      bell();
      return;
    case 8:
      if (console.cursorColumn > console.windowLeft) --console.cursorColumn;
      return;
    case 10:
      windowLineFeed();
      return;
    case 13:
      console.cursorColumn = console.windowLeft;
      return;
    default:
      break;
  }
  // Position (1, 1) is cells[0][0].
  console.cells[console.cursorRow - 1][console.cursorColumn - 1] =
      ScreenCell{byte, console.attribute};
  // The wrap happens as soon as the last column is filled, not when the next glyph arrives, so a
  // text exactly as wide as the window already leaves the cursor at the left edge.
  if (++console.cursorColumn > console.windowRight) {
    console.cursorColumn = console.windowLeft;
    for (int step = 0; step < console.wrapAdvance; ++step) windowLineFeed();
  }
}

// Formatted once into a buffer on the stack (a progress counter is written
// for every picture); only a longer text is formatted again on the heap.
std::string formatted(const char* format, va_list arguments) {
  char shortText[128];
  va_list copy;
  va_copy(copy, arguments);
  // The return value is the full length even when the text was cut to fit. It uses up the copy, so
  // the original list is still there for a second pass.
  int length = std::vsnprintf(shortText, sizeof shortText, format, copy);
  va_end(copy);
  if (length <= 0) return {};
  // Strictly less, because the terminator needs a place: 127 characters fit, 128 take the heap
  // path.
  if (static_cast<std::size_t>(length) < sizeof shortText)
    return std::string(shortText, static_cast<std::size_t>(length));
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, arguments);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

}  // namespace

void scrollRectangleUp(int left, int top, int right, int bottom, unsigned char attribute) {
  // Copying downwards from the top reads each row before it is replaced; the opposite order would
  // fill the rectangle with its bottom row.
  for (int row = top; row < bottom; ++row)
    for (int column = left; column <= right; ++column)
      console.cells[row - 1][column - 1] = console.cells[row][column - 1];
  blankCells(left, bottom, right, bottom, attribute);
}

void setTextMode3() {
  if (!console.fullScreen) {
    console.fullScreen = true;
    blankCells(1, 1, SCREEN_COLUMNS, SCREEN_ROWS, console.startupAttribute);
    console.cursorColumn = 1;
    console.cursorRow = 1;
    // Called after the blanking and homing, so the display is handed a cleared model.
    display().enterFullScreen(console);
  }
  console.windowLeft = 1;
  console.windowTop = 1;
  console.windowRight = SCREEN_COLUMNS;
  console.windowBottom = SCREEN_ROWS;
  console.attribute = console.startupAttribute;
  touched();
}

void leaveTextMode() {
  if (!console.fullScreen) return;
  console.fullScreen = false;
  display().leaveFullScreen();
}

void setWindow(int left, int top, int right, int bottom) {
  // Bad edges change nothing, not even the cursor; a window of a single cell is allowed.
  if (left < 1 || top < 1 || right > SCREEN_COLUMNS || bottom > SCREEN_ROWS || left > right ||
      top > bottom)
    return;
  console.windowLeft = left;
  console.windowTop = top;
  console.windowRight = right;
  console.windowBottom = bottom;
  console.cursorColumn = left;
  console.cursorRow = top;
  touched();
}

void clearWindow() {
  blankCells(console.windowLeft, console.windowTop, console.windowRight, console.windowBottom,
             console.attribute);
  console.cursorColumn = console.windowLeft;
  console.cursorRow = console.windowTop;
  touched();
}

void clearToEndOfLine() {
  // From the cursor's own cell to the window's right edge, not the screen's; the cursor does not
  // move.
  blankCells(console.cursorColumn, console.cursorRow, console.windowRight, console.cursorRow,
             console.attribute);
  touched();
}

void setAttribute(unsigned char attribute) { console.attribute = attribute; }

void setCursorShape(int shape) {
  console.cursorShape = shape;
  touched();
}

void setWrapAdvance(int rows) { console.wrapAdvance = rows; }

void moveCursor(int column, int row) {
  int screenColumn = console.windowLeft + column - 1;
  int screenRow = console.windowTop + row - 1;
  // The lower limits are checked on the relative values, the upper ones on the screen position.
  if (column < 1 || row < 1 || screenColumn > console.windowRight ||
      screenRow > console.windowBottom)
    return;
  console.cursorColumn = screenColumn;
  console.cursorRow = screenRow;
  touched();
}

// Undoes moveCursor's shift: screen row 7 in a window starting at row 5 is row 3.
int cursorRowInWindow() { return console.cursorRow - console.windowTop + 1; }

void consoleWrite(const char* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) writerByte(static_cast<unsigned char>(bytes[i]));
  touched();
}

void consoleWrite(const char* text) { consoleWrite(text, std::char_traits<char>::length(text)); }

void consolePrintf(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::string text = formatted(format, arguments);
  va_end(arguments);
  // The size is passed along, so a zero byte produced by the format does not end the text early.
  consoleWrite(text.data(), text.size());
}
