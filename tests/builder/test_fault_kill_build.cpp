// kill -9 at 200 seeded moments of a build of 700 pictures: both files old or new, leftovers hidden and never taken in.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "builder/build_sequence.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_store.h"
#include "catalogue/saving.h"
#include "platform/console/keyboard.h"
#include "platform/files/dos_files.h"
#include "support/catalogue_fixture.h"
#include "support/catalogue_test.h"
#include "support/killed_catalogue_write.h"
#include "support/killed_child.h"
#include "support/picture_set.h"
#include "support/process_settings.h"
#include "support/recorders.h"
#include "support/scratch_directory.h"
#include "support/scripted_keys.h"

namespace {

constexpr int PICTURES = 700;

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

class KilledBuild : public KilledCatalogueWrite {
 protected:
  void SetUp() override {
    useUtcTimeZone();
    previousDirectory_ = currentDirectoryOrRoot();
    // The scan file goes to the current directory, apart from the pictures.
    ASSERT_EQ(chdir(work.path().c_str()), 0);
    resetForCatalogueTest(pictures);
    setKeySource(&keys);
    writePictureSet(pictures.path(), PICTURES);

    // The old catalogue: the pictures' own lines less the first fifty, with
    // a description on every third, as an earlier run left it.
    buildCatalogue(Descriptions::empty);
    const std::vector<std::string> fresh = crlfLinesOf(readWholeFile(pictures.file("ZANTOR.CAT")));
    ASSERT_EQ(fresh.size(), 2u * PICTURES);
    for (int n = 50; n < PICTURES; ++n) {
      oldCatalogue += fresh[2 * n] + "\r\n";
      oldCatalogue += n % 3 == 0 ? "         Kept " + std::to_string(n) + "\r\n" : "  \r\n";
    }
    oldBackup = catalogueText(10);
    std::filesystem::remove(pictures.file("ZANTOR.CAT"));
    std::filesystem::remove(pictures.file("ZANTOR.TMP"));
  }
  void TearDown() override {
    setKeySource(nullptr);
    resetDosFiles();
    resetCatalogueStore();
    EXPECT_EQ(chdir(previousDirectory_.c_str()), 0);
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
      if (isScanFileName(name))
        ++scanFiles;
      else if (name[0] != '.')
        names.push_back(name);
    }
    return names;
  }

  ScratchDirectory work;
  ScriptedKeys keys;
  SpeakerRecorder speaker;
  PauseRecorder pauses;

 private:
  std::string previousDirectory_;
};

TEST_F(KilledBuild, LeavesEachFileOldOrNewAndNothingALaterRunWouldTake) {
  const std::uint64_t seed = faultSeed();
  SCOPED_TRACE(faultSeedNote(seed));

  // A failure would wait for a key, and the keyboard has none: the child
  // then ends with status 1.
  // As after B answered y: the old descriptions are carried over.
  const auto build = [] { buildCatalogue(Descriptions::kept); };
  ASSERT_NO_FATAL_FAILURE(timeWholeRuns(build, "build"));
  const std::string newCatalogue = file("ZANTOR.CAT");
  ASSERT_EQ(file("ZANTOR.TMP"), oldCatalogue);  // the scan's copy of the old catalogue
  ASSERT_EQ(crlfLinesOf(newCatalogue).size(), 2u * PICTURES);
  ASSERT_NE(newCatalogue.find("         Kept 699\r\n"), std::string::npos);
  int scanFiles = 0;
  ASSERT_EQ(otherLeftoversOfWork(scanFiles), std::vector<std::string>{});
  ASSERT_EQ(scanFiles, 0);

  // The new backup copy is the scan's copy of the old catalogue, which the
  // descriptions of the new catalogue come from.
  const auto noLeftovers = [&] {
    ASSERT_EQ(visibleLeftoversOfPictures(), std::vector<std::string>{});
    ASSERT_EQ(otherLeftoversOfWork(scanFiles), std::vector<std::string>{});
  };
  ASSERT_NO_FATAL_FAILURE(
      killAtSeededMoments(build, "build", seed, newCatalogue, oldCatalogue, noLeftovers));

  // A later build among everything the kills left: hidden new files beside
  // the pictures and stale scan files in the current directory.
  restoreFiles();
  ASSERT_GT(timeChild(build), 0);
  EXPECT_EQ(file("ZANTOR.CAT"), newCatalogue);

  const int hidden = hiddenCount();
  otherLeftoversOfWork(scanFiles);
  printKills(seed, "build");
  std::cout << hidden << " hidden new files and " << scanFiles << " scan files left\n";
  expectKillsOnBothSides();
}

}  // namespace
