// The monotonic clock in milliseconds.
#include "platform/system/monotonic_clock.h"

#include <time.h>

long long monotonicMilliseconds() {
  struct timespec now {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Division drops the part below a millisecond: 2 s and 1999999 ns give 2001.
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}
