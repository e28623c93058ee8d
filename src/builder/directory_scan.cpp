// The directory scan: every *.GIF of the picture directory, its header read, its entry line fed to a sink.
#include "builder/directory_scan.h"

#include <cstdio>
#include <string>

#include "builder/entry_line.h"
#include "builder/gif_header.h"
#include "catalogue/picture_directory.h"
#include "platform/console.h"
#include "platform/dos_files.h"

namespace {

constexpr int ORDINARY_FILES = 0;

std::string entryLineOf(const FindRecord& found) {
  GifFacts facts;
  const std::string path =
      joinPath(programFrame.driveName, programFrame.directoryName, found.name, "");
  bool read = readGifFacts(path, facts) == 0;
  return formatEntryLine(found.name, read ? &facts : nullptr, found.size, found.date, found.time);
}

// Writes `count`, zero-filled to three digits, over the count shown before
// it, which took `shownWidth` characters: from the 1000th file on a count
// takes more than three, and going back over all of them keeps one count in
// the box. Returns the width written.
std::size_t showCount(unsigned long count, std::size_t shownWidth) {
  char digits[24];
  const int width = std::snprintf(digits, sizeof digits, "%03lu", count);
  consoleWrite((std::string(shownWidth, '\b') + digits).c_str());
  return static_cast<std::size_t>(width);
}

}  // namespace

ScanOutcome scanPictureDirectory(EntryLineSink& sink) {
  consolePrintf("...000");
  unsigned long count = 0;
  std::size_t shownWidth = 3;
  bool taken = true;
  FindRecord found;
  const std::string pattern = programFrame.pictureDirectory + "*.GIF";
  // The find runs to its end even after a line was refused, so it is closed.
  int more = findFirst(pattern, ORDINARY_FILES, found);
  for (; more == 0; more = findNext(found)) {
    if (!taken) continue;
    shownWidth = showCount(++count, shownWidth);
    taken = sink.take(entryLineOf(found));
  }
  if (!taken) return ScanOutcome::writeFailed;
  // A directory that is not there holds no pictures, and no catalogue can
  // be written there either: the merge says so once.
  if (more == FIND_NO_MORE_FILES || more == FIND_PATH_NOT_FOUND) return ScanOutcome::complete;
  return ScanOutcome::directoryUnreadable;
}
