// Reading a folder's stamp.
#include "platform/files/folder_stamp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include "platform/files/picture_folder.h"

namespace {

int64_t nanoseconds(const timespec& at) {
  return static_cast<int64_t>(at.tv_sec) * 1'000'000'000 + static_cast<int64_t>(at.tv_nsec);
}

// Far wider than any file system's time step, and short enough that a
// folder renamed in just before a search is listed again only for a moment.
constexpr int64_t SETTLING = 2'000'000'000;

}  // namespace

FolderStamp folderStampOf(const std::string& directory) {
  // A folder that cannot be looked at has no names to change unseen: when
  // it can be again, its stamp differs.
  FolderStamp stamp;
  stamp.settled = true;
  const PlacedName placed = placeOf(directory.empty() ? "./" : directory);
  struct stat status;
  if (placed.error != 0 || fstatat(placed.directory, placed.name.c_str(), &status, 0) != 0)
    return stamp;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  stamp.known = true;
  stamp.device = static_cast<uint64_t>(status.st_dev);
  stamp.inode = static_cast<uint64_t>(status.st_ino);
  stamp.modified = nanoseconds(status.st_mtim);
  stamp.changed = nanoseconds(status.st_ctim);
  stamp.settled = nanoseconds(now) - stamp.modified > SETTLING;
  return stamp;
}
