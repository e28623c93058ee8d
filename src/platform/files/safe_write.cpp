// Writing a file without ever losing the old one: a hidden new file, synced, renamed over it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/files/dos_file_stream.h"
#include "platform/files/dos_files.h"
#include "platform/files/file_faults.h"

namespace {

// Creates the hidden new file beside `target`, exclusively, never through a link.
int createNewFile(const PlacedName& target, const std::string& shownPath, std::string& newName) {
  const std::string directory = placedDirectoryPart(target.name);
  const std::string base = target.name.substr(directory.size());
  for (unsigned attempt = 0; attempt < 1000; ++attempt) {
    newName = directory + "." + base + "." + std::to_string(getpid()) + "." +
              std::to_string(attempt) + ".new";
    if (fileFaultDue(FileOperation::open, shownPath)) return -1;
    int fd = openat(target.directory, newName.c_str(),
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

bool syncDirectoryOf(const PlacedName& target) {
  const std::string directory = placedDirectoryPart(target.name);
  int fd = openat(target.directory, directory.empty() ? "." : directory.c_str(),
                  O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool synced = fsync(fd) == 0;
  close(fd);
  return synced;
}

void discard(DosFile* file) {
  if (file->fd >= 0) close(file->fd);
  file->fd = -1;
  unlinkat(file->target.directory, file->temporaryPath.c_str(), 0);
}

// What the new file replaces: the file the name stands for, and how it stood.
struct Replacement {
  PlacedName target{-1, ""};
  bool exists = false;
  struct stat old {};
};

bool refuse(int error) {
  noteOpenFailure(error);
  return false;
}

// Only a regular file the user may write is replaced; a link that is not
// to be followed is replaced itself, as if nothing stood there.
bool planReplacement(const std::string& path, LinkRule links, Replacement& plan) {
  if (!resolveLinks(path, links, plan.target)) return refuse(errno);
  const char* name = plan.target.name.c_str();
  if (fstatat(plan.target.directory, name, &plan.old, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT || refuse(errno);
  if (S_ISLNK(plan.old.st_mode) && links == LinkRule::never) return true;
  if (!S_ISREG(plan.old.st_mode))
    return refuse(S_ISDIR(plan.old.st_mode) ? EISDIR : S_ISLNK(plan.old.st_mode) ? ELOOP : EINVAL);
  if (faccessat(plan.target.directory, name, W_OK, AT_EACCESS) != 0) return refuse(errno);
  plan.exists = true;
  return true;
}

// The old file's owner where the process may set it, and its permission
// bits always (after the owner, which may clear set-id bits).
bool keepAccess(int fd, const Replacement& plan) {
  if (!plan.exists) return true;
  const struct stat& old = plan.old;
  if ((old.st_uid != geteuid() || old.st_gid != getegid()) &&
      fchown(fd, old.st_uid, old.st_gid) != 0) {
    // Not permitted: the new file keeps this process's owner.
  }
  return fchmod(fd, old.st_mode & 07777) == 0;
}

// A copy gives no one more than its original: at most the original's bits
// (the owner's alone when nothing is known of it), and its owner and group.
// A group that cannot be set gets no bits. The owner may always write the
// copy, which is replaced again at the next copy.
bool limitAccess(int fd, const Replacement& plan, const FileIdentity& original) {
  struct stat created;
  if (fstat(fd, &created) != 0) return false;
  mode_t bits = (plan.exists ? plan.old.st_mode : created.st_mode) & 0777;
  bits &= original.exists ? (original.mode | S_IWUSR) : 0600;
  if (original.exists && (created.st_uid != original.owner || created.st_gid != original.group)) {
    bool grouped = fchown(fd, original.owner, original.group) == 0 ||
                   fchown(fd, static_cast<uid_t>(-1), original.group) == 0;
    if (!grouped && created.st_gid != original.group) bits &= ~static_cast<mode_t>(S_IRWXG);
  }
  return fchmod(fd, bits) == 0;
}

}  // namespace

DosFile* openSafeWrite(const std::string& path, LinkRule links, const FileIdentity* ceiling) {
  Replacement plan;
  if (!planReplacement(path, links, plan)) return nullptr;
  // The stream goes by the name the caller gave, or the link's target.
  const std::string shownPath = plan.target.directory == AT_FDCWD
                                    ? plan.target.name
                                    : splitPath(path).directory + plan.target.name;
  std::string newName;
  int fd = createNewFile(plan.target, shownPath, newName);
  if (fd < 0) {
    noteOpenFailure(errno);
    return nullptr;
  }
  if (!(ceiling != nullptr ? limitAccess(fd, plan, *ceiling) : keepAccess(fd, plan))) {
    int error = errno;
    close(fd);
    unlinkat(plan.target.directory, newName.c_str(), 0);
    noteOpenFailure(error);
    return nullptr;
  }
  noteOpenSuccess();
  DosFile* file = newStream(StreamKind::safeWrite, fd, shownPath);
  file->target = plan.target;
  file->temporaryPath = newName;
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
  if (written) runBeforeReplace(file->path);
  if (written && file->mayReplace && !file->mayReplace()) {
    discard(file);
    return REPLACE_DECLINED;
  }
  if (written && (fileFaultDue(FileOperation::rename, file->path) ||
                  renameat(file->target.directory, file->temporaryPath.c_str(),
                           file->target.directory, file->target.name.c_str()) != 0))
    written = false;
  if (!written) {
    discard(file);
    return -1;
  }
  // The new content is in place now; a directory that cannot be synced
  // (some file systems refuse) cannot bring the old file back, so it is not
  // reported as a failed write.
  syncDirectoryOf(file->target);
  return 0;
}

void abandonSafeWrite(DosFile* file) { discard(file); }
