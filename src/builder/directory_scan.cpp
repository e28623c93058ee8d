// The directory scan: the backup copy first, then one entry line per picture into the scan file.
#include "builder/directory_scan.h"

#include <cstdint>

#include "builder/builder_state.h"
#include "builder/entry_line.h"
#include "builder/gif_header.h"
#include "catalogue/picture_directory.h"
#include "catalogue/saving.h"
#include "platform/console.h"
#include "platform/dos_files.h"
#include "screen/message_box.h"

namespace {

constexpr int ORDINARY_FILES = 0;

enum class ScanOutcome { complete, writeFailed, directoryUnreadable };

// Writes one entry line per picture.
ScanOutcome writeEntryLines(DosFile* scanFile) {
  consolePrintf("...000");
  uint16_t count = 0;
  bool written = true;
  FindRecord found;
  const std::string pattern = programFrame.pictureDirectory + "*.GIF";
  // The find runs to its end even after a failed write, so it is closed.
  int more = findFirst(pattern, ORDINARY_FILES, found);
  for (; more == 0; more = findNext(found)) {
    if (!written) continue;
    ++count;
    consolePrintf("\b\b\b%03u", static_cast<unsigned>(count));
    GifFacts facts;
    const std::string path = joinPath(programFrame.driveName, programFrame.directoryName,
                                      found.name, "");
    bool read = readGifFacts(path, facts) == 0;
    const std::string line =
        formatEntryLine(found.name, read ? &facts : nullptr, found.size, found.date, found.time);
    written = writeText(scanFile, line.c_str());
  }
  if (!written) return ScanOutcome::writeFailed;
  // A directory that is not there holds no pictures, and no catalogue can
  // be written there either: the merge says so once.
  if (more == FIND_NO_MORE_FILES || more == FIND_PATH_NOT_FOUND) return ScanOutcome::complete;
  return ScanOutcome::directoryUnreadable;
}

}  // namespace

void scanPictureDirectory() {
  messageBuilding();
  builder.scanFileName.clear();
  builder.backupResult = BackupResult::noCatalogue;
  std::string name;
  DosFile* scanFile = createTemporaryFile(name);
  if (scanFile == nullptr) {
    messageCannotOpen();
    return;
  }
  builder.backupResult = copyCatalogueToBackup();
  // The old catalogue's descriptions would have no copy left: the build
  // stops here, and "Cannot create ZANTOR.TMP" has told why.
  if (builder.backupResult == BackupResult::backupFailed) {
    abandonFile(scanFile);
    return;
  }
  const ScanOutcome outcome = writeEntryLines(scanFile);
  // A scan file that lacks a line would drop its picture from the new
  // catalogue, so a scan that could not write every line leaves no scan file.
  if (outcome == ScanOutcome::writeFailed) {
    abandonFile(scanFile);
    messageCannotWrite();
    return;
  }
  // A picture directory that cannot be listed is not one without pictures:
  // an empty catalogue must not replace the one there.
  if (outcome == ScanOutcome::directoryUnreadable) {
    abandonFile(scanFile);
    messageCannotOpen();
    return;
  }
  if (!readTemporaryFileBack(scanFile)) {
    abandonFile(scanFile);
    messageCannotWrite();
    return;
  }
  builder.scanFileName = name;
  builder.scanFile = scanFile;
}
