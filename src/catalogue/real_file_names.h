// The real file name of an entry's picture: as the picture directory holds it, or as the entry line keeps it.
#pragma once

#include <string>

#include "catalogue/entry_fields.h"
#include "platform/files/picture_names.h"

// One per walk over the entries: the directory's long names are listed once,
// at the first entry that needs them.
class RealFileNames {
 public:
  // `directory` ends in '/'.
  explicit RealFileNames(std::string directory) : names_(std::move(directory)) {}

  struct Name {
    std::string text;
    bool fromDirectory = false;  // the bytes as on disk; otherwise CP437 text of the entry line
  };
  // The picture's own name when the directory holds it; else the long name
  // the entry line keeps (a picture gone); else the name field's name.
  Name of(const EntryFields& fields);

  // A long-named picture's name as CP437 text, as the screen shows it: the
  // entry line's long name when the line holds all of it, else the name on
  // disk, else the part the line holds. Empty for a picture with a DOS name.
  std::string longNameText(const EntryFields& fields);

 private:
  PictureNames names_;
};
