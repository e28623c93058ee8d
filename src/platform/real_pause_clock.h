// Pauses that really wait, and wake at once for a termination signal.
#pragma once

#include "platform/pause_clock.h"

class TerminalDisplay;

long long monotonicMilliseconds();

// Waits `milliseconds`; a resize meanwhile redraws `display` (may be null).
// Returns early, false, when a termination is pending.
bool waitMilliseconds(int milliseconds, TerminalDisplay* display);

class RealPauseClock : public PauseClock {
 public:
  explicit RealPauseClock(TerminalDisplay* display) : display_(display) {}
  void pause(int milliseconds) override { waitMilliseconds(milliseconds, display_); }

 private:
  TerminalDisplay* display_;
};
