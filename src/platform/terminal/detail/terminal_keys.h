// Key reads from the terminal's descriptor, decoded into DOS codes.
#pragma once

#include <deque>
#include <vector>

#include "platform/console/keyboard.h"
#include "platform/terminal/key_decoder.h"

class TerminalDisplay;

// Two clicks on one cell within this long are a double click.
constexpr int DOUBLE_CLICK_MS = 400;

class TerminalKeys : public KeySource {
 public:
  // `descriptor` is the terminal (any readable descriptor in tests); `display`
  // may be null. Both stay the caller's.
  TerminalKeys(int descriptor, TerminalDisplay* display)
      : descriptor_(descriptor), display_(display) {}

  // Waits on the terminal and the signal self-pipe together: a lone ESC is
  // ended after KEY_BYTE_WAIT_MS (a paste cut off after PASTE_BYTE_WAIT_MS),
  // a signal wakes it at once (a termination then runs), a resize redraws.
  // While the size notice shows, keys wait and bytes typed are dropped, with
  // one bell for each read that brought any (a
  // paste keeps its markers, its text dropped). A Ctrl-Z typed is no key:
  // it asks for a stop (requestSuspend), and a stop asked for is run here
  // (runPendingSuspend) once no key or paste is half read; the wait goes on
  // afterwards, the keys typed after the Ctrl-Z kept. An end of file or an
  // error on the terminal is taken as SIGHUP; if the ending is already
  // running, Esc is returned. A mouse code comes in the model's rows (none
  // for a place outside the model as shown); a second click on the same
  // cell within DOUBLE_CLICK_MS of the first comes as a double click.
  int nextKey() override;
  // Waits as nextKey does, but at most `waitMs`, and reads nothing out but
  // a Ctrl-Z, which stops the job here as nextKey would.
  bool keyWithin(int waitMs) override;

 private:
  // False when the terminal is gone.
  bool readAvailable();
  // A mouse code from the terminal's rows to the model's, a second click
  // made a double click; false when it stands for no place of the model.
  bool placeMouse(int& code);

  int descriptor_;
  TerminalDisplay* display_;
  KeyDecoder decoder_;
  std::deque<int> codes_;
  long long lastByteMs_ = 0;
  int lastClick_ = 0;  // the code of the last click, 0 after a double click
  long long lastClickMs_ = 0;
};
