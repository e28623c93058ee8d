// Fuzz target: the terminal key decoder on arbitrary byte streams: every byte consumed, only the keys of the key table, Ctrl-Z's stop and whole pastes, every wait ended.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz_support.h"
#include "platform/console/keyboard.h"
#include "platform/terminal/key_decoder.h"
#include "support/key_bytes.h"

namespace {

constexpr unsigned char ESC = 0x1B, DEL = 0x7F, CTRL_Z = 0x1A;

// Scan codes the table gives after 0: the cursor and editing keys, F1 to F12,
// and the one code of every other escape sequence.
bool isTableScanCode(int code) {
  switch (code) {
    case KEY_HOME:
    case KEY_UP:
    case KEY_PAGE_UP:
    case KEY_LEFT:
    case KEY_RIGHT:
    case KEY_END:
    case KEY_DOWN:
    case KEY_PAGE_DOWN:
    case KEY_INSERT:
    case KEY_DELETE:
    case KEY_F11:
    case KEY_F12:
    case KEY_UNKNOWN_SEQUENCE:
      return true;
  }
  return code >= KEY_F1 && code <= KEY_F10;
}

// A mouse report: a click or a turn of the wheel at a place on the screen
// (the decoder knows no double click: that takes the clock).
bool isDecodedMouseCode(int code) {
  if (!isMouseCode(code)) return false;
  const MouseEvent event = mouseEventOf(code);
  return (event.action == MouseAction::click || event.action == MouseAction::wheelUp ||
          event.action == MouseAction::wheelDown) &&
         event.column >= 1 && event.row >= 1 && mouseCode(event) == code;
}

// A code read alone: the control keys (Ctrl-A to Ctrl-Y with Backspace, Tab
// and Enter among them, Esc, and the four control codes above it that
// Ctrl-\ Ctrl-] Ctrl-^ Ctrl-_ send), printable ASCII, CP437's upper half, and
// Ctrl-Z's request to stop. Never 0 alone, never DEL, never 26 (Ctrl-Z is
// pasted text only).
bool isTableCode(int code) {
  return (code >= 1 && code <= 0x7E && code != CTRL_Z) || (code >= 0x80 && code <= 0xFF) ||
         code == SUSPEND_REQUEST || code == CHARACTER_NOT_IN_CODE_PAGE || isDecodedMouseCode(code);
}

// A paste from PASTE_BEGIN at `at` to its PASTE_END, which it must have, with
// only characters between; gives the index of the end.
std::size_t skipPaste(const std::vector<int>& codes, std::size_t at, const char* when) {
  for (++at; at < codes.size() && codes[at] != PASTE_END; ++at) {
    if ((codes[at] < 1 || codes[at] > 0xFF) && codes[at] != CHARACTER_NOT_IN_CODE_PAGE)
      fuzzFailure("%s: code %d inside a paste", when, codes[at]);
  }
  if (at == codes.size()) fuzzFailure("%s: a paste without its end", when);
  return at;
}

// The codes split into keys (a whole paste counts as one); fails on anything
// the table does not give.
std::size_t countKeys(const std::vector<int>& codes, const char* when) {
  std::size_t keys = 0;
  for (std::size_t i = 0; i < codes.size(); ++i, ++keys) {
    if (codes[i] == PASTE_BEGIN) {
      i = skipPaste(codes, i, when);
    } else if (codes[i] == 0) {
      if (i + 1 == codes.size()) fuzzFailure("%s: an extended key without its scan code", when);
      if (!isTableScanCode(codes[++i]))
        fuzzFailure("%s: scan code %d is in no row of the key table", when, codes[i]);
    } else if (!isTableCode(codes[i])) {
      fuzzFailure("%s: code %d is in no row of the key table", when, codes[i]);
    }
  }
  return keys;
}

// Decodes with a timeout only at the end, checking what the table fixes for
// a byte that comes while nothing waits.
std::vector<int> decodeChecked(std::span<const uint8_t> bytes) {
  KeyDecoder decoder;
  std::vector<int> codes;
  for (uint8_t byte : bytes) {
    const bool idle = !decoder.waiting();
    const std::size_t before = codes.size();
    decoder.feed(byte, codes);
    if (!idle) continue;
    const std::vector<int> added(codes.begin() + static_cast<long>(before), codes.end());
    if (byte == ESC) {
      if (!added.empty() || !decoder.waiting()) fuzzFailure("ESC did not wait for what follows");
    } else if (byte == DEL || byte == KEY_BACKSPACE) {
      if (added != std::vector<int>{KEY_BACKSPACE}) fuzzFailure("Backspace 0x%02X is not 8", byte);
    } else if (byte == 0) {
      if (!added.empty() || decoder.waiting()) fuzzFailure("NUL was not an ignored key");
    } else if (byte == CTRL_Z) {
      if (added != std::vector<int>{SUSPEND_REQUEST} || decoder.waiting())
        fuzzFailure("Ctrl-Z alone did not ask for a stop");
    } else if (byte < 0x80) {
      if (added != std::vector<int>{byte} || decoder.waiting())
        fuzzFailure("byte 0x%02X alone did not read as itself", byte);
    } else if (added.size() > 1) {
      fuzzFailure("the lead byte 0x%02X gave %zu codes", byte, added.size());
    }
  }
  decoder.timeout(codes);
  if (decoder.waiting()) fuzzFailure("still waiting after the timeout");
  // Nothing is left pending: the next byte is a key of its own.
  std::vector<int> after;
  decoder.feed('x', after);
  if (after != std::vector<int>{'x'}) fuzzFailure("the byte after a timeout was not read alone");
  return codes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const std::vector<int> codes = decodeChecked(bytes);
  // Every key comes from at least one byte of its own.
  if (countKeys(codes, "whole stream") > size)
    fuzzFailure("%zu bytes gave more keys than bytes", size);
  if (decodeKeyBytes(bytes) != codes)
    fuzzFailure("decodeKeyBytes differs from feeding byte by byte");

  // A pause ends whatever waits: the stream cut by one decodes as its two
  // halves decoded apart.
  if (size > 1) {
    const std::size_t cut = data[0] % size;
    KeyDecoder decoder;
    std::vector<int> joined;
    for (std::size_t i = 0; i < size; ++i) {
      if (i == cut) decoder.timeout(joined);
      decoder.feed(data[i], joined);
    }
    decoder.timeout(joined);
    std::vector<int> apart = decodeKeyBytes(bytes.subspan(0, cut));
    const std::vector<int> second = decodeKeyBytes(bytes.subspan(cut));
    apart.insert(apart.end(), second.begin(), second.end());
    if (joined != apart) fuzzFailure("a timeout at byte %zu did not end what was pending", cut);
    countKeys(joined, "stream with a pause");
  }
  return 0;
}
