// The directory scan: every *.GIF of the picture directory, its header read, its entry line fed to a sink.
#include "builder/directory_scan.h"

#include <cstdint>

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
  bool read = readFoundGifFacts(found.name, path, facts) == 0;
  return formatEntryLine(found.name, read ? &facts : nullptr, found.size, found.date, found.time);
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
  for (; more == 0; more = findNext(found)) {
    if (!taken) continue;
    ++count;
    consolePrintf("\b\b\b%03u", static_cast<unsigned>(count));
    taken = sink.take(entryLineOf(found));
  }
  if (!taken) return ScanOutcome::writeFailed;
  // A directory that is not there holds no pictures, and no catalogue can
  // be written there either: the merge says so once.
  if (more == FIND_NO_MORE_FILES || more == FIND_PATH_NOT_FOUND) return ScanOutcome::complete;
  return ScanOutcome::directoryUnreadable;
}
