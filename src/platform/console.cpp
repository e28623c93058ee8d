// The screen model's operations: mode, window, clearing, the console writer and standard output.
#include "platform/console.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/speaker.h"
#include "platform/standard_output.h"

// Keeps the text screen as an array of cells and turns written bytes into changes of it, then
// ticks the display. The console writer stays inside the window and stamps the current attribute;
// standard output takes the whole screen and keeps a cell's attribute, or bypasses the model for
// the output sink. Line input echoes through the console writer. They all share one state and one
// cursor, so a write on one path moves the place where the other goes on.
ConsoleState console;

namespace {

void touched() { display().workTick(console); }

void blankCells(int left, int top, int right, int bottom, unsigned char attribute) {
  for (int row = top; row <= bottom; ++row)
    for (int column = left; column <= right; ++column)
      console.cells[row - 1][column - 1] = ScreenCell{' ', attribute};
}

// Moves the rows of a rectangle up by one and blanks its bottom row.
void scrollUp(int left, int top, int right, int bottom, unsigned char attribute) {
  // Goes from top to bottom so that each row is read before it is overwritten. Rows count from 1
  // and the array from 0, so cells[row] is the line below cells[row - 1]. A rectangle of one row
  // skips the loop and is just blanked.
  for (int row = top; row < bottom; ++row)
    for (int column = left; column <= right; ++column)
      console.cells[row - 1][column - 1] = console.cells[row][column - 1];
  blankCells(left, bottom, right, bottom, attribute);
}

void windowLineFeed() {
  // Not only equal: standard output moves the same cursor over the whole screen and can leave it
  // below the window, and then it is drawn back to the window's last row.
  if (console.cursorRow >= console.windowBottom) {
    scrollUp(console.windowLeft, console.windowTop, console.windowRight, console.windowBottom,
             console.attribute);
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
      // Moves without erasing, and stops at the window's left edge instead of going back to the
      // row above.
      if (console.cursorColumn > console.windowLeft) --console.cursorColumn;
      return;
    case 10:
      // The column stays as it is, so text for the window needs "\r\n" to begin a new line.
      windowLineFeed();
      return;
    case 13:
      console.cursorColumn = console.windowLeft;
      return;
    default:
      break;
  }
  console.cells[console.cursorRow - 1][console.cursorColumn - 1] = ScreenCell{byte, console.attribute};
  if (++console.cursorColumn > console.windowRight) {
    console.cursorColumn = console.windowLeft;
    // With 0 the next glyph starts over on the same row; with 2 a row is skipped, or the window
    // scrolls twice when the cursor is on its last row.
    for (int step = 0; step < console.wrapAdvance; ++step) windowLineFeed();
  }
}

// The DOS console device: the whole screen, the cell's attribute kept.
void screenLineFeed() {
  // Unlike the window's line feed, this one also returns to the first column, so a lone '\n' is
  // enough on this path.
  console.cursorColumn = 1;
  if (console.cursorRow >= SCREEN_ROWS) {
    scrollUp(1, 1, SCREEN_COLUMNS, SCREEN_ROWS, 7);
    console.cursorRow = SCREEN_ROWS;
  } else {
    ++console.cursorRow;
  }
}

void screenGlyph(unsigned char byte) {
  console.cells[console.cursorRow - 1][console.cursorColumn - 1].glyph = byte;
  if (++console.cursorColumn > SCREEN_COLUMNS) screenLineFeed();
}

void deviceByte(unsigned char byte) {
  switch (byte) {
    case 7:
      bell();
      return;
    case 8:
      if (console.cursorColumn > 1) --console.cursorColumn;
      return;
    case 9:
      // Blanks are written up to the next stop, at least one: from column 1 the cursor ends at 9,
      // from 9 at 17. From 73 the eighth blank wraps to column 1, which ends the loop too.
      do screenGlyph(' ');
      while ((console.cursorColumn - 1) % 8 != 0);
      return;
    case 10:
      screenLineFeed();
      return;
    case 13:
      console.cursorColumn = 1;
      return;
    default:
      screenGlyph(byte);
  }
}

std::string formatted(const char* format, va_list arguments) {
  va_list copy;
  // The measuring pass uses up the list it is given, so it gets a copy and the second pass reads
  // the original.
  va_copy(copy, arguments);
  int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  // A negative length is a formatting error; it gives an empty text, as an empty result does.
  if (length <= 0) return {};
  // One byte more for the terminator vsnprintf writes, cut off again below.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, arguments);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

}  // namespace

void resetConsole() { console = ConsoleState{}; }

void setTextMode3() {
  // Only the change into full screen clears the cells and homes the cursor. A repeated call keeps
  // the text and resets just the window and the attribute.
  if (!console.fullScreen) {
    console.fullScreen = true;
    blankCells(1, 1, SCREEN_COLUMNS, SCREEN_ROWS, console.startupAttribute);
    console.cursorColumn = 1;
    console.cursorRow = 1;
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
  // A refused window leaves the old one in force. The writer indexes the cells by these edges, so
  // they must stay on the screen.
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
  // In a window from column 10 to 40, column 1 becomes 10 and column 31 becomes 40; column 32
  // would be 41 and is ignored.
  int screenColumn = console.windowLeft + column - 1;
  int screenRow = console.windowTop + row - 1;
  if (column < 1 || row < 1 || screenColumn > console.windowRight || screenRow > console.windowBottom)
    return;
  console.cursorColumn = screenColumn;
  console.cursorRow = screenRow;
  touched();
}

int cursorRowInWindow() { return console.cursorRow - console.windowTop + 1; }

void consoleWrite(const char* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) writerByte(static_cast<unsigned char>(bytes[i]));
  // One tick for the whole text, not one for each byte.
  touched();
}

void consoleWrite(const char* text) { consoleWrite(text, std::char_traits<char>::length(text)); }

void consolePrintf(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::string text = formatted(format, arguments);
  va_end(arguments);
  consoleWrite(text.data(), text.size());
}

void standardOutputWrite(const char* bytes, std::size_t count) {
  // The model takes the bytes only when both hold; otherwise they go to the sink unchanged and the
  // cursor stays put.
  if (!(console.fullScreen && console.stdoutIsTerminal)) {
    outputSink().write(bytes, count);
    return;
  }
  for (std::size_t i = 0; i < count; ++i) deviceByte(static_cast<unsigned char>(bytes[i]));
  touched();
}

void standardOutputWrite(const char* text) {
  standardOutputWrite(text, std::char_traits<char>::length(text));
}

namespace {

// The state of one input line. The text starts at buffer[2], so the next character goes to
// buffer[2 + count].
struct LineInput {
  char* buffer;
  int capacity;
  bool (*refused)(int code);
  int count = 0;
};

void eraseLast(LineInput& input) {
  if (input.count == 0) return;
  --input.count;
  // Step back, overwrite the glyph with a blank, which moves the cursor on, and step back again.
  consoleWrite("\b \b");
}

// Stores and echoes a character while there is room; further ones are ignored.
void typeCharacter(LineInput& input, int code) {
  if (input.refused != nullptr && input.refused(code)) return;
  // The capacity includes the terminator: 5 leaves room for 4 characters.
  if (input.count >= input.capacity - 1) return;
  char character = static_cast<char>(code);
  input.buffer[2 + input.count++] = character;
  consoleWrite(&character, 1);
}

// A paste is typed, never taken as keys: its line breaks and other control
// codes are dropped, so it cannot end the input or erase.
void typePaste(LineInput& input) {
  for (int code = readInputCode(); code != PASTE_END; code = readInputCode()) {
    if (code > 0xFF || code < 0x20 || code == 0x7F) continue;
    typeCharacter(input, code);
  }
}

}  // namespace

void lineInput(char* buffer, bool (*refused)(int code)) {
  // The caller puts the capacity in buffer[0] and provides 2 more bytes than that. The cast keeps
  // capacities above 127 from turning negative where char is signed.
  LineInput input{buffer, static_cast<unsigned char>(buffer[0]), refused};
  for (;;) {
    int code = readInputCode();
    if (code == 13) break;
    if (code == PASTE_BEGIN) {
      typePaste(input);
    } else if (code == 0) {
      // Code 0 announces a second code, which must be read even when it is not 75, or it would be
      // taken as the next input.
      if (readKey() == 75) eraseLast(input);
    } else if (code == 8) {
      eraseLast(input);
    } else if (code <= 0xFF) {
      typeCharacter(input, code);
    }
  }
  // For "abc" buffer[1] becomes 3 and the terminator lands in buffer[5]; the ending code 13 is not
  // stored.
  buffer[1] = static_cast<char>(input.count);
  buffer[2 + input.count] = '\0';
}
