// Key reads from the terminal's descriptor, decoded into DOS codes.
#pragma once

#include <deque>
#include <vector>

#include "platform/console/keyboard.h"
#include "platform/terminal/key_decoder.h"

class TerminalDisplay;

class TerminalKeys : public KeySource {
 public:
  // `descriptor` is the terminal (any readable descriptor in tests); `display`
  // may be null. Both stay the caller's.
  TerminalKeys(int descriptor, TerminalDisplay* display)
      : descriptor_(descriptor), display_(display) {}

  // Waits on the terminal and the signal self-pipe together: a lone ESC is
  // ended after KEY_BYTE_WAIT_MS (a paste cut off after PASTE_BYTE_WAIT_MS),
  // a signal wakes it at once (a termination then runs), a resize redraws.
  // While the size notice shows, keys wait and bytes typed are dropped (a
  // paste keeps its markers, its text dropped). A Ctrl-Z typed is no key:
  // it asks for a stop (requestSuspend), and a stop asked for is run here
  // (runPendingSuspend) once no key or paste is half read; the wait goes on
  // afterwards, the keys typed after the Ctrl-Z kept. An end of file or an
  // error on the terminal is taken as SIGHUP; if the ending is already
  // running, Esc is returned.
  int nextKey() override;

 private:
  // False when the terminal is gone.
  bool readAvailable();

  int descriptor_;
  TerminalDisplay* display_;
  KeyDecoder decoder_;
  std::deque<int> codes_;
  long long lastByteMs_ = 0;
};
