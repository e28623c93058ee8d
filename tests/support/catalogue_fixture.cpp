// Test catalogues: their lines, their texts, and their files in a scratch directory.
#include "support/catalogue_fixture.h"

#include <cstdio>

#include "support/scratch_directory.h"

// The name fills its eight characters as long as n has at most five digits: 7 gives PIC00007. From
// 100000 on, the later columns would shift right and writeCataloguePictures would cut off the last
// digit.
std::string entryLineFor(int n) {
  char line[96];
  std::snprintf(line, sizeof line, "PIC%05d GIF  87a  640x480x256 GS   123456  03-15-94   2:07p",
                n);
  return line;
}

std::string descriptionLineFor(int n) {
  char line[96];
  std::snprintf(line, sizeof line, "         Picture number %d", n);
  return line;
}

std::string catalogueText(int pairs) { return catalogueTextTyped(pairs, {}); }

// Pairs are numbered from 0 and both lines of a pair end in CR LF. A number found in typed gets
// that text behind the same nine blanks as a generated description; keys outside 0 to pairs - 1
// have no effect.
std::string catalogueTextTyped(int pairs, const std::map<int, std::string>& typed) {
  std::string text;
  for (int n = 0; n < pairs; ++n) {
    const auto found = typed.find(n);
    const std::string description =
        found == typed.end() ? descriptionLineFor(n) : "         " + found->second;
    text += entryLineFor(n) + "\r\n" + description + "\r\n";
  }
  return text;
}

// The file name is joined straight onto directory, which must therefore end in a slash.
void writeCataloguePictures(const std::string& directory, int pairs) {
  for (int n = 0; n < pairs; ++n) {
    // The name field of entryLineFor(n), as a file name.
    const std::string field = entryLineFor(n).substr(0, 8);
    writeWholeFile(directory + field + ".GIF", "GIF87a");
  }
}

void writeCatalogueFile(const ScratchDirectory& directory, const std::string& bytes) {
  writeWholeFile(directory.file("ZANTOR.CAT"), bytes);
}

void writeCatalogueFiles(const ScratchDirectory& directory, const std::string& catalogue,
                         const std::string& backup) {
  writeWholeFile(directory.file("ZANTOR.CAT"), catalogue);
  writeWholeFile(directory.file("ZANTOR.TMP"), backup);
}
