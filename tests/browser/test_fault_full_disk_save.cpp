// A full disk (or a failing sync or rename) at every write of a W save of some thousand entries: the old files whole, the edits kept.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "browser/key_loop.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_store.h"
#include "platform/files/dos_file_stream.h"
#include "platform/files/file_faults.h"
#include "support/catalogue_fixture.h"
#include "support/catalogue_test.h"
#include "support/disk_faults.h"
#include "support/key_read_log.h"
#include "support/recorders.h"
#include "support/scratch_directory.h"

namespace {

const std::string CANNOT_CREATE = "      Cannot create ZANTOR.TMP";
const std::string CANNOT_WRITE = "       Cannot write ZANTOR.CAT";

using Texts = std::vector<std::string>;

class FullDiskSave : public ::testing::TestWithParam<DiskFault> {
 protected:
  void SetUp() override {
    resetForCatalogueTest(pictures);
    // Enough entries that each file is written in three writes or more.
    int entries = 700;
    while (catalogueText(entries).size() <= 2 * FILE_WRITE_BLOCK) entries += entries / 2;
    oldCatalogue = catalogueText(entries);
    oldBackup = catalogueText(3);
    restoreFiles();
    ASSERT_EQ(loadCatalogue(), StageOutcome::done);
    char edited[LINE_SIZE] = "         An edit not saved yet\n";
    copyToBlock(edited, entryAt(entries - 1).descriptionBlock, LINE_SIZE);
  }
  void TearDown() override {
    resetFileFaults();
    resetCatalogueStore();
    resetDosFiles();
  }
  // The same text as loaded, so the run takes it for the file it loaded.
  void restoreFiles() const {
    writeCatalogueFiles(pictures, oldCatalogue, oldBackup);
    catalogue.onDisk = pathIdentity(pictures.file("ZANTOR.CAT"));
  }
  std::vector<std::string> hiddenFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(pictures.path()))
      if (entry.path().filename().string()[0] == '.') names.push_back(entry.path().filename());
    return names;
  }
  // W as the first save of a run, with keys for the failure boxes, then Esc.
  // The box texts at the key reads: the failures acknowledged.
  Texts pressW(SpeakerRecorder& speaker) {
    restoreFiles();
    catalogue.backupMade = 0;
    catalogue.editCount = 5;
    KeyReadLog keys;
    for (int code : {int{'W'}, int{'x'}, int{'x'}, int{'x'}, 27}) keys.add(code);
    speaker.events.clear();
    runKeyLoop();
    return keys.boxTexts;
  }

  ScratchDirectory pictures;
  std::string oldCatalogue, oldBackup;
  PauseRecorder pauses;
};

INSTANTIATE_TEST_SUITE_P(Faults, FullDiskSave, ::testing::ValuesIn(fullDiskFaults()),
                         diskFaultName);

// From the k-th call on, every call of the operation fails, on every file,
// as a disk that has filled up; k runs until the save gets through.
TEST_P(FullDiskSave, EveryCallFailingLeavesTheOldFilesWholeAndTheEditsCounted) {
  SpeakerRecorder speaker;
  ASSERT_EQ(pressW(speaker), Texts{});
  const std::string newCatalogue = readWholeFile(pictures.file("ZANTOR.CAT"));
  ASSERT_NE(newCatalogue, oldCatalogue);
  ASSERT_EQ(catalogue.editCount, 0);

  int failures = 0;
  for (int skip = 0;; ++skip) {
    SCOPED_TRACE("the operation fails from its call " + std::to_string(skip) + " on");
    injectFileFault(GetParam().operation, GetParam().error, skip, -1);
    const Texts acknowledged = pressW(speaker);
    resetFileFaults();
    const std::string catalogueFile = readWholeFile(pictures.file("ZANTOR.CAT"));
    if (catalogueFile == newCatalogue) {
      // Past the last call: the save went through as without a fault.
      EXPECT_EQ(acknowledged, Texts{});
      EXPECT_EQ(catalogue.editCount, 0);
      break;
    }
    ++failures;
    ASSERT_EQ(catalogueFile, oldCatalogue);
    const std::string backupFile = readWholeFile(pictures.file("ZANTOR.TMP"));
    if (backupFile == oldBackup) {
      EXPECT_EQ(acknowledged, (Texts{CANNOT_CREATE, CANNOT_WRITE}));
    } else {
      EXPECT_EQ(backupFile, oldCatalogue);
      EXPECT_EQ(acknowledged, Texts{CANNOT_WRITE});
    }
    EXPECT_EQ(catalogue.editCount, 5);
    EXPECT_EQ(speaker.count(1000), 0) << "no done beep after a failed write";
    EXPECT_EQ(hiddenFiles(), std::vector<std::string>{});
    EXPECT_TRUE(dosFiles.openStreams.empty());
    ASSERT_LT(skip, 1000);
  }
  // Each of the two files is written in a write a block (three or more,
  // so later writes fail too), synced and renamed once.
  const std::size_t writesEach = (oldCatalogue.size() + FILE_WRITE_BLOCK - 1) / FILE_WRITE_BLOCK;
  const int expected =
      GetParam().operation == FileOperation::write ? 2 * static_cast<int>(writesEach) : 2;
  EXPECT_GE(failures, expected);
}

}  // namespace
