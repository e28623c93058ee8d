// Waiting on the signal self-pipe, so a termination ends a pause at once.
#include "platform/real_pause_clock.h"

#include <poll.h>
#include <time.h>

#include "platform/console.h"
#include "platform/signals.h"
#include "platform/terminal_display.h"

long long monotonicMilliseconds() {
  struct timespec now {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

bool waitMilliseconds(int milliseconds, TerminalDisplay* display) {
  long long deadline = monotonicMilliseconds() + (milliseconds > 0 ? milliseconds : 0);
  for (;;) {
    if (pendingTermination() != 0) return false;
    long long left = deadline - monotonicMilliseconds();
    if (left <= 0) return true;
    struct pollfd wake {signalWakeDescriptor(), POLLIN, 0};
    int ready = poll(&wake, 1, static_cast<int>(left));  // a negative fd is skipped
    if (ready > 0) drainSignalWake();
    if (display != nullptr) display->flush(console);  // a resize is drawn at once
  }
}
