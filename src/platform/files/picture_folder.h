// The picture folder held open for the run: every file in it is reached through the descriptor, not through its name.
#pragma once

#include <string>

#include "platform/files/link_rule.h"

// A file as the system calls reach it: a name relative to an open directory
// (`directory` is AT_FDCWD for a name that stands for itself). `error` is
// not 0 when the path lies in a picture folder that could not be held: no
// call may reach it, and each fails with that error.
struct PlacedName {
  int directory;
  std::string name;
  int error = 0;
};

// Opens the picture folder `directory` (ending in '/') once, so that a name
// swapped for something else later (a link to another user's directory)
// does not change where the run's files go. `opened` is the path to open:
// `directory` itself, or "." for the current directory. A link at its name
// is followed by the rule `links`; nothing is needed but search permission.
// From then on every path whose directory part is `directory`, character
// for character, is placed in the held folder. False when it could not be
// opened; such paths then fail with the open's error.
bool holdPictureFolder(const std::string& directory, const std::string& opened, LinkRule links);
// Closes the held folder; paths stand for themselves again.
void releasePictureFolder();
// The held folder's descriptor, opened for search only; -1 when none.
int pictureFolderDescriptor();

// Where the file `path` lies: in the held folder, or as the path names it.
PlacedName placeOf(const std::string& path);

// A new descriptor for reading the entries of `directory` (a path ending
// in '/', or "" for the current directory), for fdopendir: the held folder
// itself when that is the directory named. -1, with errno set, on failure.
int openFolderListing(const std::string& directory);

// The path another process (a viewer) opens the file `path` by: for a file
// in the held folder, a path through this process's descriptor of it
// (/proc/<pid>/fd/<n>/<name>), which leads into the folder the run holds
// whatever its name stands for by now; any other path as it is.
std::string pathForChildren(const std::string& path);
