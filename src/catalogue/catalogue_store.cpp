// The catalogue store's process-wide state and its reset.
#include "catalogue/catalogue_store.h"

#include <utility>

CatalogueStore catalogue;

// The entries give their blocks back as they are replaced.
void resetCatalogueStore() { catalogue = CatalogueStore{}; }

void appendEntry(CatalogueEntry entry) {
  catalogue.entryTable.push_back(std::move(entry));
  catalogue.markTable.push_back(UNMARKED);
  catalogue.entryCount = static_cast<int32_t>(catalogue.entryTable.size());
}

CatalogueEntry& entryAt(int n) { return catalogue.entryTable[static_cast<std::size_t>(n)]; }

int currentEntryNumber() {
  return catalogue.listCursor.page * ROWS_PER_PAGE + catalogue.listCursor.row;
}

CatalogueEntry& currentEntry() { return entryAt(currentEntryNumber()); }
