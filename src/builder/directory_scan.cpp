// The directory scan: the backup copy first, then one entry line per picture into the scan file.
#include "builder/directory_scan.h"

#include <cstdint>

#include "app/picture_directory.h"
#include "browser/message_box.h"
#include "builder/builder_state.h"
#include "builder/entry_line.h"
#include "builder/gif_header.h"
#include "catalogue/saving.h"
#include "platform/console.h"
#include "platform/dos_files.h"

namespace {

constexpr int ORDINARY_FILES = 0;

// Writes one entry line per picture; false when a write to the scan file failed.
bool writeEntryLines(DosFile* scanFile) {
  consolePrintf("...000");
  uint16_t count = 0;
  bool written = true;
  FindRecord found;
  const std::string pattern = programFrame.pictureDirectory + "*.GIF";
  // The find runs to its end even after a failed write, so it is closed.
  for (int more = findFirst(pattern, ORDINARY_FILES, found); more == 0; more = findNext(found)) {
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
  return written;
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
  bool written = writeEntryLines(scanFile);
  // A scan file that lacks a line would drop its picture from the new
  // catalogue, so a scan that could not write every line leaves no scan file.
  if (!written) {
    abandonFile(scanFile);
    messageCannotWrite();
    return;
  }
  if (closeFile(scanFile) != 0) {
    deleteFile(name);
    messageCannotWrite();
    return;
  }
  builder.scanFileName = name;
}
