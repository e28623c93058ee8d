// The directory scan: every *.GIF of the picture directory, its header read, its entry line fed to a sink.
#include "builder/directory_scan.h"

#include <cstdio>
#include <string>
#include <vector>

#include "builder/entry_line.h"
#include "builder/gif_header.h"
#include "catalogue/picture_directory.h"
#include "platform/console/console.h"
#include "platform/files/dos_files.h"
#include "platform/files/long_named_pictures.h"

namespace {

constexpr int ORDINARY_FILES = 0;

// The count of files found, as the box shows it after "...".
struct ScanCount {
  unsigned long files = 0;
  std::size_t shownWidth = 3;  // the characters the count shown took
};

// `nameOnDisk` is the file's own name, which differs from the found name
// when that is an alias.
std::string entryLineOf(const FindRecord& found, const std::string& nameOnDisk) {
  GifFacts facts;
  const std::string path =
      joinPath(programFrame.driveName, programFrame.directoryName, nameOnDisk, "");
  // While the find runs, the picture is read in the directory it lists.
  bool read = readFoundGifFacts(nameOnDisk, path, facts) == 0;
  return formatEntryLine(found.name, read ? &facts : nullptr, found.size, found.date, found.time);
}

// Writes the count, zero-filled to three digits, over the count shown
// before it: from the 1000th file on a count takes more than three
// characters, and going back over all of them keeps one count in the box.
void showCount(ScanCount& count) {
  char digits[24];
  const int width = std::snprintf(digits, sizeof digits, "%03lu", count.files);
  consoleWrite((std::string(count.shownWidth, '\b') + digits).c_str());
  count.shownWidth = static_cast<std::size_t>(width);
}

// One more picture counted on the screen, and its line handed on.
bool takePicture(EntryLineSink& sink, ScanCount& count, const std::string& line) {
  ++count.files;
  showCount(count);
  return sink.take(line);
}

// The pictures whose names DOS could not hold, under their aliases, each
// line ending in its long name.
ScanOutcome scanLongNamedPictures(EntryLineSink& sink, ScanCount& count, LongNames* longNames) {
  std::vector<LongNamedPicture> pictures;
  const int listed = findLongNamedPictures(programFrame.pictureDirectory, pictures);
  if (listed == FIND_PATH_NOT_FOUND) return ScanOutcome::complete;
  if (listed != 0) return ScanOutcome::directoryUnreadable;
  for (const LongNamedPicture& picture : pictures) {
    const std::string line =
        withLongNameTail(entryLineOf(picture.found, picture.longName), picture.longName);
    if (!takePicture(sink, count, line)) return ScanOutcome::writeFailed;
    if (longNames != nullptr) (*longNames)[std::string(nameField(line))] = picture.longName;
  }
  return ScanOutcome::complete;
}

}  // namespace

ScanOutcome scanPictureDirectory(EntryLineSink& sink, LongNames* longNames) {
  consolePrintf("...000");
  ScanCount count;
  bool taken = true;
  FindRecord found;
  const std::string pattern = programFrame.pictureDirectory + "*.GIF";
  // The find runs to its end even after a line was refused, so it is closed.
  int more = findFirst(pattern, ORDINARY_FILES, found);
  for (; more == 0; more = findNext(found))
    if (taken) taken = takePicture(sink, count, entryLineOf(found, found.name));
  if (!taken) return ScanOutcome::writeFailed;
  // A directory that is not there holds no pictures, and no catalogue can
  // be written there either: the merge says so once.
  if (more == FIND_PATH_NOT_FOUND) return ScanOutcome::complete;
  if (more != FIND_NO_MORE_FILES) return ScanOutcome::directoryUnreadable;
  return scanLongNamedPictures(sink, count, longNames);
}
