// Writing to the terminal: the write-all loop, waiting on poll while the terminal takes nothing.
#include "platform/terminal/detail/terminal_output.h"

#include <poll.h>

#include <algorithm>
#include <utility>

#include "platform/system/descriptor_write.h"
#include "platform/system/monotonic_clock.h"
#include "platform/system/signals.h"

namespace {

// How long the ending waits, in all, for a terminal that takes nothing.
constexpr long long ENDING_WRITE_MS = 500;

long long endingWriteDeadline = 0;
// The closing of a sequence cut short, not yet taken by the terminal: it
// goes before anything else written to it. Made on first use and never
// ended: the terminal is written to from static initializers (tests' scenes)
// and from the ending, after other statics have gone.
std::string& owedClosing() {
  static std::string& closing = *new std::string;
  return closing;
}

// While the terminal takes nothing: sleeps until it does, a signal comes or
// `waitMs` pass (negative: no limit). A pending termination is acted on;
// within the ending itself, false once the terminal has had ENDING_WRITE_MS.
bool waitForTerminal(int descriptor, int waitMs) {
  runPendingTermination();
  if (terminationEnding()) {
    const long long now = monotonicMilliseconds();
    if (endingWriteDeadline == 0) endingWriteDeadline = now + ENDING_WRITE_MS;
    if (now >= endingWriteDeadline) return false;
    const int left = static_cast<int>(endingWriteDeadline - now);
    waitMs = waitMs < 0 ? left : std::min(waitMs, left);
  }
  waitOnDescriptorOrSignal(descriptor, POLLOUT, waitMs);
  return true;
}

// Writes the bytes; whenever the write waits, the terminal is owed
// closing(written), so that an ending run by the wait sends it first. Gives
// up once the terminal has taken nothing for `stallMs` (negative: never),
// owing it then too. True when every byte went out.
bool writeOwing(int descriptor, const char* bytes, std::size_t count, long long stallMs,
                const SequenceClosing& closing) {
  std::size_t lastWritten = 0;
  long long lastTakenMs = monotonicMilliseconds();
  WriteWays ways;
  ways.waitForRoom = [&](std::size_t written) {
    const long long now = monotonicMilliseconds();
    if (written != lastWritten) {
      lastWritten = written;
      lastTakenMs = now;
    }
    if (closing) owedClosing() = closing(written);
    int waitMs = -1;
    if (stallMs >= 0) {
      const long long left = lastTakenMs + stallMs - now;
      if (left <= 0) return false;
      waitMs = static_cast<int>(left);
    }
    if (!waitForTerminal(descriptor, waitMs)) return false;
    owedClosing().clear();  // the write goes on: nothing is cut yet
    return true;
  };
  const bool whole = writeAllBytes(descriptor, bytes, count, ways) == count;
  if (whole) owedClosing().clear();
  return whole;
}

// Sends what the terminal is owed; true when it has all of it.
bool payClosing(int descriptor, long long stallMs) {
  if (owedClosing().empty()) return true;
  const std::string closing = std::exchange(owedClosing(), std::string());
  return writeOwing(descriptor, closing.data(), closing.size(), stallMs,
                    [&closing](std::size_t written) { return closing.substr(written); });
}

}  // namespace

void writeToTerminal(int descriptor, const char* bytes, std::size_t count) {
  payClosing(descriptor, -1);
  writeOwing(descriptor, bytes, count, -1, nullptr);
}

bool writeSequenceToTerminal(int descriptor, const char* bytes, std::size_t count,
                             long long stallMs, const SequenceClosing& closing) {
  // A terminal that still takes nothing gets none of the new sequence.
  if (!payClosing(descriptor, stallMs)) return false;
  return writeOwing(descriptor, bytes, count, stallMs, closing);
}
