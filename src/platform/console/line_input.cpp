// Line input: typing, erasing and pastes echoed through the console writer into a counted buffer.
#include "platform/console/line_input.h"

#include "platform/console/console.h"
#include "platform/console/keyboard.h"

namespace {

struct LineInput {
  char* buffer;
  int capacity;
  bool (*refused)(int code);
  int count = 0;
};

void eraseLast(LineInput& input) {
  if (input.count == 0) return;
  --input.count;
  consoleWrite("\b \b");
}

// Stores and echoes a character while there is room; further ones are ignored.
void typeCharacter(LineInput& input, int code) {
  if (input.refused != nullptr && input.refused(code)) return;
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

// Reads keys until Enter, or Esc when `escapeEnds`; says which ended it.
LineEnd readLineInput(char* buffer, bool (*refused)(int code), bool escapeEnds) {
  LineInput input{buffer, static_cast<unsigned char>(buffer[0]), refused};
  LineEnd end = LineEnd::enter;
  for (;;) {
    int code = readInputCode();
    if (code == 13) break;
    if (code == 27 && escapeEnds) {
      end = LineEnd::escape;
      break;
    }
    if (code == PASTE_BEGIN) {
      typePaste(input);
    } else if (code == 0) {
      if (readKey() == 75) eraseLast(input);
    } else if (code == 8) {
      eraseLast(input);
    } else if (code <= 0xFF) {
      typeCharacter(input, code);
    }
  }
  buffer[1] = static_cast<char>(input.count);
  buffer[2 + input.count] = '\0';
  return end;
}

}  // namespace

void lineInput(char* buffer, bool (*refused)(int code)) { readLineInput(buffer, refused, false); }

LineEnd lineInputOrEscape(char* buffer, bool (*refused)(int code)) {
  return readLineInput(buffer, refused, true);
}
