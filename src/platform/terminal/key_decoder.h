// Turns the bytes a terminal sends into DOS key codes, from one table of escape sequences.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/text/utf8_decoder.h"

// The scan code, after 0, of an escape sequence that is no key of the table
// (a modified arrow such as ESC [ 1;5A, Shift-Tab, keypad 5, ...). The whole
// sequence is that one key. No command uses this code.
constexpr int KEY_UNKNOWN_SEQUENCE = 0xFE;

// What a Ctrl-Z typed gives: no key, but the request to stop the program
// as a shell's job. A Ctrl-Z inside a paste is pasted text (26).
constexpr int SUSPEND_REQUEST = 0x102;

// How long a lone ESC, or an escape sequence or UTF-8 character begun, waits
// for its next byte before it is ended.
constexpr int KEY_BYTE_WAIT_MS = 25;
// How long a paste waits for its next byte before it is taken as cut off
// (its end marker lost) and ended. A terminal sends a paste at once, but
// over a slow connection it can come in pieces; a piece taken for typing
// would run as commands.
constexpr int PASTE_BYTE_WAIT_MS = 1000;

// A decoder fed byte by byte. Every byte is consumed: a byte that cannot
// continue what is pending ends it and is then decoded on its own.
//
// - ESC then '[' or 'O' begins an escape sequence; ESC then any other byte is
//   the Esc key (27), and that byte is decoded next. ESC [ or ESC O ended by
//   the wait or by a byte that cannot continue them is Esc and '[' or 'O'.
// - A finished sequence gives the codes its table entry names, or 0 and
//   KEY_UNKNOWN_SEQUENCE; so does a longer sequence broken off.
// - 127 and 8 give 8; NUL is ignored; Ctrl-Z (26) gives SUSPEND_REQUEST;
//   other bytes below 0x80 are themselves.
// - UTF-8 is decoded and mapped through CP437's upper half; a character it
//   lacks gives CHARACTER_NOT_IN_CODE_PAGE. A broken UTF-8 sequence (a lead byte not followed by
//   enough continuation bytes, a stray continuation byte, an overlong form, a
//   surrogate) is dropped; only its own bytes are lost.
// - Mouse reports: SGR (ESC [ < b ; x ; y M, or m on release) and the old
//   X10 form (ESC [ M and three bytes, each 32 more than its value) give one
//   mouse code (keyboard.h) in the terminal's columns and rows, 1-based: a
//   press of the left button is a click, the wheel a wheel action; releases,
//   motion and the other buttons give nothing, and neither does a report cut
//   off or out of range. A mouse report is never a key.
// - Bracketed paste: ESC [ 200 ~ gives PASTE_BEGIN; what follows is pasted
//   text up to ESC [ 201 ~, which gives PASTE_END. Inside, every byte is a
//   character (ESC and the other control codes included, NUL dropped; UTF-8
//   decoded as above), never a key. A paste cut off by the wait ends there,
//   with PASTE_END. ESC [ 201 ~ outside a paste is no key at all.
// - The terminal's answer to the query of its cell size in pixels
//   (ESC [ 6 ; height ; width t) is no key: it is kept for
//   takeCellSizeAnswer.
struct CellSizeAnswer {
  int width = 0, height = 0;  // pixels
};

class KeyDecoder {
 public:
  // True once for each answer to the cell size query decoded since the
  // last call, the last one given.
  bool takeCellSizeAnswer(CellSizeAnswer& answer);
  // Takes one byte; appends the codes of every key it completes.
  void feed(unsigned char byte, std::vector<int>& codes);
  // No byte came within byteWaitMs(): ends whatever waits.
  void timeout(std::vector<int>& codes);
  // True while a begun key or a paste waits for more bytes (the reader must
  // time it out after byteWaitMs()).
  bool waiting() const { return state_ != State::ground || utf8_.pending() || pasting_; }
  int byteWaitMs() const { return pasting_ ? PASTE_BYTE_WAIT_MS : KEY_BYTE_WAIT_MS; }
  // True between a paste's beginning and its end.
  bool pasting() const { return pasting_; }

 private:
  enum class State { ground, escape, csi, linuxFunction, ss3, x10Mouse };
  void feedGround(unsigned char byte, std::vector<int>& codes);
  bool continueUtf8(unsigned char byte, std::vector<int>& codes);
  void feedSequence(unsigned char byte, bool continues, std::vector<int>& codes);
  void appendToSequence(unsigned char byte);
  void finishSequence(std::vector<int>& codes);
  void abandonSequence(std::vector<int>& codes);
  bool finishMouseReport(std::vector<int>& codes);
  bool finishCellSizeReport();
  void feedPaste(unsigned char byte, std::vector<int>& codes);
  void feedPastedByte(unsigned char byte, std::vector<int>& codes);
  void endPaste(std::vector<int>& codes);

  State state_ = State::ground;
  bool pasting_ = false;
  std::size_t endMatched_ = 0;  // bytes of the paste's end marker seen so far
  std::string sequence_;        // the bytes after ESC
  bool sequenceTooLong_ = false;
  std::string x10Bytes_;  // an X10 mouse report's bytes after ESC [ M
  Utf8Decoder utf8_;      // a character begun (only ever on the ground state)
  CellSizeAnswer cellSize_;
  bool cellSizeAnswered_ = false;
};
