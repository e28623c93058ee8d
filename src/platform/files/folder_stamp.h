// What a listing of a folder depends on: the folder itself and the last change of its names.
#pragma once

#include <cstdint>
#include <string>

// A rename, an addition or a removal in a folder sets its modification and
// change times, so two equal stamps say its listing would be the same.
struct FolderStamp {
  bool known = false;  // the folder could be looked at; two unknown stamps are equal
  uint64_t device = 0, inode = 0;
  int64_t modified = 0, changed = 0;  // nanoseconds since the epoch
  // Its names last changed long enough ago that a change made since would
  // show as another time: the clock the file system stamps by runs in
  // coarse steps, and a change within the step of the listing could leave
  // the same time behind. A listing is kept for reuse only when settled.
  bool settled = false;

  bool operator==(const FolderStamp& other) const {
    return known == other.known && device == other.device && inode == other.inode &&
           modified == other.modified && changed == other.changed;
  }
};

// The stamp of `directory` (ending in '/', or "" for the current one): one
// fstat of the held picture folder when it is that folder, else a stat of
// the path.
FolderStamp folderStampOf(const std::string& directory);
