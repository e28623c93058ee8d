// Showing the marked pictures through the viewer batch file.
#pragma once

#include <string>

#include "platform/files/picture_names.h"

// The picture entry `n` names: its path and its name on disk (the long
// name where the entry holds an alias), both empty when it is gone or its
// name field names no picture; and the name field as a file name.
struct EntryPicture {
  std::string path;
  std::string nameOnDisk;
  std::string fieldName;
};
EntryPicture entryPicture(int n, PictureNames& names);

// Shows every marked picture, then clears every mark and draws the frame
// again. False, with the marks as they were and full-screen mode never
// left, when there is no viewer batch file (its message has been shown).
bool viewMarkedPictures();
