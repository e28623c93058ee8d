// kill -9 at 200 seeded moments of a save of 700 entries: both files old or new, never torn, leftovers hidden and ignored.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_store.h"
#include "catalogue/saving.h"
#include "platform/console/keyboard.h"
#include "platform/files/dos_files.h"
#include "support/catalogue_fixture.h"
#include "support/catalogue_test.h"
#include "support/killed_catalogue_write.h"
#include "support/killed_child.h"
#include "support/recorders.h"
#include "support/scratch_directory.h"
#include "support/scripted_keys.h"

namespace {

// Enough entries that the new file is written in many pieces.
constexpr int ENTRIES = 700;

void setDescription(int n, const std::string& text) {
  char buffer[LINE_SIZE] = {};
  std::strncpy(buffer, text.c_str(), LINE_SIZE - 1);
  copyToBlock(buffer, entryAt(n).descriptionBlock, LINE_SIZE);
}

class KilledSave : public KilledCatalogueWrite {
 protected:
  void SetUp() override {
    resetForCatalogueTest(pictures);
    setKeySource(&keys);
    oldCatalogue = catalogueText(ENTRIES);
    oldBackup = catalogueText(650);
    restoreFiles();
    ASSERT_EQ(loadCatalogue(), StageOutcome::done);
    ASSERT_EQ(catalogue.entryCount, ENTRIES);
    // Every seventh description edited, so the new file differs all through.
    for (int n = 0; n < ENTRIES; n += 7)
      setDescription(n, "         Edited " + std::to_string(n) + "\n");
    catalogue.editCount = 5;
  }
  void TearDown() override {
    setKeySource(nullptr);
    resetCatalogueStore();
    resetDosFiles();
  }

  // Names in the picture directory that are neither of the two files nor hidden.
  std::vector<std::string> visibleLeftovers() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(pictures.path())) {
      std::string name = entry.path().filename().string();
      if (name != "ZANTOR.CAT" && name != "ZANTOR.TMP" && name[0] != '.') names.push_back(name);
    }
    return names;
  }

  ScriptedKeys keys;
  SpeakerRecorder speaker;
  PauseRecorder pauses;
};

TEST_F(KilledSave, LeavesEachFileOldOrNewAndNothingALaterRunWouldTake) {
  const std::uint64_t seed = faultSeed();
  SCOPED_TRACE(faultSeedNote(seed));

  // The whole save once, to learn the new contents and how long it takes.
  const auto save = [] {
    if (saveChanges() != StageOutcome::done) throw 1;
  };
  ASSERT_NO_FATAL_FAILURE(timeWholeRuns(save, "save"));
  const std::string newCatalogue = file("ZANTOR.CAT");
  const std::string newBackup = file("ZANTOR.TMP");
  ASSERT_NE(newCatalogue, oldCatalogue);
  ASSERT_EQ(newBackup, oldCatalogue);  // the first save copies the file as it stood
  ASSERT_EQ(hiddenCount(), 0);

  const auto noLeftovers = [&] { ASSERT_EQ(visibleLeftovers(), std::vector<std::string>{}); };
  ASSERT_NO_FATAL_FAILURE(
      killAtSeededMoments(save, "save", seed, newCatalogue, newBackup, noLeftovers));

  printKills(seed, "save");
  std::cout << hiddenCount() << " hidden new files left\n";
  expectKillsOnBothSides();
}

}  // namespace
