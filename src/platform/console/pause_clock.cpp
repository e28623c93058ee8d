// The pause clock seam, instant by default, and the pause that brings the screen up to date first.
#include "platform/console/pause_clock.h"

#include "platform/console/console_state.h"
#include "platform/console/display.h"
#include "platform/system/signals.h"

namespace {

class InstantClock : public PauseClock {
 public:
  void pause(int) override {}
};

InstantClock instantClock;
PauseClock* currentClock = &instantClock;

}  // namespace

void setPauseClock(PauseClock* clock) { currentClock = clock != nullptr ? clock : &instantClock; }

void pauseMs(int milliseconds) {
  display().flush(console);
  runPendingTermination();
  currentClock->pause(milliseconds);
  runPendingTermination();
}
