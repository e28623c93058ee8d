// kill -9 at 200 seeded moments of a build of 700 pictures: both files old or new, leftovers hidden and never taken in.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "builder/build_sequence.h"
#include "builder/builder_state.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_store.h"
#include "catalogue/saving.h"
#include "platform/dos_files.h"
#include "platform/keyboard.h"
#include "support/catalogue_fixture.h"
#include "support/killed_child.h"
#include "support/picture_set.h"
#include "support/recorders.h"
#include "support/scratch_directory.h"

namespace {

constexpr int PICTURES = 700;
constexpr int TRIALS = 200;

std::vector<std::string> crlfLinesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

bool isScanFileName(const std::string& name) {
  return name.size() > 7 && name.compare(0, 3, "TMP") == 0 &&
         name.compare(name.size() - 4, 4, ".$$$") == 0 &&
         name.find_first_not_of("0123456789", 3) == name.size() - 4;
}

class KilledBuild : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    char* current = getcwd(nullptr, 0);
    previousDirectory_ = current != nullptr ? current : "/";
    free(current);
    // The scan file goes to the current directory, apart from the pictures.
    ASSERT_EQ(chdir(work.path().c_str()), 0);
    resetForCatalogueTest(pictures);
    resetBuilderState();
    setKeySource(&keys);
    writePictureSet(pictures.path(), PICTURES);

    // The old catalogue: the pictures' own lines less the first fifty, with
    // a description on every third, as an earlier run left it.
    buildCatalogue();
    const std::vector<std::string> fresh = crlfLinesOf(readWholeFile(pictures.file("ZANTOR.CAT")));
    ASSERT_EQ(fresh.size(), 2u * PICTURES);
    for (int n = 50; n < PICTURES; ++n) {
      oldCatalogue += fresh[2 * n] + "\r\n";
      oldCatalogue += n % 3 == 0 ? "         Kept " + std::to_string(n) + "\r\n" : "  \r\n";
    }
    oldBackup = catalogueText(10);
    std::filesystem::remove(pictures.file("ZANTOR.CAT"));
    std::filesystem::remove(pictures.file("ZANTOR.TMP"));
    // As after B answered y: the old descriptions are carried over.
    catalogue.includeCurrent = 1;
  }
  void TearDown() override {
    setKeySource(nullptr);
    resetDosFiles();
    resetBuilderState();
    resetCatalogueStore();
    EXPECT_EQ(chdir(previousDirectory_.c_str()), 0);
  }

  void restoreFiles() const {
    writeWholeFile(pictures.file("ZANTOR.CAT"), oldCatalogue);
    writeWholeFile(pictures.file("ZANTOR.TMP"), oldBackup);
  }
  std::string file(const char* name) const {
    return std::filesystem::exists(pictures.file(name)) ? readWholeFile(pictures.file(name)) : "<missing>";
  }
  // Names that are none of the pictures, the two files or hidden ones.
  std::vector<std::string> visibleLeftoversOfPictures() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(pictures.path())) {
      std::string name = entry.path().filename().string();
      bool picture = name.size() == 12 && name.compare(8, 4, ".GIF") == 0;
      if (!picture && name != "ZANTOR.CAT" && name != "ZANTOR.TMP" && name[0] != '.')
        names.push_back(name);
    }
    return names;
  }
  // In the current directory: names that are neither hidden nor scan files.
  std::vector<std::string> otherLeftoversOfWork(int& scanFiles) const {
    std::vector<std::string> names;
    scanFiles = 0;
    for (const auto& entry : std::filesystem::directory_iterator(work.path())) {
      std::string name = entry.path().filename().string();
      if (isScanFileName(name)) ++scanFiles;
      else if (name[0] != '.') names.push_back(name);
    }
    return names;
  }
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
  ScratchDirectory work;
  ScratchDirectory results;
  ScriptedKeys keys;
  SpeakerRecorder speaker;
  PauseRecorder pauses;
  std::string oldCatalogue, oldBackup;

 private:
  std::string previousDirectory_;
};

TEST_F(KilledBuild, LeavesEachFileOldOrNewAndNothingALaterRunWouldTake) {
  const std::uint64_t seed = faultSeed();
  SCOPED_TRACE(faultSeedNote(seed));

  // A failure would wait for a key, and the keyboard has none: the child
  // then ends with status 1.
  const auto build = [] { buildCatalogue(); };
  long longest = 0;
  for (int run = 0; run < 3; ++run) {
    restoreFiles();
    const long took = timeChild(build);
    ASSERT_GT(took, 0) << "the build failed without a kill";
    longest = std::max(longest, took);
  }
  const std::string newCatalogue = file("ZANTOR.CAT");
  ASSERT_EQ(file("ZANTOR.TMP"), oldCatalogue);  // the scan's copy of the old catalogue
  ASSERT_EQ(crlfLinesOf(newCatalogue).size(), 2u * PICTURES);
  ASSERT_NE(newCatalogue.find("         Kept 699\r\n"), std::string::npos);
  int scanFiles = 0;
  ASSERT_EQ(otherLeftoversOfWork(scanFiles), std::vector<std::string>{});
  ASSERT_EQ(scanFiles, 0);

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
                 " us of a build that takes about " + std::to_string(longest) + " us");
    if (runChildAndKill(build, delay)) ++killed;

    const std::string catalogueFile = file("ZANTOR.CAT");
    const std::string backupFile = file("ZANTOR.TMP");
    const bool catalogueNew = catalogueFile == newCatalogue;
    const bool backupNew = backupFile == oldCatalogue;
    ASSERT_TRUE(catalogueNew || catalogueFile == oldCatalogue)
        << "ZANTOR.CAT is torn: " << catalogueFile.size() << " bytes";
    ASSERT_TRUE(backupNew || backupFile == oldBackup)
        << "ZANTOR.TMP is torn: " << backupFile.size() << " bytes";
    // The descriptions of the new catalogue come from the backup copy, which
    // must therefore hold the old catalogue whenever the new one is in place.
    ASSERT_TRUE(backupNew || !catalogueNew) << "ZANTOR.CAT replaced before ZANTOR.TMP was written";
    ASSERT_EQ(visibleLeftoversOfPictures(), std::vector<std::string>{});
    ASSERT_EQ(otherLeftoversOfWork(scanFiles), std::vector<std::string>{});
    ASSERT_EQ(loadedByALaterRun(), catalogueFile);
    ++outcomes[std::string(catalogueNew ? "CAT new" : "CAT old") + (backupNew ? ", TMP new" : ", TMP old")];
  }

  // A later build among everything the kills left: hidden new files beside
  // the pictures and stale scan files in the current directory.
  restoreFiles();
  ASSERT_GT(timeChild(build), 0);
  EXPECT_EQ(file("ZANTOR.CAT"), newCatalogue);

  int hidden = 0;
  for (const auto& entry : std::filesystem::directory_iterator(pictures.path()))
    if (entry.path().filename().string()[0] == '.') ++hidden;
  otherLeftoversOfWork(scanFiles);
  std::cout << "[ seeds    ] " << faultSeedNote(seed) << ": " << killed << " of " << TRIALS
            << " builds killed; ";
  for (const auto& [outcome, count] : outcomes) std::cout << outcome << ": " << count << "; ";
  std::cout << hidden << " hidden new files and " << scanFiles << " scan files left\n";
  EXPECT_GT(killed, 0);
  EXPECT_LT(killed, TRIALS);
  EXPECT_GT(outcomes.size(), 1u);
}

}  // namespace
