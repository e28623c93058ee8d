// Key reads in DOS codes (0 then a scan code for an extended key) behind a seam.
#pragma once

// Text the terminal marks as pasted comes from a key source between these
// two codes: the codes between them are the pasted characters (CP437 bytes,
// control codes as they came), never keys.
constexpr int PASTE_BEGIN = 0x100, PASTE_END = 0x101;

class KeySource {
 public:
  virtual ~KeySource() = default;
  // Waits for and returns the next code: 0 to 255, or a paste's marker.
  virtual int nextKey() = 0;
};

// What a key read throws when no key source is installed (the default has no
// keys): a test that runs out of keys ends instead of waiting forever.
struct KeysExhausted {};

// Installs the key source (null: the default, which has no keys and throws).
void setKeySource(KeySource* source);

// Flushes the display, runs any pending termination, then reads one key's
// code (0 to 255). A paste is never read as keys: it is read to its end and
// dropped, the paste refusal runs once for it, and the next code is read.
int readKey();
// The same, but a paste comes as it is: PASTE_BEGIN, its characters (read
// without a flush between them), PASTE_END. For line input, which types it.
int readInputCode();
// What a dropped paste gets (the browser's error beep); null: nothing.
void setPasteRefusal(void (*refusal)());

// Scan codes of the extended keys.
constexpr int KEY_HOME = 71, KEY_UP = 72, KEY_PAGE_UP = 73, KEY_LEFT = 75, KEY_RIGHT = 77,
              KEY_END = 79, KEY_DOWN = 80, KEY_PAGE_DOWN = 81, KEY_INSERT = 82, KEY_DELETE = 83,
              KEY_F1 = 59, KEY_F10 = 68, KEY_F11 = 133, KEY_F12 = 134;
constexpr int KEY_ENTER = 13, KEY_ESC = 27, KEY_BACKSPACE = 8, KEY_TAB = 9;
