// Modification times from stat, to the nanosecond.
#include "platform/files/file_age.h"

#include <sys/stat.h>

bool fileIsNewer(const std::string& path, const std::string& other) {
  struct stat mine, theirs;
  if (stat(path.c_str(), &mine) != 0) return false;
  if (stat(other.c_str(), &theirs) != 0) return true;
  if (mine.st_mtim.tv_sec != theirs.st_mtim.tv_sec)
    return mine.st_mtim.tv_sec > theirs.st_mtim.tv_sec;
  return mine.st_mtim.tv_nsec > theirs.st_mtim.tv_nsec;
}
