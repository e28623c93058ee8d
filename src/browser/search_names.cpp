// Working out and keeping the long-named pictures' real file names for searches.
#include "browser/search_names.h"

#include <cstring>

#include "catalogue/catalogue_store.h"
#include "catalogue/entry_fields.h"
#include "catalogue/picture_directory.h"
#include "catalogue/real_file_names.h"

SearchNames searchNames;

void resetSearchNames() { searchNames = SearchNames{}; }

namespace {

// The text of a block up to its line end or terminating zero.
std::string_view blockLine(const char* block) {
  const std::size_t length = strnlen(block, LINE_SIZE);
  const void* end = std::memchr(block, '\n', length);
  return {block, end != nullptr ? static_cast<std::size_t>(static_cast<const char*>(end) - block)
                                : length};
}

bool stillHolds(const SearchNames& names) {
  if (!names.made || names.lineGeneration != catalogue.lineGeneration ||
      names.entryCount != catalogue.entryCount || names.directory != programFrame.pictureDirectory)
    return false;
  if (!names.fromFolder) return true;
  return names.folder.settled && folderStampOf(names.directory) == names.folder;
}

void workOut(SearchNames& names) {
  names = SearchNames{};
  names.lineGeneration = catalogue.lineGeneration;
  names.entryCount = catalogue.entryCount;
  names.directory = programFrame.pictureDirectory;
  // Taken before the listing: a change made while it runs leaves another stamp.
  names.folder = folderStampOf(names.directory);
  RealFileNames realNames{names.directory};
  names.start.reserve(static_cast<std::size_t>(catalogue.entryCount) + 1);
  names.sign.reserve(static_cast<std::size_t>(catalogue.entryCount));
  for (int n = 0; n < catalogue.entryCount; ++n) {
    names.start.push_back(names.text.size());
    TextSign sign;
    // Only a line longer than a DOS-named picture's can carry a long name.
    if (entryLineIsLong(n)) {
      const EntryFields fields = readNameFields(blockLine(entryAt(n).entryBlock));
      if (fields.longNameMayBeCut && !fields.longName.empty()) names.fromFolder = true;
      const std::string name = realNames.longNameText(fields);
      sign = signOfLine(name.data(), name.size());
      names.anyName = names.anyName || !name.empty();
      names.text += name;
    }
    names.sign.push_back(sign);
    names.text += '\0';
  }
  names.start.push_back(names.text.size());
  names.made = true;
}

}  // namespace

const SearchNames& currentSearchNames() {
  if (!stillHolds(searchNames)) workOut(searchNames);
  return searchNames;
}
