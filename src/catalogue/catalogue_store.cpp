// The catalogue store's process-wide state and its reset.
#include "catalogue/catalogue_store.h"

#include "platform/heap_blocks.h"

CatalogueStore catalogue;

void resetCatalogueStore() {
  for (auto& page : catalogue.entryTable)
    for (auto& entry : page) {
      freeBlock(entry.entryBlock);
      freeBlock(entry.descriptionBlock);
    }
  catalogue = CatalogueStore{};
}

CatalogueEntry& entryAt(int n) {
  return catalogue.entryTable[n / ROWS_PER_PAGE][n % ROWS_PER_PAGE];
}

int currentEntryNumber() {
  return catalogue.listCursor.page * ROWS_PER_PAGE + catalogue.listCursor.row;
}

CatalogueEntry& currentEntry() { return entryAt(currentEntryNumber()); }
