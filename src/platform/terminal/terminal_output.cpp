// Writing to the terminal: the write-all loop, waiting on poll while the terminal takes nothing.
#include "platform/terminal/detail/terminal_output.h"

#include <poll.h>

#include <cstring>

#include "platform/system/descriptor_write.h"
#include "platform/system/monotonic_clock.h"
#include "platform/system/signals.h"

namespace {

// How long the ending waits, in all, for a terminal that takes nothing.
constexpr long long ENDING_WRITE_MS = 500;

long long endingWriteDeadline = 0;
const char* openSequenceEnd = nullptr;

// While the terminal takes nothing: sleeps until it does or a signal comes.
// A pending termination is acted on; within the ending itself, false once
// the terminal has had ENDING_WRITE_MS.
bool waitForTerminal(int descriptor) {
  runPendingTermination();
  int waitMs = -1;
  if (terminationEnding()) {
    const long long now = monotonicMilliseconds();
    if (endingWriteDeadline == 0) endingWriteDeadline = now + ENDING_WRITE_MS;
    if (now >= endingWriteDeadline) return false;
    waitMs = static_cast<int>(endingWriteDeadline - now);
  }
  waitOnDescriptorOrSignal(descriptor, POLLOUT, waitMs);
  return true;
}

}  // namespace

void setOpenSequenceEnd(const char* end) { openSequenceEnd = end; }

void writeToTerminal(int descriptor, const char* bytes, std::size_t count) {
  WriteWays ways;
  ways.waitForRoom = [descriptor](std::size_t) { return waitForTerminal(descriptor); };
  if (terminationEnding() && openSequenceEnd != nullptr) {
    const char* end = openSequenceEnd;
    openSequenceEnd = nullptr;
    writeAllBytes(descriptor, end, std::strlen(end), ways);
  }
  writeAllBytes(descriptor, bytes, count, ways);
}
