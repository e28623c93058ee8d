// The directory scan: every *.GIF of the picture directory, its header read, its entry line fed to a sink.
#include "builder/directory_scan.h"

#include <cstdint>
#include <vector>

#include "builder/entry_line.h"
#include "builder/gif_header.h"
#include "catalogue/picture_directory.h"
#include "platform/console.h"
#include "platform/dos_files.h"
#include "platform/long_named_pictures.h"

namespace {

constexpr int ORDINARY_FILES = 0;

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

// One more picture counted on the screen, and its line handed on.
bool takePicture(EntryLineSink& sink, uint16_t& count, const std::string& line) {
  ++count;
  consolePrintf("\b\b\b%03u", static_cast<unsigned>(count));
  return sink.take(line);
}

// The pictures whose names DOS could not hold, under their aliases, each
// line ending in its long name.
ScanOutcome scanLongNamedPictures(EntryLineSink& sink, uint16_t& count) {
  std::vector<LongNamedPicture> pictures;
  const int listed = findLongNamedPictures(programFrame.pictureDirectory, pictures);
  if (listed == FIND_PATH_NOT_FOUND) return ScanOutcome::complete;
  if (listed != 0) return ScanOutcome::directoryUnreadable;
  for (const LongNamedPicture& picture : pictures) {
    const std::string line =
        withLongNameTail(entryLineOf(picture.found, picture.longName), picture.longName);
    if (!takePicture(sink, count, line)) return ScanOutcome::writeFailed;
  }
  return ScanOutcome::complete;
}

}  // namespace

ScanOutcome scanPictureDirectory(EntryLineSink& sink) {
  consolePrintf("...000");
  uint16_t count = 0;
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
  return scanLongNamedPictures(sink, count);
}
