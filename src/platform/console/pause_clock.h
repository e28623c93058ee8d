// Pauses behind a seam, so tests record them instead of waiting.
#pragma once

class PauseClock {
 public:
  virtual ~PauseClock() = default;
  virtual void pause(int milliseconds) = 0;
};

// Null restores the default, which returns at once.
void setPauseClock(PauseClock* clock);
// Flushes the display, runs any pending termination, then pauses.
void pauseMs(int milliseconds);
