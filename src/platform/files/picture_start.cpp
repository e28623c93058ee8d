// The per-picture work of a build: look at the entry, open, read the first block, close.
#include "platform/files/picture_start.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/files/dos_file_stream.h"

namespace {

// Set by a test before a build's readers start, read by them.
std::atomic<void (*)(const std::string&)> openPause{nullptr};

bool makeBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && (flags & O_NONBLOCK) != 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// Reads until the block is full or the file ends, as buffered reads would;
// 0 or the errno of the read that failed. Once it holds the `size` bytes
// the open file has, the file has ended: a read more, which on a network
// mount may cost a round trip, would only say so. (A file that claims no
// size is read to its end: some file systems give none.)
int readBlock(int fd, off_t size, PictureStart& start) {
  start.held = 0;
  start.whole = false;
  while (start.held < PICTURE_START_BYTES) {
    if (start.held > 0 && static_cast<off_t>(start.held) >= size) {
      start.whole = true;
      return 0;
    }
    const ssize_t count =
        read(fd, start.bytes.get() + start.held, PICTURE_START_BYTES - start.held);
    if (count == 0) {
      start.whole = true;
      return 0;
    }
    if (count > 0) {
      start.held += static_cast<std::size_t>(count);
      continue;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN && makeBlocking(fd)) continue;
    return errno;
  }
  return 0;
}

}  // namespace

void readPictureStart(int directory, const std::string& name, bool lookFirst, bool mayKeepOpen,
                      PictureStart& start) {
  start.held = 0;
  start.whole = false;
  start.error = 0;
  start.rest = -1;
  if (lookFirst) start.listed = regularFileRecord(directory, name.c_str(), start.record);
  if (!start.listed) return;
  if (!start.bytes) start.bytes.reset(new char[PICTURE_START_BYTES]);
  pictureOpenPause(name);
  // The flags of every picture open: see openFileAt.
  const int fd = openat(directory, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    start.error = errno;
    return;
  }
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    start.error = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
  } else {
    start.error = readBlock(fd, status.st_size, start);
    if (start.error == 0 && !start.whole && mayKeepOpen) {
      start.rest = fd;
      return;
    }
  }
  close(fd);
}

void setPictureOpenPause(void (*pause)(const std::string& name)) { openPause = pause; }

void pictureOpenPause(const std::string& name) {
  if (auto pause = openPause.load()) pause(name);
}
