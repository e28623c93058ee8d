// Where the paths of the held picture folder lie: relative to its descriptor, for every call that reaches a file in it.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/detail/held_folder.h"
#include "platform/files/picture_folder.h"

HeldFolder heldFolder;

int pictureFolderDescriptor() { return heldFolder.descriptor; }

PlacedName placeOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (heldFolder.held && slash != std::string::npos && slash + 1 == heldFolder.directory.size() &&
      path.compare(0, slash + 1, heldFolder.directory) == 0) {
    std::string name = path.substr(slash + 1);
    if (name.empty()) name = ".";
    return PlacedName{heldFolder.descriptor, std::move(name), heldFolder.error};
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
