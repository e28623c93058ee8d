// Waiting on the signal self-pipe, so a termination ends a pause at once and a stop comes at once.
#include "platform/terminal/detail/terminal_pause_clock.h"

#include "platform/console/console_state.h"
#include "platform/console/display.h"
#include "platform/system/monotonic_clock.h"
#include "platform/system/signals.h"

bool waitMilliseconds(int milliseconds, Display* display) {
  long long deadline = monotonicMilliseconds() + (milliseconds > 0 ? milliseconds : 0);
  for (;;) {
    if (pendingTermination() != 0) return false;
    runPendingSuspend();
    long long left = deadline - monotonicMilliseconds();
    if (left <= 0) return true;
    waitOnDescriptorOrSignal(-1, 0, static_cast<int>(left));
    if (display != nullptr) display->flush(console);  // a resize is drawn at once
  }
}
