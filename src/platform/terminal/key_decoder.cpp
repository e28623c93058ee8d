// The escape sequence table of xterm, tmux/screen, rxvt and the Linux console, and the decoder.
#include "platform/terminal/key_decoder.h"

#include "platform/console/keyboard.h"
#include "platform/text/cp437.h"

namespace {

// One key a terminal sends as an escape sequence: the bytes after ESC, and
// the codes read for it (0 and a scan code, or one plain code).
struct SequenceKey {
  const char* sequence;
  int code;
  bool extended;
};

constexpr SequenceKey sequenceKeys[] = {
    // Cursor keys: normal mode (ESC [) and application mode (ESC O).
    {"[A", KEY_UP, true},
    {"[B", KEY_DOWN, true},
    {"[C", KEY_RIGHT, true},
    {"[D", KEY_LEFT, true},
    {"OA", KEY_UP, true},
    {"OB", KEY_DOWN, true},
    {"OC", KEY_RIGHT, true},
    {"OD", KEY_LEFT, true},
    // Home and End: xterm, both modes.
    {"[H", KEY_HOME, true},
    {"[F", KEY_END, true},
    {"OH", KEY_HOME, true},
    {"OF", KEY_END, true},
    // The editing keys: VT220 style (tmux, screen, the Linux console, xterm),
    // with rxvt's Home and End.
    {"[1~", KEY_HOME, true},
    {"[2~", KEY_INSERT, true},
    {"[3~", KEY_DELETE, true},
    {"[4~", KEY_END, true},
    {"[5~", KEY_PAGE_UP, true},
    {"[6~", KEY_PAGE_DOWN, true},
    {"[7~", KEY_HOME, true},
    {"[8~", KEY_END, true},
    // F1-F4: xterm and tmux (ESC O P..S), rxvt and PuTTY (ESC [ 11~..14~).
    {"OP", KEY_F1, true},
    {"OQ", KEY_F1 + 1, true},
    {"OR", KEY_F1 + 2, true},
    {"OS", KEY_F1 + 3, true},
    {"[11~", KEY_F1, true},
    {"[12~", KEY_F1 + 1, true},
    {"[13~", KEY_F1 + 2, true},
    {"[14~", KEY_F1 + 3, true},
    // F1-F5 on the Linux console.
    {"[[A", KEY_F1, true},
    {"[[B", KEY_F1 + 1, true},
    {"[[C", KEY_F1 + 2, true},
    {"[[D", KEY_F1 + 3, true},
    {"[[E", KEY_F1 + 4, true},
    // F5-F12: the same everywhere.
    {"[15~", KEY_F1 + 4, true},
    {"[17~", KEY_F1 + 5, true},
    {"[18~", KEY_F1 + 6, true},
    {"[19~", KEY_F1 + 7, true},
    {"[20~", KEY_F1 + 8, true},
    {"[21~", KEY_F10, true},
    {"[23~", KEY_F11, true},
    {"[24~", KEY_F12, true},
    // The keypad's Enter in application keypad mode.
    {"OM", KEY_ENTER, false},
};

constexpr unsigned char ESC = 0x1B, DEL = 0x7F, CTRL_Z = 0x1A;
// The sequences (after ESC) that begin and end a bracketed paste.
constexpr char PASTE_START_SEQUENCE[] = "[200~";
constexpr char PASTE_END_BYTES[] = "\x1b[201~";
constexpr std::size_t PASTE_END_LENGTH = sizeof PASTE_END_BYTES - 1;
// Longer ones match no entry anyway; an SGR mouse report with coordinates
// of four digits is the longest sequence read.
constexpr std::size_t LONGEST_SEQUENCE = 24;
constexpr std::size_t X10_MOUSE_BYTES = 3;

// The mouse action of a report's button byte (less 32 in X10) on a press, or
// none: the wheel (64 and 65), and a press of the left button (0); a
// modifier held (4, 8, 16) changes nothing.
bool mouseActionOf(int button, bool press, MouseAction& action) {
  button &= ~(4 | 8 | 16);
  if (button == 64 || button == 65) {
    action = button == 64 ? MouseAction::wheelUp : MouseAction::wheelDown;
    return true;
  }
  if (button != 0 || !press) return false;
  action = MouseAction::click;
  return true;
}

// A mouse code, when the place fits one.
void addMouse(std::vector<int>& codes, MouseAction action, int column, int row) {
  if (column < 1 || column > 0xFF || row < 1 || row > 0xFF) return;
  codes.push_back(mouseCode(MouseEvent{action, column, row}));
}

// The numbers of an SGR report's parameters "b;x;y"; false unless there are
// exactly three, each of digits only.
bool sgrNumbers(const std::string& text, int numbers[3]) {
  int count = 0;
  long value = -1;
  for (char c : text + ";") {
    if (c == ';') {
      if (value < 0 || count == 3) return false;
      numbers[count++] = static_cast<int>(value);
      value = -1;
    } else if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value) * 10 + (c - '0');
      if (value > 100000) return false;
    } else {
      return false;
    }
  }
  return count == 3;
}

