// File identities from stat: device, inode, size and modification time to the nanosecond.
#include "platform/files/file_identity.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/files/detail/link_resolution.h"

namespace {

// Turns a stat result, taken from an open descriptor or from a name, into a FileIdentity, and
// compares two of them. A failed look gives the default identity, whose exists is false, without
// telling why.
FileIdentity identityOf(const struct stat& status) {
  FileIdentity identity;
  identity.exists = true;
  identity.device = status.st_dev;
  identity.inode = status.st_ino;
  identity.size = static_cast<unsigned long long>(status.st_size);
  identity.modifiedSeconds = status.st_mtim.tv_sec;
  identity.modifiedNanoseconds = status.st_mtim.tv_nsec;
  identity.mode = status.st_mode & 0777;
  identity.owner = status.st_uid;
  identity.group = status.st_gid;
  return identity;
}

}  // namespace

bool sameFileState(const FileIdentity& first, const FileIdentity& second) {
  if (!first.exists || !second.exists) return first.exists == second.exists;
  // Mode, owner and group are left out: a chmod alone leaves the state the same.
  return first.device == second.device && first.inode == second.inode &&
         first.size == second.size && first.modifiedSeconds == second.modifiedSeconds &&
         first.modifiedNanoseconds == second.modifiedNanoseconds;
}

FileIdentity descriptorIdentity(int descriptor) {
  struct stat status;
  if (descriptor < 0 || fstat(descriptor, &status) != 0) return {};
  return identityOf(status);
}

FileIdentity pathIdentity(const std::string& path, LinkRule links) {
  PlacedName target{AT_FDCWD, path};
  struct stat status;
  // Under follow, the links are left to fstatat, whose flag 0 follows them. Under the other rules
  // fstatat looks at the resolved name itself, and a link found there counts as no file.
  if (!resolveLinks(path, links == LinkRule::follow ? LinkRule::never : links, target) ||
      fstatat(target.directory, target.name.c_str(), &status,
              links == LinkRule::follow ? 0 : AT_SYMLINK_NOFOLLOW) != 0 ||
      S_ISLNK(status.st_mode))
    return {};
  return identityOf(status);
}
