// The open streams: opening, closing, abandoning and closing all, by the kind of each.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/files/dos_file_stream.h"
#include "platform/files/file_faults.h"
#include "platform/files/picture_start.h"

namespace {

bool isOpenStream(DosFile* file) {
  auto& streams = dosFiles.openStreams;
  return file != nullptr && std::find(streams.begin(), streams.end(), file) != streams.end();
}

// Opens `name` in `directory` without blocking, so a FIFO or a device named
// like a file never hangs the program; anything but a regular file is
// refused. A regular file's reads do not wait for others, so the
// descriptor stays as it was opened (a refill that meets EAGAIN all the
// same makes it blocking).
DosFile* openReadStream(int directory, const std::string& name, const std::string& path,
                        StreamKind kind, int linkFlags) {
  int fd =
      openat(directory, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | linkFlags);
  if (fd < 0) {
    noteOpenFailure(errno);
    return nullptr;
  }
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    noteOpenFailure(S_ISDIR(status.st_mode) ? EISDIR : EINVAL);
    close(fd);
    return nullptr;
  }
  noteOpenSuccess();
  return newStream(kind, fd, path);
}

// Every link may be followed: the kernel does that at the open. Otherwise
// the file the links lead to is opened without following a link that has
// taken its place meanwhile. A file in the held picture folder is opened
// in it, whatever its name stands for by now.
DosFile* openForReading(const std::string& path, StreamKind kind, LinkRule links) {
  PlacedName target{AT_FDCWD, path};
  const LinkRule walked = links == LinkRule::follow ? LinkRule::never : links;
  if (fileFaultDue(FileOperation::open, path) || !resolveLinks(path, walked, target)) {
    noteOpenFailure(errno);
    return nullptr;
  }
  return openReadStream(target.directory, target.name, path, kind,
                        links == LinkRule::follow ? 0 : O_NOFOLLOW);
}

}  // namespace

DosFile* openFile(const std::string& path, const char* mode, LinkRule links) {
  if (mode == nullptr) mode = "";
  if (std::strcmp(mode, "rt") == 0) return openForReading(path, StreamKind::textRead, links);
  if (std::strcmp(mode, "rb") == 0) return openForReading(path, StreamKind::binaryRead, links);
  if (std::strcmp(mode, "wt") == 0) return openSafeWrite(path, links, nullptr);
  noteOpenFailure(EINVAL);
  return nullptr;
}

DosFile* openFoundFile(const std::string& name, const std::string& path) {
  const int directory = findDirectoryDescriptor();
  if (directory >= 0) return openFileAt(directory, name, path);
  pictureOpenPause(name);
  return openFile(path, "rb");
}

DosFile* openFileAt(int directory, const std::string& name, const std::string& path) {
  pictureOpenPause(name);
  if (fileFaultDue(FileOperation::open, path)) {
    noteOpenFailure(errno);
    return nullptr;
  }
  return openReadStream(directory, name, path, StreamKind::binaryRead, 0);
}

DosFile* openHeldBytes(const std::string& path, const char* bytes, std::size_t count, bool whole,
                       int rest) {
  DosFile* file = newStream(StreamKind::binaryRead, rest, path);
  file->held = rest < 0;
  file->heldWhole = whole;
  file->buffer.assign(bytes, bytes + count);
  countPictureBytes(count);
  return file;
}

bool heldBytesRanOut(const DosFile* file) { return file != nullptr && file->ranPastHeld; }

DosFile* openCopyFile(const std::string& path, const FileIdentity& original) {
  return openSafeWrite(path, LinkRule::never, &original);
}

int closeFile(DosFile* file, FileIdentity* written) {
  if (!isOpenStream(file)) return -1;
  int result = 0;
  switch (file->kind) {
    case StreamKind::textRead:
    case StreamKind::binaryRead:
    case StreamKind::temporaryRead:
      if (file->fd >= 0) close(file->fd);
      break;
    case StreamKind::safeWrite:
      result = commitSafeWrite(file);
      if (result == 0 && written != nullptr) *written = file->committed;
      break;
    case StreamKind::temporaryWrite:
      if (!flushStream(file)) result = -1;
      if (close(file->fd) != 0) result = -1;
      break;
    case StreamKind::printer:
      result = file->closeDevice(file);
      break;
  }
  releaseStream(file);
  return result;
}

void checkBeforeReplacing(DosFile* file, std::function<bool()> check) {
  if (isOpenStream(file) && file->kind == StreamKind::safeWrite)
    file->mayReplace = std::move(check);
}

void abandonFile(DosFile* file) {
  if (!isOpenStream(file)) return;
  switch (file->kind) {
    case StreamKind::safeWrite:
      abandonSafeWrite(file);
      break;
    case StreamKind::temporaryWrite:
    case StreamKind::temporaryRead:
      close(file->fd);
      unlink(file->path.c_str());
      break;
    case StreamKind::printer:
      file->closeDevice(file);
      break;
    default:
      if (file->fd >= 0) close(file->fd);
  }
  releaseStream(file);
}

// Used after failures: a file being written is abandoned rather than
// committed, so a half-written catalogue never replaces a whole one.
void closeAllFiles() {
  while (!dosFiles.openStreams.empty()) abandonFile(dosFiles.openStreams.back());
}

void resetDosFiles() {
  closeAllFiles();
  endFind();
  dosFiles = DosFileState{};
}
