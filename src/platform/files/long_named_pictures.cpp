// Listing a directory's long-named pictures: their names read in one pass, then each looked at and given its alias.
#include "platform/files/long_named_pictures.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/files/detail/dos_names.h"
#include "platform/files/detail/short_alias.h"
#include "platform/files/dos_file_stream.h"
#include "platform/files/picture_folder.h"
#include "platform/system/signals.h"

namespace {

struct Listing {
  std::vector<std::string> longNames;
  std::vector<std::string> dosNames;  // those ending in ".gif": only they can equal an alias
};

// Every name of the directory that could be a picture's. False when the
// directory could not be read to its end.
bool readNames(DIR* directory, Listing& listing) {
  for (;;) {
    // A directory of millions of names is no reason to wait for a signal.
    runPendingTermination();
    errno = 0;
    const dirent* entry = readdir(directory);
    if (entry == nullptr) return errno == 0;
    const char* name = entry->d_name;
    if (name[0] == '.' || !hasGifExtension(name)) continue;
    (isDosName(name) ? listing.dosNames : listing.longNames).push_back(name);
  }
}

// The long names that are pictures, in byte order, with their records.
std::vector<LongNamedPicture> picturesAmong(int directory, std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  std::vector<LongNamedPicture> pictures;
  for (std::string& name : names) {
    runPendingTermination();
    LongNamedPicture picture;
    if (!regularFileRecord(directory, name.c_str(), picture.found)) continue;
    picture.longName = std::move(name);
    pictures.push_back(std::move(picture));
  }
  return pictures;
}

}  // namespace

int findLongNamedPictures(const std::string& directory, std::vector<LongNamedPicture>& pictures) {
  pictures.clear();
  const int descriptor = openFolderListing(directory);
  DIR* opened = descriptor >= 0 ? fdopendir(descriptor) : nullptr;
  if (opened == nullptr && descriptor >= 0) close(descriptor);
  if (opened == nullptr)
    return errno == ENOENT || errno == ENOTDIR ? FIND_PATH_NOT_FOUND : FIND_CANNOT_READ;
  Listing listing;
  const bool listed = readNames(opened, listing);
  if (listed) pictures = picturesAmong(dirfd(opened), std::move(listing.longNames));
  closedir(opened);
  if (!listed) return FIND_CANNOT_READ;
  if (pictures.empty()) return 0;

  std::vector<std::string> names;
  names.reserve(pictures.size());
  for (const LongNamedPicture& picture : pictures) names.push_back(picture.longName);
  // Both in byte order of the names, which are unique in a directory.
  const std::vector<AliasedName> aliased = assignAliases(std::move(names), listing.dosNames);
  for (std::size_t n = 0; n < pictures.size(); ++n) pictures[n].found.name = aliased[n].alias;
  return 0;
}

std::string firstAlias(std::string_view longName) { return shortAlias(longName); }
