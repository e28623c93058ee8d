// The write loop: partial writes continued, signals acted on, a full descriptor waited on by the caller's rule.
#include "platform/system/descriptor_write.h"

#include <unistd.h>

#include <cerrno>

#include "platform/system/signals.h"

namespace {

// False when the write must end here, after the failure in errno.
bool writeGoesOn(std::size_t written, const WriteWays& ways) {
  if (errno == EINTR) {
    // A descriptor that stopped reading holds the write: a termination ends it.
    runPendingTermination();
    return true;
  }
  return errno == EAGAIN && ways.waitForRoom && ways.waitForRoom(written);
}

}  // namespace

std::size_t writeAllBytes(int descriptor, const char* bytes, std::size_t count,
                          const WriteWays& ways) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t written =
        ways.failsNow && ways.failsNow() ? -1 : write(descriptor, bytes + done, count - done);
    if (written > 0) {
      done += static_cast<std::size_t>(written);
    } else if (written == 0 || !writeGoesOn(done, ways)) {
      break;
    }
  }
  return done;
}
