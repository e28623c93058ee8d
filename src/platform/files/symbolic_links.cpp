// Resolving the symbolic links of a name by the rule the caller gives.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

#include "platform/files/dos_file_stream.h"

namespace {

constexpr int MOST_LINKS = 40;  // as the kernel's own limit on a path's links

}  // namespace

std::string placedDirectoryPart(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

bool resolveLinks(const std::string& path, LinkRule links, PlacedName& target) {
  target = placeOf(path);
  if (target.error != 0) {
    errno = target.error;
    return false;
  }
  if (links == LinkRule::never) return true;
  for (int hops = 0; hops < MOST_LINKS; ++hops) {
    struct stat status;
    if (fstatat(target.directory, target.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISLNK(status.st_mode))
      return true;
    // Another user's link could lead anywhere this user may write or read.
    if (links == LinkRule::ownLinksOnly && status.st_uid != geteuid()) {
      errno = EACCES;
      return false;
    }
    std::vector<char> link(
        static_cast<std::size_t>(status.st_size > 0 ? status.st_size : PATH_MAX) + 1);
    ssize_t length = readlinkat(target.directory, target.name.c_str(), link.data(), link.size());
    if (length < 0 || static_cast<std::size_t>(length) >= link.size()) return false;
    std::string next(link.data(), static_cast<std::size_t>(length));
    // A relative link is read where the link lies: in the held folder, it
    // stays relative to the folder's descriptor.
    if (next[0] == '/')
      target = PlacedName{AT_FDCWD, next};
    else
      target.name = placedDirectoryPart(target.name) + next;
  }
  errno = ELOOP;
  return false;
}
