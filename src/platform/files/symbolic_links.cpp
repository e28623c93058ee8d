// Resolving the symbolic links of a name by the rule the caller gives.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

#include "platform/files/dos_file_stream.h"

namespace {

constexpr int MOST_LINKS = 40;  // as the kernel's own limit on a path's links

}  // namespace

bool resolveLinks(const std::string& path, LinkRule links, std::string& target) {
  target = path;
  if (links == LinkRule::never) return true;
  for (int hops = 0; hops < MOST_LINKS; ++hops) {
    struct stat status;
    if (lstat(target.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return true;
    // Another user's link could lead anywhere this user may write or read.
    if (links == LinkRule::ownLinksOnly && status.st_uid != geteuid()) {
      errno = EACCES;
      return false;
    }
    std::vector<char> link(
        static_cast<std::size_t>(status.st_size > 0 ? status.st_size : PATH_MAX) + 1);
    ssize_t length = readlink(target.c_str(), link.data(), link.size());
    if (length < 0 || static_cast<std::size_t>(length) >= link.size()) return false;
    std::string next(link.data(), static_cast<std::size_t>(length));
    target = next[0] == '/' ? next : splitPath(target).directory + next;
  }
  errno = ELOOP;
  return false;
}
