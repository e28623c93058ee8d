// The time that only goes forward, for waits, time-outs and the work ticks.
#pragma once

// Milliseconds on the monotonic clock, from an arbitrary start.
long long monotonicMilliseconds();
