// kill -9 at 200 seeded moments of a save of 700 entries: both files old or new, never torn, leftovers hidden and ignored.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_store.h"
#include "catalogue/saving.h"
#include "platform/dos_files.h"
#include "platform/keyboard.h"
#include "support/catalogue_fixture.h"
#include "support/killed_child.h"
#include "support/recorders.h"
#include "support/scratch_directory.h"

namespace {

constexpr int TRIALS = 200;

void setDescription(int n, const std::string& text) {
  char buffer[LINE_SIZE] = {};
  std::strncpy(buffer, text.c_str(), LINE_SIZE - 1);
  copyToBlock(buffer, entryAt(n).descriptionBlock, LINE_SIZE);
}

class KilledSave : public ::testing::Test {
 protected:
  void SetUp() override {
    resetForCatalogueTest(pictures);
    setKeySource(&keys);
    oldCatalogue = catalogueText(MAX_ENTRIES);
    oldBackup = catalogueText(650);
    restoreFiles();
    ASSERT_EQ(loadCatalogue(), 0);
    ASSERT_EQ(catalogue.entryCount, MAX_ENTRIES);
    // Every seventh description edited, so the new file differs all through.
    for (int n = 0; n < MAX_ENTRIES; n += 7) setDescription(n, "         Edited " + std::to_string(n) + "\n");
    catalogue.editCount = 5;
  }
  void TearDown() override {
    setKeySource(nullptr);
    resetCatalogueStore();
    resetDosFiles();
  }

  void restoreFiles() const {
    writeWholeFile(pictures.file("ZANTOR.CAT"), oldCatalogue);
    writeWholeFile(pictures.file("ZANTOR.TMP"), oldBackup);
  }
  std::string file(const char* name) const {
    return std::filesystem::exists(pictures.file(name)) ? readWholeFile(pictures.file(name)) : "<missing>";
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
  int hiddenCount() const {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(pictures.path()))
      if (entry.path().filename().string()[0] == '.') ++count;
    return count;
  }

  // A later run loads the catalogue and writes what it loaded elsewhere, so
  // the test can tell that it read ZANTOR.CAT and nothing else.
  std::string loadedByALaterRun() const {
    const std::string copy = results.file("loaded.cat");
    std::filesystem::remove(copy);
    timeChild([&] {
      resetCatalogueStore();
      if (loadCatalogue() != 0 || writeTableTo(copy) != 0) throw 1;
    });
    return std::filesystem::exists(copy) ? readWholeFile(copy) : "<no load>";
  }

  ScratchDirectory pictures;
  ScratchDirectory results;
  ScriptedKeys keys;
  SpeakerRecorder speaker;
  PauseRecorder pauses;
  std::string oldCatalogue, oldBackup;
};

TEST_F(KilledSave, LeavesEachFileOldOrNewAndNothingALaterRunWouldTake) {
  const std::uint64_t seed = faultSeed();
  SCOPED_TRACE(faultSeedNote(seed));

  // The whole save once, to learn the new contents and how long it takes.
  const auto save = [] {
    if (!saveChanges()) throw 1;
  };
  long longest = 0;
  for (int run = 0; run < 3; ++run) {
    restoreFiles();
    const long took = timeChild(save);
    ASSERT_GT(took, 0) << "the save failed without a kill";
    longest = std::max(longest, took);
  }
  const std::string newCatalogue = file("ZANTOR.CAT");
  const std::string newBackup = file("ZANTOR.TMP");
  ASSERT_NE(newCatalogue, oldCatalogue);
  ASSERT_EQ(newBackup, oldCatalogue);  // the first save copies the file as it stood
  ASSERT_EQ(hiddenCount(), 0);

  std::mt19937_64 random(seed);
  // Up to twice the time it took, so a slower run under load still ends
  // before some of the kills.
  std::uniform_int_distribution<long> moment(0, 2 * longest);
  std::map<std::string, int> outcomes;
  int killed = 0;
  for (int trial = 0; trial < TRIALS; ++trial) {
    restoreFiles();
    const long delay = moment(random);
    SCOPED_TRACE("trial " + std::to_string(trial) + ": killed after " + std::to_string(delay) +
                 " us of a save that takes about " + std::to_string(longest) + " us");
    if (runChildAndKill(save, delay)) ++killed;

    const std::string catalogueFile = file("ZANTOR.CAT");
    const std::string backupFile = file("ZANTOR.TMP");
    const bool catalogueNew = catalogueFile == newCatalogue;
    const bool backupNew = backupFile == newBackup;
    ASSERT_TRUE(catalogueNew || catalogueFile == oldCatalogue)
        << "ZANTOR.CAT is torn: " << catalogueFile.size() << " bytes";
    ASSERT_TRUE(backupNew || backupFile == oldBackup)
        << "ZANTOR.TMP is torn: " << backupFile.size() << " bytes";
    // The copy is made before the write: a new catalogue without its backup
    // copy would have lost the old catalogue.
    ASSERT_TRUE(backupNew || !catalogueNew) << "ZANTOR.CAT replaced before ZANTOR.TMP was written";
    ASSERT_EQ(visibleLeftovers(), std::vector<std::string>{});
    ASSERT_EQ(loadedByALaterRun(), catalogueFile);
    ++outcomes[std::string(catalogueNew ? "CAT new" : "CAT old") + (backupNew ? ", TMP new" : ", TMP old")];
  }

  std::cout << "[ seeds    ] " << faultSeedNote(seed) << ": " << killed << " of " << TRIALS
            << " saves killed; ";
  for (const auto& [outcome, count] : outcomes) std::cout << outcome << ": " << count << "; ";
  std::cout << hiddenCount() << " hidden new files left\n";
  // Moments spread over the whole save: the kills found it before and after its end.
  EXPECT_GT(killed, 0);
  EXPECT_LT(killed, TRIALS);
  EXPECT_GT(outcomes.size(), 1u);
}

}  // namespace
