// Line input: typing, erasing and pastes echoed through the console writer into a counted buffer.
#include "platform/console/line_input.h"

#include "platform/console/console.h"
#include "platform/console/keyboard.h"

namespace {

void (*typingRefusal)() = nullptr;

void refuseTyping() {
  if (typingRefusal != nullptr) typingRefusal();
}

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

// Stores and echoes a character while there is room: false when there is
// none (the character is not stored). A refused code is ignored.
bool typeCharacter(LineInput& input, int code) {
  if (input.refused != nullptr && input.refused(code)) return true;
  if (input.count >= input.capacity - 1) return false;
  char character = static_cast<char>(code);
  input.buffer[2 + input.count++] = character;
  consoleWrite(&character, 1);
  return true;
}

// A paste is typed, never taken as keys: its line breaks and other control
// codes are dropped, so it cannot end the input or erase. Characters lost
// for want of room or of the code page are refused once, at its end.
void typePaste(LineInput& input) {
  bool lost = false;
  for (int code = readInputCode(); code != PASTE_END; code = readInputCode()) {
    if (code == CHARACTER_NOT_IN_CODE_PAGE) lost = true;
    if (code > 0xFF || code < 0x20 || code == 0x7F) continue;
    if (!typeCharacter(input, code)) lost = true;
  }
  if (lost) refuseTyping();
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
    } else if (code == CHARACTER_NOT_IN_CODE_PAGE) {
      refuseTyping();
    } else if (code <= 0xFF && !typeCharacter(input, code)) {
      refuseTyping();
    }
  }
  buffer[1] = static_cast<char>(input.count);
  buffer[2 + input.count] = '\0';
  return end;
}

}  // namespace

void setTypingRefusal(void (*refusal)()) { typingRefusal = refusal; }

void lineInput(char* buffer, bool (*refused)(int code)) { readLineInput(buffer, refused, false); }

LineEnd lineInputOrEscape(char* buffer, bool (*refused)(int code)) {
  return readLineInput(buffer, refused, true);
}
