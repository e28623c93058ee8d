// From the name a catalogue entry holds to the picture's name on disk: its own, or the long name it is the alias of.
#pragma once

#include <string>
#include <unordered_map>
#include <utility>

// One per walk over the entries: the directory's long names are listed once,
// at the first name that needs them.
class PictureNames {
 public:
  // `directory` ends in '/'.
  explicit PictureNames(std::string directory) : directory_(std::move(directory)) {}

  // `name` itself when it names a regular file in the directory (a link to
  // one included); else the long name of the picture whose alias it is,
  // ASCII case aside; empty when it names neither: the picture is gone.
  std::string nameOnDisk(const std::string& name);
  // The long name of the picture whose alias `alias` is, ASCII case aside,
  // from the directory's listing alone (no file is looked up); empty when
  // no long-named picture has it.
  std::string longNameOf(const std::string& alias);

 private:
  void listLongNames();

  std::string directory_;
  bool listed_ = false;
  std::unordered_map<std::string, std::string> longNames_;  // by alias
};
