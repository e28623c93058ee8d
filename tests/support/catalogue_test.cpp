// The store and browser tests' set-up and tear-down.
#include "support/catalogue_test.h"

#include "catalogue/catalogue_store.h"
#include "platform/file_faults.h"
#include "support/catalogue_fixture.h"

void CatalogueTest::SetUp() {
  resetForCatalogueTest(directory);
  setKeySource(&keys);
}

void CatalogueTest::TearDown() {
  setKeySource(nullptr);
  resetCatalogueStore();
  resetFileFaults();
}
