// Waiting for a child on its pidfd and the signal self-pipe together.
#include "platform/system/child_wait.h"

#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/system/monotonic_clock.h"
#include "platform/system/signals.h"

namespace {

// Without a pidfd (an old kernel) the wait looks at the child this often.
constexpr int CHILD_LOOK_MS = 10;

// True once the child has ended and has been reaped (or cannot be waited for).
bool reaped(pid_t pid, int& status) {
  pid_t done = waitpid(pid, &status, WNOHANG);
  if (done < 0 && errno == EINTR) return false;
  if (done < 0) status = -1;
  return done != 0;
}

// Sleeps until the child ends, a signal arrives or `waitMs` pass.
void sleepOn(int pidDescriptor, int waitMs) {
  if (pidDescriptor < 0 && (waitMs < 0 || waitMs > CHILD_LOOK_MS)) waitMs = CHILD_LOOK_MS;
  waitOnDescriptorOrSignal(pidDescriptor, POLLIN, waitMs);
}

}  // namespace

bool waitForChild(pid_t pid, int& status, int limitMs) {
  const long long deadline = monotonicMilliseconds() + limitMs;
  const int pidDescriptor = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  bool ended = false;
  for (;;) {
    if ((ended = reaped(pid, status))) break;
    if (pendingTermination() != 0) break;
    long long left = limitMs < 0 ? -1 : deadline - monotonicMilliseconds();
    if (limitMs >= 0 && left <= 0) break;
    sleepOn(pidDescriptor, static_cast<int>(left));
  }
  if (pidDescriptor >= 0) close(pidDescriptor);
  return ended;
}
