// Loading ZANTOR.CAT into the EntryTable, giving the blocks back, and the block copies.
#include "catalogue/catalogue_file.h"

#include <cstring>
#include <utility>

#include "catalogue/catalogue_frame.h"
#include "catalogue/catalogue_store.h"
#include "catalogue/picture_directory.h"
#include "catalogue/stage_report.h"
#include "platform/files/dos_files.h"
#include "platform/system/container_room.h"

namespace {

// Adds a line to the tail, in memory while it has room there and in the
// temporary file from the first line that finds none; false when the file
// cannot take it either.
bool addToTail(const char* line) {
  const std::size_t length = std::strlen(line);
  if (catalogue.tailSpill.empty() && makeRoom(catalogue.tail, length)) {
    catalogue.tail.append(line, length);
    return true;
  }
  return catalogue.tailSpill.append(line, length);
}

// Lines that find no room in the table once the heap is exhausted cannot be
// shown, but they are kept as read so that a save writes them back and no
// entry of the file is lost. The line in lineBuffer is the first of them.
// Where they cannot all be kept, the rest of the file is not held: the
// table counts as part of the file, which no save writes over.
void keepTail(DosFile* file) {
  do {
    if (!addToTail(catalogue.lineBuffer)) {
      catalogue.tail.clear();
      catalogue.tail.shrink_to_fit();
      catalogue.tailSpill.clear();
      catalogue.partial = true;
      return;
    }
  } while (readLine(catalogue.lineBuffer, file) != nullptr);
}

// Both blocks of a new entry, or an entry without blocks when memory ran out.
CatalogueEntry newEntry() {
  CatalogueEntry entry;
  entry.entryBlock = LineBlock::allocate();
  if (entry.entryBlock == nullptr) return {};
  entry.descriptionBlock = LineBlock::allocate();
  if (entry.descriptionBlock == nullptr) return {};
  return entry;
}

// The entries read so far stay in the table; the rest of the file goes to
// the tail, beginning with `entryLine` when the pair read last found no
// room in the table.
StageOutcome outOfMemory(DosFile* file, const char* entryLine = nullptr) {
  reportStage(StageReport::outOfMemory);
  if (entryLine == nullptr || addToTail(entryLine))
    keepTail(file);
  else
    catalogue.partial = true;
  catalogue.partial = catalogue.partial || streamError(file);
  closeFile(file);
  return StageOutcome::outOfMemory;
}

}  // namespace

const std::string& catalogueFilePath(const char* extension) {
  catalogue.pathBuffer =
      joinPath(programFrame.driveName, programFrame.directoryName, "ZANTOR", extension);
  return catalogue.pathBuffer;
}

StageOutcome loadCatalogue() {
  // The cells of an earlier table give their blocks back first, so the new
  // one has the whole heap.
  catalogue.entryTable.clear();
  catalogue.markTable.clear();
  catalogue.longLine.clear();
  catalogue.descriptionSign.clear();
  catalogue.shownOrder.clear();  // the browser orders the new table again
  catalogue.entryCount = 0;
  catalogue.unsavedEdits = false;
  catalogue.tail.clear();
  catalogue.tailSpill.clear();
  catalogue.partial = false;
  DosFile* file = openFile(catalogueFilePath(".CAT"), "rt", CATALOGUE_LINKS);
  // Taken before the reading, so a change made while it reads counts as one.
  catalogue.onDisk = streamIdentity(file);
  if (file == nullptr) {
    reportStage(StageReport::notFound);
    closeAllFiles();
    return StageOutcome::notFound;
  }

  while (readLine(catalogue.lineBuffer, file) != nullptr) {
    CatalogueEntry entry = newEntry();
    if (entry.descriptionBlock == nullptr) return outOfMemory(file);
    copyToBlock(catalogue.lineBuffer, entry.entryBlock, LINE_SIZE);
    if (readLine(catalogue.lineBuffer, file) == nullptr)
      std::memcpy(catalogue.lineBuffer, EMPTY_DESCRIPTION, sizeof EMPTY_DESCRIPTION);
    copyToBlock(catalogue.lineBuffer, entry.descriptionBlock, LINE_SIZE);
    if (!appendEntry(std::move(entry))) {
      // The description is in lineBuffer still; an entry line read last
      // without one (the file's end) gets the empty one, as in the table.
      char entryLine[LINE_SIZE] = {};
      copyFromBlock(entry.entryBlock, entryLine, LINE_SIZE);
      return outOfMemory(file, entryLine);
    }
  }

  // A read that failed is not the end of the file: the table holds only part
  // of the catalogue, and the caller must not take it for a whole one.
  const bool readFailed = streamError(file);
  closeFile(file);
  if (readFailed) {
    catalogue.partial = true;
    reportStage(StageReport::notFound);
    closeAllFiles();
    return StageOutcome::notFound;
  }
  drawCatalogueFrame();
  return StageOutcome::done;
}

void releaseEntries() {
  // The edits go with the table: a rebuild that dropped them leaves none.
  catalogue.unsavedEdits = false;
  catalogue.shownOrder.clear();
  for (int n = 0; n < catalogue.entryCount; ++n) entryAt(n) = CatalogueEntry{};
  // A cell without its blocks holds no text: no search looks into it.
  catalogue.descriptionSign.assign(catalogue.descriptionSign.size(), TextSign{});
}

void copyToBlock(const char* buffer, char* block, std::size_t count) {
  std::memcpy(block, buffer, count);
}

void copyFromBlock(const char* block, char* buffer, std::size_t count) {
  std::memcpy(buffer, block, count);
}