bool isFinalByte(unsigned char byte) { return byte >= 0x40 && byte <= 0x7E; }
bool isParameterByte(unsigned char byte) { return byte >= 0x30 && byte <= 0x3F; }
// Parameters and intermediates of a control sequence.
bool isCsiMiddleByte(unsigned char byte) { return byte >= 0x20 && byte <= 0x3F; }

void addExtended(std::vector<int>& codes, int scanCode) {
  codes.push_back(0);
  codes.push_back(scanCode);
}

}  // namespace

void KeyDecoder::feed(unsigned char byte, std::vector<int>& codes) {
  if (pasting_) {
    feedPaste(byte, codes);
    return;
  }
  if (utf8_.pending()) {
    if (!continueUtf8(byte, codes)) feedGround(byte, codes);
    return;
  }
  switch (state_) {
    case State::ground:
      feedGround(byte, codes);
      return;
    case State::escape:
      if (byte == '[') {
        state_ = State::csi;
      } else if (byte == 'O') {
        state_ = State::ss3;
      } else {
        codes.push_back(KEY_ESC);
        state_ = State::ground;
        feedGround(byte, codes);
        return;
      }
      sequence_.assign(1, static_cast<char>(byte));
      sequenceTooLong_ = false;
      return;
    case State::csi:
      if (sequence_ == "[" && byte == '[') {
        sequence_ += '[';
        state_ = State::linuxFunction;
      } else if (sequence_ == "[" && byte == 'M') {
        state_ = State::x10Mouse;
        x10Bytes_.clear();
      } else {
        feedSequence(byte, isCsiMiddleByte(byte), codes);
      }
      return;
    case State::ss3:
      feedSequence(byte, isParameterByte(byte), codes);
      return;
    case State::linuxFunction:
      feedSequence(byte, false, codes);
      return;
    case State::x10Mouse:
      // Three bytes of any value: none of them is a key.
      x10Bytes_ += static_cast<char>(byte);
      if (x10Bytes_.size() == X10_MOUSE_BYTES) {
        state_ = State::ground;
        const int button = static_cast<unsigned char>(x10Bytes_[0]) - 32;
        MouseAction action;
        // Button 3 is X10's release, of whichever button.
        if (button != 3 && mouseActionOf(button, true, action))
          addMouse(codes, action, static_cast<unsigned char>(x10Bytes_[1]) - 32,
                   static_cast<unsigned char>(x10Bytes_[2]) - 32);
      }
      return;
  }
}

// An SGR mouse report just finished: true when the sequence was one (a
// mouse code added when it stands for an action).
bool KeyDecoder::finishMouseReport(std::vector<int>& codes) {
  if (sequence_.size() < 3 || sequence_.compare(0, 2, "[<") != 0) return false;
  // Too long to be read whole (its final byte not kept): a report all the
  // same, of a place no screen has.
  if (sequenceTooLong_) return true;
  const char final = sequence_.back();
  if (final != 'M' && final != 'm') return false;
  int numbers[3];
  MouseAction action;
  if (sgrNumbers(sequence_.substr(2, sequence_.size() - 3), numbers) &&
      mouseActionOf(numbers[0], final == 'M', action))
    addMouse(codes, action, numbers[1], numbers[2]);
  return true;
}

// The terminal's answer to the cell size query just finished (ESC [ 6 ;
// height ; width t): true when the sequence was one; the size is kept when
// both are above 0.
bool KeyDecoder::finishCellSizeReport() {
  if (sequenceTooLong_ || sequence_.size() < 4 || sequence_.compare(0, 3, "[6;") != 0 ||
      sequence_.back() != 't')
    return false;
  int numbers[3];
  if (!sgrNumbers(sequence_.substr(1, sequence_.size() - 2), numbers)) return false;
  if (numbers[1] > 0 && numbers[2] > 0) {
    cellSize_ = CellSizeAnswer{numbers[2], numbers[1]};
    cellSizeAnswered_ = true;
  }
  return true;
}

bool KeyDecoder::takeCellSizeAnswer(CellSizeAnswer& answer) {
  if (!cellSizeAnswered_) return false;
  cellSizeAnswered_ = false;
  answer = cellSize_;
  return true;
}

// Inside an escape sequence: a byte it may hold goes on, a final byte ends
// it, and any other byte abandons it and is decoded afresh.
void KeyDecoder::feedSequence(unsigned char byte, bool continues, std::vector<int>& codes) {
  if (continues) {
    appendToSequence(byte);
  } else if (isFinalByte(byte)) {
    appendToSequence(byte);
    finishSequence(codes);
  } else {
    abandonSequence(codes);
    feedGround(byte, codes);
  }
}

