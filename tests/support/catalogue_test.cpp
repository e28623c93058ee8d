// The store and browser tests' reset, set-up and tear-down.
#include "support/catalogue_test.h"

#include "catalogue/catalogue_store.h"
#include "platform/files/file_faults.h"
#include "support/box_stage_reporter.h"
#include "support/program_state_reset.h"

void resetForCatalogueTest(const ScratchDirectory& directory) {
  setKeySource(nullptr);
  resetProgramState(directory.path());
  showStageReportsInBoxForTests();  // as the program on the screen has it
}

void CatalogueTest::SetUp() {
  resetForCatalogueTest(directory);
  setKeySource(&keys);
}

void CatalogueTest::TearDown() {
  setKeySource(nullptr);
  resetCatalogueStore();
  resetFileFaults();
}
