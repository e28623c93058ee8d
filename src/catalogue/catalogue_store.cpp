// The catalogue store's process-wide state and its reset.
#include "catalogue/catalogue_store.h"

CatalogueStore catalogue;

// The entries give their blocks back as they are replaced.
void resetCatalogueStore() { catalogue = CatalogueStore{}; }

CatalogueEntry& entryAt(int n) {
  return catalogue.entryTable[n / ROWS_PER_PAGE][n % ROWS_PER_PAGE];
}

int currentEntryNumber() {
  return catalogue.listCursor.page * ROWS_PER_PAGE + catalogue.listCursor.row;
}

CatalogueEntry& currentEntry() { return entryAt(currentEntryNumber()); }
