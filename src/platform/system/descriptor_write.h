// Writing every byte to a file descriptor: the one loop the terminal, the standard streams and the file streams share.
#pragma once

#include <cstddef>
#include <functional>

// What a write of all bytes cannot decide for itself. Both may be left
// empty, as for a descriptor that blocks and has no faults to inject.
struct WriteWays {
  // Asked before each write: true, with errno set, when that write must
  // fail now (the file seam). Empty: never.
  std::function<bool()> failsNow;
  // The descriptor takes nothing now (EAGAIN: it does not block). Waits for
  // room and returns true to write on, false to give up; `written` is what
  // has gone out so far. Empty: give up at once.
  std::function<bool(std::size_t written)> waitForRoom;
};

// Writes the bytes to `descriptor`, in as many writes as it takes. A write
// cut short by a signal (EINTR) is made again once a pending termination has
// been acted on; a full descriptor is left to `ways.waitForRoom`; any other
// failure, or a write that takes nothing and reports nothing, ends it.
// Returns the bytes written: fewer than `count` when it ended early, errno
// then telling why.
std::size_t writeAllBytes(int descriptor, const char* bytes, std::size_t count,
                          const WriteWays& ways = {});
