// The key source seam and the key reads above it: the screen brought up to date, terminations, pastes.
#include "platform/console/keyboard.h"

#include "platform/console/console_state.h"
#include "platform/console/display.h"
#include "platform/system/signals.h"

namespace {

class NoKeys : public KeySource {
 public:
  int nextKey() override { throw KeysExhausted{}; }
};

// Plain pointers to objects of static storage: set before any dynamic
// initialisation runs, so a key source installed that early stays.
NoKeys noKeys;
KeySource* currentKeys = &noKeys;
void (*pasteRefusal)() = nullptr;
bool insidePaste = false;  // a paste has begun and not yet ended

}  // namespace

void setKeySource(KeySource* source) {
  currentKeys = source != nullptr ? source : &noKeys;
  insidePaste = false;
}

int readInputCode() {
  // The pasted characters come at once: the screen is brought up to date
  // when the paste has been read, not at each of them.
  if (!insidePaste) display().flush(console);
  runPendingTermination();
  int code = currentKeys->nextKey();
  runPendingTermination();
  if (code == PASTE_BEGIN) insidePaste = true;
  if (code == PASTE_END) insidePaste = false;
  return code;
}

namespace {

// Keys, and mouse codes when `mouse`; a paste read whole and refused.
int readKeyCode(bool mouse) {
  for (;;) {
    const int code = readInputCode();
    if (code <= 0xFF || (mouse && isMouseCode(code))) return code;
    if (code != PASTE_BEGIN) continue;  // an end without its paste, a mouse action
    while (readInputCode() != PASTE_END) {
    }
    if (pasteRefusal != nullptr) pasteRefusal();
  }
}

}  // namespace

int readKey() { return readKeyCode(false); }

int readKeyOrMouse() { return readKeyCode(true); }

bool keyWithin(int waitMs) {
  display().flush(console);
  runPendingTermination();
  const bool key = currentKeys->keyWithin(waitMs);
  runPendingTermination();
  return key;
}

void setPasteRefusal(void (*refusal)()) { pasteRefusal = refusal; }
