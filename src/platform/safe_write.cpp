// Writing a file without ever losing the old one: a hidden new file, synced, renamed over it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

#include "platform/dos_file_stream.h"
#include "platform/file_faults.h"

namespace {

std::string directoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file a name stands for: a symbolic link is followed to its last target
// (which need not exist yet), so the link itself is kept. False on a loop.
bool resolveLinks(const std::string& path, std::string& target) {
  target = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat status;
    if (lstat(target.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return true;
    std::vector<char> link(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : PATH_MAX) + 1);
    ssize_t length = readlink(target.c_str(), link.data(), link.size());
    if (length < 0 || static_cast<std::size_t>(length) >= link.size()) return false;
    std::string next(link.data(), static_cast<std::size_t>(length));
    target = next[0] == '/' ? next : directoryOf(target) + next;
  }
  errno = ELOOP;
  return false;
}

// Creates the hidden new file beside `target`, exclusively, never through a link.
int createNewFile(const std::string& target, std::string& newPath) {
  std::string directory = directoryOf(target);
  std::string base = target.substr(directory.size());
  for (unsigned attempt = 0; attempt < 1000; ++attempt) {
    newPath = directory + "." + base + "." + std::to_string(getpid()) + "." +
              std::to_string(attempt) + ".new";
    if (fileFaultDue(FileOperation::open, target)) return -1;
    int fd = open(newPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

bool syncDirectoryOf(const std::string& path) {
  std::string directory = directoryOf(path);
  int fd = open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool synced = fsync(fd) == 0;
  close(fd);
  return synced;
}

void discard(DosFile* file) {
  if (file->fd >= 0) close(file->fd);
  file->fd = -1;
  unlink(file->temporaryPath.c_str());
}

}  // namespace

DosFile* openSafeWrite(const std::string& path) {
  std::string target;
  if (!resolveLinks(path, target)) {
    noteOpenFailure(errno);
    return nullptr;
  }
  struct stat old;
  bool exists = stat(target.c_str(), &old) == 0;
  if (exists) {
    // Only a regular file the user may write is replaced.
    if (S_ISDIR(old.st_mode) || !S_ISREG(old.st_mode)) {
      noteOpenFailure(S_ISDIR(old.st_mode) ? EISDIR : EINVAL);
      return nullptr;
    }
    if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
      noteOpenFailure(errno);
      return nullptr;
    }
  } else if (errno != ENOENT) {
    noteOpenFailure(errno);
    return nullptr;
  }
  std::string newPath;
  int fd = createNewFile(target, newPath);
  if (fd < 0) {
    noteOpenFailure(errno);
    return nullptr;
  }
  if (exists) {
    // The owner where the process may set it; the permission bits always
    // (after the owner, which may clear set-id bits).
    if ((old.st_uid != geteuid() || old.st_gid != getegid()) && fchown(fd, old.st_uid, old.st_gid) != 0) {
      // Not permitted: the new file keeps this process's owner.
    }
    if (fchmod(fd, old.st_mode & 07777) != 0) {
      int error = errno;
      close(fd);
      unlink(newPath.c_str());
      noteOpenFailure(error);
      return nullptr;
    }
  }
  noteOpenSuccess();
  DosFile* file = newStream(StreamKind::safeWrite, fd, target);
  file->temporaryPath = newPath;
  return file;
}

int commitSafeWrite(DosFile* file) {
  bool written = flushStream(file);
  if (written && (fileFaultDue(FileOperation::sync, file->path) || fsync(file->fd) != 0))
    written = false;
  // Nothing changes the file after the sync, and the rename keeps its inode,
  // size and modification time: this is what will stand under the name.
  if (written) file->committed = streamIdentity(file);
  int fd = file->fd;
  file->fd = -1;
  if (close(fd) != 0) written = false;
  if (written && (fileFaultDue(FileOperation::rename, file->path) ||
                  rename(file->temporaryPath.c_str(), file->path.c_str()) != 0))
    written = false;
  if (!written) {
    discard(file);
    return -1;
  }
  // The new content is in place now; a directory that cannot be synced
  // (some file systems refuse) cannot bring the old file back, so it is not
  // reported as a failed write.
  syncDirectoryOf(file->path);
  return 0;
}

void abandonSafeWrite(DosFile* file) { discard(file); }
