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
constexpr std::size_t LONGEST_SEQUENCE = 16;  // longer ones match no entry anyway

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
  }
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
// CP437 lacks is no key.
bool KeyDecoder::continueUtf8(unsigned char byte, std::vector<int>& codes) {
  const Utf8Decoder::Step step = utf8_.feed(byte);
  if (step == Utf8Decoder::Step::interrupted) return false;
  if (step != Utf8Decoder::Step::character) return true;
  const int key = unicodeToCp437Key(utf8_.character());
  if (key >= 0) codes.push_back(key);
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
  }
}
