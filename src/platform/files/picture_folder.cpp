// Holding the picture folder open for the run, its name's links followed by the caller's rule.
#include "platform/files/picture_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/detail/held_folder.h"
#include "platform/files/dos_file_stream.h"

bool holdPictureFolder(const std::string& directory, const std::string& opened, LinkRule links) {
  releasePictureFolder();
  std::string name = opened;
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  PlacedName target{AT_FDCWD, name};
  int descriptor = -1;
  errno = 0;
  if (resolveLinks(name, links, target)) {
    // Search permission is all a folder needs for its files to be opened,
    // renamed and removed in it; a link that took the resolved name's
    // place meanwhile is not followed.
    const int noFollow = links == LinkRule::follow ? 0 : O_NOFOLLOW;
    descriptor =
        openat(target.directory, target.name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC | noFollow);
  }
  heldFolder.held = true;
  heldFolder.directory = directory;
  heldFolder.descriptor = descriptor;
  heldFolder.error = descriptor >= 0 ? 0 : (errno != 0 ? errno : ENOENT);
  return descriptor >= 0;
}

void releasePictureFolder() {
  if (heldFolder.descriptor >= 0) close(heldFolder.descriptor);
  heldFolder = HeldFolder{};
}
