// Holding the picture folder open, and placing the paths in it relative to that descriptor.
#include "platform/files/picture_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/dos_file_stream.h"

namespace {

struct HeldFolder {
  bool held = false;      // a folder was named: its paths go through `descriptor`
  std::string directory;  // its name as the paths spell it, ending in '/'
  int descriptor = -1;    // -1 when the open failed
  int error = 0;          // why it failed
};

HeldFolder folder;

}  // namespace

bool holdPictureFolder(const std::string& directory, const std::string& opened, LinkRule links) {
  releasePictureFolder();
  std::string name = opened;
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  PlacedName target{AT_FDCWD, name};
  int descriptor = -1;
  if (resolveLinks(name, links, target)) {
    // Search permission is all a folder needs for its files to be opened,
    // renamed and removed in it; a link that took the resolved name's
    // place meanwhile is not followed.
    const int noFollow = links == LinkRule::follow ? 0 : O_NOFOLLOW;
    descriptor =
        openat(target.directory, target.name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC | noFollow);
  }
  folder.held = true;
  folder.directory = directory;
  folder.descriptor = descriptor;
  folder.error = descriptor >= 0 ? 0 : errno;
  return descriptor >= 0;
}

void releasePictureFolder() {
  if (folder.descriptor >= 0) close(folder.descriptor);
  folder = HeldFolder{};
}

int pictureFolderDescriptor() { return folder.descriptor; }

PlacedName placeOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (folder.held && slash != std::string::npos && slash + 1 == folder.directory.size() &&
      path.compare(0, slash + 1, folder.directory) == 0) {
    std::string name = path.substr(slash + 1);
    if (name.empty()) name = ".";
    return PlacedName{folder.descriptor, std::move(name), folder.error};
  }
  return PlacedName{AT_FDCWD, path.empty() ? std::string(".") : path};
}

int openFolderListing(const std::string& directory) {
  // A descriptor of its own, not a dup: a dup would share the read offset.
  const PlacedName placed = placeOf(directory.empty() ? "./" : directory);
  if (placed.error != 0) {
    errno = placed.error;
    return -1;
  }
  return openat(placed.directory, placed.name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

std::string pathForChildren(const std::string& path) {
  const PlacedName placed = placeOf(path);
  if (placed.directory == AT_FDCWD || placed.error != 0) return path;
  return "/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(placed.directory) + "/" +
         placed.name;
}
