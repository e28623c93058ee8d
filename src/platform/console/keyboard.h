// Key reads in DOS codes (0 then a scan code for an extended key) behind a seam.
#pragma once

// Text the terminal marks as pasted comes from a key source between these
// two codes: the codes between them are the pasted characters (CP437 bytes,
// control codes as they came), never keys.
constexpr int PASTE_BEGIN = 0x100, PASTE_END = 0x101;

// What a typed character gives that CP437 cannot hold (a dash, a check
// mark, any non-Latin letter, or a character CP437 shows only as a picture):
// no key, but a character the catalogue cannot take, so that typing can
// refuse it audibly. Inside a paste, the same.
constexpr int CHARACTER_NOT_IN_CODE_PAGE = 0x103;

// A mouse action comes from a key source as one code of its own, above
// every key and marker: what was done, and where, in the screen model's
// columns and rows (1-based).
enum class MouseAction { click = 1, doubleClick = 2, wheelUp = 3, wheelDown = 4 };
struct MouseEvent {
  MouseAction action;
  int column, row;
};
constexpr int MOUSE_CODE_BASE = 0x1000000;
constexpr int mouseCode(MouseEvent event) {
  return MOUSE_CODE_BASE | (static_cast<int>(event.action) << 16) | ((event.row & 0xFF) << 8) |
         (event.column & 0xFF);
}
constexpr bool isMouseCode(int code) { return (code & ~0xFFFFFF) == MOUSE_CODE_BASE; }
constexpr MouseEvent mouseEventOf(int code) {
  return {static_cast<MouseAction>((code >> 16) & 0xFF), code & 0xFF, (code >> 8) & 0xFF};
}

class KeySource {
 public:
  virtual ~KeySource() = default;
  // Waits for and returns the next code: 0 to 255, a paste's marker, or a
  // mouse code.
  virtual int nextKey() = 0;
  // Waits at most `waitMs` for a key to be there to read; true when one is
  // (or something the next read acts on: a lost terminal). Runs pending
  // terminations and stops as the key read does. The default: a key is
  // always there.
  virtual bool keyWithin(int waitMs) {
    (void)waitMs;
    return true;
  }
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
// The same, but a mouse action comes as its code too (isMouseCode), for
// the one reader that acts on the mouse: the browser's command level.
int readKeyOrMouse();
// The same, but a paste comes as it is: PASTE_BEGIN, its characters (read
// without a flush between them), PASTE_END. For line input, which types it.
int readInputCode();
// Flushes the display, then waits at most `waitMs` for a key (as
// KeySource::keyWithin); the key stays to be read.
bool keyWithin(int waitMs);
// What a dropped paste gets (the browser's error beep); null: nothing.
void setPasteRefusal(void (*refusal)());

// Scan codes of the extended keys.
constexpr int KEY_HOME = 71, KEY_UP = 72, KEY_PAGE_UP = 73, KEY_LEFT = 75, KEY_RIGHT = 77,
              KEY_END = 79, KEY_DOWN = 80, KEY_PAGE_DOWN = 81, KEY_INSERT = 82, KEY_DELETE = 83,
              KEY_F1 = 59, KEY_F10 = 68, KEY_F11 = 133, KEY_F12 = 134;
constexpr int KEY_ENTER = 13, KEY_ESC = 27, KEY_BACKSPACE = 8, KEY_TAB = 9;
