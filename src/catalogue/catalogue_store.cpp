// The catalogue store's process-wide state and its reset.
#include "catalogue/catalogue_store.h"

#include <utility>

#include "platform/system/container_room.h"

CatalogueStore catalogue;

// The entries give their blocks back as they are replaced.
void resetCatalogueStore() { catalogue = CatalogueStore{}; }

bool appendEntry(CatalogueEntry&& entry) {
  // Room in both tables first, so that they never differ in length.
  if (!makeRoom(catalogue.entryTable) || !makeRoom(catalogue.markTable)) return false;
  catalogue.entryTable.push_back(std::move(entry));
  catalogue.markTable.push_back(UNMARKED);
  catalogue.entryCount = static_cast<int32_t>(catalogue.entryTable.size());
  return true;
}

CatalogueEntry& entryAt(int n) { return catalogue.entryTable[static_cast<std::size_t>(n)]; }

namespace {

bool inShownOrder() {
  return catalogue.shownOrder.size() == static_cast<std::size_t>(catalogue.entryCount);
}

}  // namespace

int shownEntry(int position) {
  return inShownOrder() ? catalogue.shownOrder[static_cast<std::size_t>(position)] : position;
}

int positionOfEntry(int n) {
  if (!inShownOrder()) return n;
  for (std::size_t p = 0; p < catalogue.shownOrder.size(); ++p)
    if (catalogue.shownOrder[p] == n) return static_cast<int>(p);
  return n;
}

int currentPosition() {
  return catalogue.listCursor.page * ROWS_PER_PAGE + catalogue.listCursor.row;
}

int currentEntryNumber() { return shownEntry(currentPosition()); }

CatalogueEntry& currentEntry() { return entryAt(currentEntryNumber()); }
