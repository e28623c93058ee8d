// Modification times from stat, to the nanosecond.
#include "platform/files/file_age.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/picture_folder.h"

namespace {

bool statusOf(const std::string& path, int flags, struct stat& status) {
  const PlacedName placed = placeOf(path);
  return placed.error == 0 && fstatat(placed.directory, placed.name.c_str(), &status, flags) == 0;
}

}  // namespace

bool ownFileIsNewer(const std::string& path, const std::string& other) {
  struct stat mine, theirs;
  // A link or a file another user put under the name is none of this user's.
  if (!statusOf(path, AT_SYMLINK_NOFOLLOW, mine) || !S_ISREG(mine.st_mode) ||
      mine.st_uid != geteuid())
    return false;
  if (!statusOf(other, 0, theirs)) return true;
  if (mine.st_mtim.tv_sec != theirs.st_mtim.tv_sec)
    return mine.st_mtim.tv_sec > theirs.st_mtim.tv_sec;
  return mine.st_mtim.tv_nsec > theirs.st_mtim.tv_nsec;
}
