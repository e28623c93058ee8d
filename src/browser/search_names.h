// The real file names of the long-named pictures, kept side by side for searches and worked out again only when the entry lines or the picture folder changed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/folder_stamp.h"
#include "platform/text/text_sign.h"

struct SearchNames {
  // What the names were worked out from.
  bool made = false;
  uint64_t lineGeneration = 0;
  int32_t entryCount = 0;
  std::string directory;
  // Some name came from the folder's listing (a line too short for it): the
  // names hold while the folder's stamp stays as it was and was settled.
  bool fromFolder = false;
  FolderStamp folder;
  // Each entry's name followed by a zero byte, in entry order. Empty for an
  // entry with no long name.
  std::string text;
  // Where entry n's name begins; entry entryCount's is past the last zero.
  std::vector<std::size_t> start;
  // Per entry: the sign of its name (none for an entry without one), by
  // which a search passes over the names that cannot hold its text.
  std::vector<TextSign> sign;
  // Some entry has a name: else a search has none to look at.
  bool anyName = false;

  std::string_view nameOf(int n) const {
    const std::size_t at = start[static_cast<std::size_t>(n)];
    return {text.data() + at, start[static_cast<std::size_t>(n) + 1] - at - 1};
  }
  // The bytes of the names with their zeros, without the chunk after them.
  std::size_t namesSize() const { return start.back(); }
};

extern SearchNames searchNames;
void resetSearchNames();

// The names as the catalogue and the picture folder now give them: kept
// when nothing they were worked out from has changed (one look at the
// folder's stamp, when some name came from its listing), else worked out
// again (one listing of the folder at most).
const SearchNames& currentSearchNames();
