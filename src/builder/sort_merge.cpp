// The sort and the merge: the scan file's lines read into the SortTable, sorted, and written as the new catalogue.
#include "builder/sort_merge.h"

#include <utility>
#include <vector>

#include "builder/entry_sort.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_store.h"
#include "catalogue/stage_report.h"
#include "platform/console/console.h"
#include "platform/system/container_room.h"

namespace {

// Every line of the scan file into a block of its own in the SortTable.
// False when memory ran out.
bool readScanLines(ScanFile& file, std::vector<LineBlock>& sortTable) {
  char line[LINE_SIZE] = {};
  while (file.readLine(line) != nullptr) {
    LineBlock block = LineBlock::allocate();
    if (block == nullptr || !makeRoom(sortTable)) return false;
    copyToBlock(line, block, LINE_SIZE);
    sortTable.push_back(std::move(block));
  }
  return true;
}

}  // namespace

StageOutcome sortAndMerge(ScanResult scan, Descriptions descriptions) {
  // The scan has stopped the build, and said why.
  if (scan.backup == BackupResult::backupFailed) return StageOutcome::stopped;
  if (!scan.file.isOpen()) {
    reportStage(StageReport::cannotOpen);
    return StageOutcome::cannotOpen;
  }
  reportStage(StageReport::sorting);
  std::vector<LineBlock> sortTable;
  const bool complete = readScanLines(scan.file, sortTable);
  const bool readFailed = scan.file.failed();
  scan.file.discard();
  if (!complete) {
    reportStage(StageReport::outOfMemory);
    return StageOutcome::outOfMemory;
  }
  if (readFailed || !catalogueMayBeReplaced(scan.backup)) {
    // A backup copy cut short by a full disk means the catalogue cannot be
    // written either; the user is told so, not that it cannot be opened.
    if (!readFailed && scan.backup == BackupResult::backupNotWritten) {
      reportStage(StageReport::cannotWrite);
      return StageOutcome::cannotWrite;
    }
    reportStage(StageReport::cannotOpen);
    return StageOutcome::cannotOpen;
  }
  sortEntryLines(sortTable);

  reportStage(StageReport::building);
  consolePrintf("..00%%");
  return writeNewCatalogue(sortTable, scan.backup, descriptions, scan.longNames);
}
