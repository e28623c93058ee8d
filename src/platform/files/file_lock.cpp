// Taking a file's flock: opened without blocking or following a link, locked, and checked to be the file still at its name.
#include "platform/files/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/files/dos_file_stream.h"
#include "platform/system/monotonic_clock.h"
#include "platform/system/signals.h"

namespace {

constexpr int RETRY_MS = 10;

// A FIFO or a device planted at the name is never waited on nor locked.
int openRegularFile(const PlacedName& target) {
  const int fd = openat(target.directory, target.name.c_str(),
                        O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    return -1;
  }
  return fd;
}

// Whether the file `fd` holds is still the one `target` names.
bool stillNamed(int fd, const PlacedName& target) {
  struct stat held, named;
  return fstat(fd, &held) == 0 &&
         fstatat(target.directory, target.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace

FileLock::~FileLock() {
  if (fd_ >= 0) close(fd_);  // closing the last descriptor lets the lock go
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

FileLock FileLock::take(const std::string& path, LinkRule links, int patienceMs) {
  const long long deadline = monotonicMilliseconds() + patienceMs;
  for (;;) {
    PlacedName target{AT_FDCWD, path};
    if (!resolveLinks(path, links, target)) return {};
    const int fd = openRegularFile(target);
    if (fd < 0) return {};
    bool locked;
    while (!(locked = flock(fd, LOCK_EX | LOCK_NB) == 0) &&
           (errno == EWOULDBLOCK || errno == EINTR) && monotonicMilliseconds() < deadline) {
      runPendingTermination();
      waitOnDescriptorOrSignal(-1, 0, RETRY_MS);
    }
    if (locked && stillNamed(fd, target)) return FileLock(fd);
    close(fd);
    if (!locked || monotonicMilliseconds() >= deadline) return {};
  }
}
