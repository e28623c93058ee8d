// Pauses that really wait, and wake at once for a termination signal.
#pragma once

#include "platform/console/pause_clock.h"

class Display;

// Waits `milliseconds`; a resize meanwhile is shown on `display` (may be
// null) at once. Returns early, false, when a termination is pending.
bool waitMilliseconds(int milliseconds, Display* display);

class TerminalPauseClock : public PauseClock {
 public:
  explicit TerminalPauseClock(Display* display) : display_(display) {}
  void pause(int milliseconds) override { waitMilliseconds(milliseconds, display_); }

 private:
  Display* display_;
};
