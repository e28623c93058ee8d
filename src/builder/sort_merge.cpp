// The sort and the merge: the scan file's lines read into the SortTable, sorted, and written as the new catalogue.
#include "builder/sort_merge.h"

#include <utility>
#include <vector>

#include "builder/entry_sort.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_store.h"
#include "platform/console/console.h"
#include "screen/message_box.h"

namespace {

// Every line of the scan file into a block of its own in the SortTable.
// False when memory ran out.
bool readScanLines(ScanFile& file, std::vector<LineBlock>& sortTable) {
  char line[LINE_SIZE] = {};
  while (file.readLine(line) != nullptr) {
    LineBlock block = LineBlock::allocate();
    if (block == nullptr) return false;
    copyToBlock(line, block, LINE_SIZE);
    sortTable.push_back(std::move(block));
  }
  return true;
}

}  // namespace

void sortAndMerge(ScanResult scan, Descriptions descriptions) {
  // The scan has stopped the build, and said why.
  if (scan.backup == BackupResult::backupFailed) return;
  if (!scan.file.isOpen()) {
    messageCannotOpen();
    return;
  }
  messageSorting();
  std::vector<LineBlock> sortTable;
  const bool complete = readScanLines(scan.file, sortTable);
  const bool readFailed = scan.file.failed();
  scan.file.discard();
  if (!complete) {
    messageOutOfMemory();
    return;
  }
  if (readFailed || !catalogueMayBeReplaced(scan.backup)) {
    // A backup copy cut short by a full disk means the catalogue cannot be
    // written either; the user is told so, not that it cannot be opened.
    if (!readFailed && scan.backup == BackupResult::backupNotWritten)
      messageCannotWrite();
    else
      messageCannotOpen();
    return;
  }
  sortEntryLines(sortTable);

  messageBuilding();
  consolePrintf("..00%%");
  writeNewCatalogue(sortTable, scan.backup, descriptions);
}
