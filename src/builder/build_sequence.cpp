// The build as a pipeline: the scan hands what it made to the sort and the merge.
#include "builder/build_sequence.h"

#include <new>

#include "builder/directory_scan.h"
#include "catalogue/stage_report.h"
#include "platform/files/dos_files.h"

namespace {

// The directory scanned into the scan file, turned to reading. A scan file
// that lacks a line would drop its picture from the new catalogue, and one of
// a directory that cannot be listed is not one without pictures: an empty
// catalogue must not replace the one there. Either is discarded, and reported.
void fillScanFile(ScanFile& file, LongNames& longNames) {
  const ScanOutcome outcome = scanPictureDirectory(file, &longNames);
  if (outcome == ScanOutcome::complete && file.turnToReading()) return;
  file.discard();
  if (outcome == ScanOutcome::directoryUnreadable)
    reportStage(StageReport::cannotOpen);
  else
    reportStage(StageReport::cannotWrite);
}

}  // namespace

ScanResult scanForBuild() {
  reportStage(StageReport::building);
  ScanResult scan;
  if (!scan.file.create()) {
    reportStage(StageReport::cannotOpen);
    return scan;
  }
  // The merge takes the descriptions it keeps from this copy.
  scan.backup = copyCatalogueToBackup();
  // The old catalogue's descriptions would have no copy left: the build
  // stops here, and "Cannot create ZANTOR.TMP" has told why.
  if (scan.backup == BackupResult::backupFailed) {
    scan.file.discard();
    return scan;
  }
  fillScanFile(scan.file, scan.longNames);
  return scan;
}

StageOutcome buildCatalogue(Descriptions descriptions) {
  // The scan, the sort and the merge hold tables that grow with the
  // directory and the old catalogue. Memory that runs out in any of them
  // stops the build as a full sort table does: it is reported, and the new
  // catalogue, half written, is abandoned, so the old one stays whole.
  try {
    return sortAndMerge(scanForBuild(), descriptions);
  } catch (const std::bad_alloc&) {
    closeAllFiles();
    reportStage(StageReport::outOfMemory);
    return StageOutcome::outOfMemory;
  }
}
