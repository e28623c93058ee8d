// Looking up a picture's name on disk by the name its entry holds.
#include "platform/files/picture_names.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <vector>

#include "platform/files/long_named_pictures.h"
#include "platform/files/picture_folder.h"
#include "platform/text/ascii_case.h"

std::string PictureNames::nameOnDisk(const std::string& name) {
  struct stat status;
  const PlacedName placed = placeOf(directory_ + name);
  if (placed.error == 0 && fstatat(placed.directory, placed.name.c_str(), &status, 0) == 0 &&
      S_ISREG(status.st_mode))
    return name;
  return longNameOf(name);
}

std::string PictureNames::longNameOf(const std::string& alias) {
  listLongNames();
  const auto found = longNames_.find(asciiUpperCased(alias));
  return found == longNames_.end() ? std::string() : found->second;
}

void PictureNames::listLongNames() {
  if (listed_) return;
  listed_ = true;
  std::vector<LongNamedPicture> pictures;
  // A directory that cannot be listed holds no long name to find.
  findLongNamedPictures(directory_, pictures);
  for (LongNamedPicture& picture : pictures)
    longNames_.emplace(std::move(picture.found.name), std::move(picture.longName));
}