void KeyDecoder::feedGround(unsigned char byte, std::vector<int>& codes) {
  if (byte == ESC) {
    state_ = State::escape;
  } else if (byte == 0) {
    // Ctrl-Space: ignored, so a 0 is only ever the start of an extended key.
  } else if (byte == DEL || byte == KEY_BACKSPACE) {
    codes.push_back(KEY_BACKSPACE);
  } else if (byte == CTRL_Z) {
    codes.push_back(SUSPEND_REQUEST);
  } else if (byte < 0x80) {
    codes.push_back(byte);
  } else {
    utf8_.feed(byte);  // a lead byte begins a character; any other is dropped
  }
}

// False when the byte cannot continue the character begun: the character
// is dropped, and the byte is the caller's to decode afresh. A character
// CP437 lacks is no key, but is told apart from nothing.
bool KeyDecoder::continueUtf8(unsigned char byte, std::vector<int>& codes) {
  const Utf8Decoder::Step step = utf8_.feed(byte);
  if (step == Utf8Decoder::Step::interrupted) return false;
  if (step != Utf8Decoder::Step::character) return true;
  const int key = unicodeToCp437Key(utf8_.character());
  codes.push_back(key >= 0 ? key : CHARACTER_NOT_IN_CODE_PAGE);
  return true;
}

void KeyDecoder::appendToSequence(unsigned char byte) {
  if (sequence_.size() < LONGEST_SEQUENCE) {
    sequence_ += static_cast<char>(byte);
  } else {
    sequenceTooLong_ = true;
  }
}

void KeyDecoder::finishSequence(std::vector<int>& codes) {
  state_ = State::ground;
  if (!sequenceTooLong_ && sequence_ == PASTE_START_SEQUENCE) {
    pasting_ = true;
    endMatched_ = 0;
    codes.push_back(PASTE_BEGIN);
    return;
  }
  // The end of a paste that was already taken as cut off is no key.
  if (!sequenceTooLong_ && sequence_ == PASTE_END_BYTES + 1) return;
  if (finishMouseReport(codes)) return;
  if (finishCellSizeReport()) return;
  if (!sequenceTooLong_) {
    for (const SequenceKey& key : sequenceKeys) {
      if (sequence_ == key.sequence) {
        if (key.extended) {
          addExtended(codes, key.code);
        } else {
          codes.push_back(key.code);
        }
        return;
      }
    }
  }
  addExtended(codes, KEY_UNKNOWN_SEQUENCE);
}

void KeyDecoder::abandonSequence(std::vector<int>& codes) {
  state_ = State::ground;
  if (sequence_.size() == 1) {
    // Only ESC [ or ESC O came: the user typed Esc, then '[' or 'O'.
    codes.push_back(KEY_ESC);
    codes.push_back(static_cast<unsigned char>(sequence_[0]));
  } else {
    addExtended(codes, KEY_UNKNOWN_SEQUENCE);
  }
}

// Inside a paste: the end marker is looked for byte by byte; bytes that
// turn out not to be it are pasted text like the rest.
void KeyDecoder::feedPaste(unsigned char byte, std::vector<int>& codes) {
  if (byte == static_cast<unsigned char>(PASTE_END_BYTES[endMatched_])) {
    if (++endMatched_ == PASTE_END_LENGTH) endPaste(codes);
    return;
  }
  const std::size_t held = endMatched_;
  endMatched_ = 0;
  for (std::size_t i = 0; i < held; ++i)
    feedPastedByte(static_cast<unsigned char>(PASTE_END_BYTES[i]), codes);
  if (byte == ESC) {
    endMatched_ = 1;
    return;
  }
  feedPastedByte(byte, codes);
}

void KeyDecoder::feedPastedByte(unsigned char byte, std::vector<int>& codes) {
  if (utf8_.pending() && continueUtf8(byte, codes)) return;
  if (byte >= 0x80) {
    utf8_.feed(byte);
  } else if (byte != 0) {
    codes.push_back(byte);
  }
}

// A character begun and a part of the end marker seen are dropped with it.
void KeyDecoder::endPaste(std::vector<int>& codes) {
  pasting_ = false;
  endMatched_ = 0;
  state_ = State::ground;
  utf8_.abandon();
  codes.push_back(PASTE_END);
}

void KeyDecoder::timeout(std::vector<int>& codes) {
  if (pasting_) {
    endPaste(codes);
    return;
  }
  utf8_.abandon();  // a character begun is dropped
  switch (state_) {
    case State::ground:
      return;
    case State::escape:
      codes.push_back(KEY_ESC);
      state_ = State::ground;
      return;
    case State::csi:
    case State::ss3:
    case State::linuxFunction:
      abandonSequence(codes);
      return;
    case State::x10Mouse:
      state_ = State::ground;  // a report cut off is nothing
      return;
  }
}
