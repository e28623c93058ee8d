// The start-up and exit tests' set-up: the store, console, files and keys reset around each test.
#include "app/exit_fixture.h"

#include "browser/stage_messages.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_store.h"
#include "catalogue/picture_directory.h"
#include "platform/console/console.h"
#include "platform/files/dos_files.h"
#include "platform/files/file_faults.h"
#include "platform/system/signals.h"
#include "support/catalogue_fixture.h"
#include "support/catalogue_test.h"

void ProgramFrameTest::SetUp() {
  resetForCatalogueTest(scratch);
  showStageReportsInMessageBox();  // as the program on the screen has it
  resetSignals();
  setKeySource(&keys);
  console.stdoutIsTerminal = true;
}

void ProgramFrameTest::TearDown() {
  // The key source is a member of the fixture, so it is detached before the fixture is destroyed.
  setKeySource(nullptr);
  resetFileFaults();
  resetDosFiles();
  resetCatalogueStore();
  resetConsole();
  resetProgramFrame();
}

void ProgramFrameTest::loadPairs(int pairs) {
  releaseEntries();
  writeCatalogueFile(scratch, catalogueText(pairs));
  ASSERT_EQ(loadCatalogue(), StageOutcome::done);
  log.messages.clear();
}
