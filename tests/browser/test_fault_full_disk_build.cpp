// A full disk at every write of a rebuild of 700 pictures (the seam, and real file size limits): the old catalogue whole, nothing left behind.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "browser/key_loop.h"
#include "builder/builder_fixture.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_store.h"
#include "catalogue/saving.h"
#include "platform/files/dos_file_stream.h"
#include "platform/files/file_faults.h"
#include "support/catalogue_fixture.h"
#include "support/catalogue_test.h"
#include "support/disk_faults.h"
#include "support/key_read_log.h"
#include "support/killed_child.h"
#include "support/picture_set.h"
#include "support/process_settings.h"
#include "support/recorders.h"
#include "support/scratch_directory.h"

namespace {

constexpr int PICTURES = 700;

const std::string SAVE_QUESTION = "     Save changes to ZANTOR.CAT?";
const std::string INCLUDE_QUESTION = " Include current catalogue entries?";
const std::string CANNOT_OPEN = "       Cannot open ZANTOR.CAT";
const std::string CANNOT_CREATE = "      Cannot create ZANTOR.TMP";
const std::string CANNOT_WRITE = "       Cannot write ZANTOR.CAT";

using Texts = std::vector<std::string>;

class FullDiskBuild : public ::testing::Test {
 protected:
  // The pictures are made once: the tests only read them.
  static void SetUpTestSuite() {
    pictures_ = new ScratchDirectory;
    writePictureSet(pictures_->path(), PICTURES);
  }
  static void TearDownTestSuite() {
    delete pictures_;
    pictures_ = nullptr;
  }

  void SetUp() override {
    useUtcTimeZone();
    previousDirectory_ = currentDirectoryOrRoot();
    ASSERT_EQ(chdir(work.path().c_str()), 0);
    resetForCatalogueTest(*pictures_);
    std::filesystem::remove(picture("ZANTOR.CAT"));
    std::filesystem::remove(picture("ZANTOR.TMP"));
    buildWithoutKeys();
    // The old catalogue lacks the first fifty pictures and describes every third.
    const std::string fresh = readWholeFile(picture("ZANTOR.CAT"));
    std::size_t at = 0;
    for (int n = 0; n < PICTURES; ++n) {
      std::size_t entryEnd = fresh.find("\r\n", at) + 2;
      std::size_t pairEnd = fresh.find("\r\n", entryEnd) + 2;
      if (n >= 50)
        oldCatalogue += fresh.substr(at, entryEnd - at) +
                        (n % 3 == 0 ? "         Kept " + std::to_string(n) + "\r\n" : "  \r\n");
      at = pairEnd;
    }
    oldBackup = catalogueText(10);
  }
  void TearDown() override {
    setKeySource(nullptr);
    resetFileFaults();
    resetDosFiles();
    resetCatalogueStore();
    std::filesystem::remove(picture("ZANTOR.CAT"));
    std::filesystem::remove(picture("ZANTOR.TMP"));
    EXPECT_EQ(chdir(previousDirectory_.c_str()), 0);
  }

  static std::string picture(const std::string& name) { return pictures_->file(name); }
  std::string file(const char* name) const { return fileOrMissing(picture(name)); }

  // The old files restored and loaded with an unsaved edit counted, then B
  // answered n (do not save first) and y (keep the descriptions), keys for
  // the failure boxes, and Esc. The box texts at the key reads.
  Texts pressB() {
    restoreFiles();
    return loadAndPressB();
  }
  void restoreFiles() const { writeCatalogueFiles(*pictures_, oldCatalogue, oldBackup); }
  Texts loadAndPressB() {
    resetCatalogueStore();
    KeyReadLog keys;
    if (loadCatalogue() != StageOutcome::done) return {"<old catalogue not loaded>"};
    catalogue.editCount = 3;
    for (int code : {int{'B'}, int{'n'}, int{'y'}, int{'x'}, int{'x'}, int{'x'}, int{'x'}, 27})
      keys.add(code);
    speaker.events.clear();
    runKeyLoop();
    return keys.boxTexts;
  }

  // Hidden names beside the pictures and temporary names in the current directory.
  std::vector<std::string> leftovers() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(pictures_->path()))
      if (entry.path().filename().string()[0] == '.') names.push_back(entry.path().string());
    for (const auto& entry : std::filesystem::directory_iterator(work.path()))
      names.push_back(entry.path().string());
    return names;
  }

  // What the table holds after the rebuild, in the catalogue format.
  std::string tableAfter() const {
    const std::string copy = results.file("table.cat");
    return writeTableTo(copy) == StageOutcome::done ? readWholeFile(copy) : "<not written>";
  }

  // After a failed rebuild: the old catalogue on disk and in the table, the
  // backup copy old or the copy of the catalogue, the edit still counted,
  // nothing left behind.
  void expectNothingLost() {
    EXPECT_TRUE(file("ZANTOR.CAT") == oldCatalogue) << file("ZANTOR.CAT").size() << " bytes";
    const std::string backup = file("ZANTOR.TMP");
    EXPECT_TRUE(backup == oldBackup || backup == oldCatalogue) << backup.size() << " bytes";
    EXPECT_EQ(catalogue.editCount, 3);
    EXPECT_EQ(catalogue.entryCount, PICTURES - 50);
    EXPECT_TRUE(tableAfter() == oldCatalogue) << "the table does not hold the old catalogue";
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
    EXPECT_TRUE(dosFiles.openStreams.empty());
    EXPECT_EQ(speaker.count(1000), 0);
  }

  static ScratchDirectory* pictures_;
  ScratchDirectory work;
  ScratchDirectory results;
  SpeakerRecorder speaker;
  PauseRecorder pauses;
  std::string oldCatalogue, oldBackup;

 private:
  std::string previousDirectory_;
};

ScratchDirectory* FullDiskBuild::pictures_ = nullptr;

class EveryCall : public FullDiskBuild, public ::testing::WithParamInterface<DiskFault> {};

INSTANTIATE_TEST_SUITE_P(Faults, EveryCall, ::testing::ValuesIn(fullDiskFaults()), diskFaultName);

// From the k-th call on, every call of the operation fails, on every file
// (the backup copy, the scan file and the catalogue file, on one disk); k
// runs until the rebuild gets through.
TEST_P(EveryCall, LeavesTheOldCatalogueWholeAndNothingBehind) {
  const Texts questions{SAVE_QUESTION, INCLUDE_QUESTION};
  ASSERT_EQ(pressB(), questions);
  const std::string newCatalogue = file("ZANTOR.CAT");
  ASSERT_NE(newCatalogue, oldCatalogue);
  ASSERT_NE(newCatalogue.find("         Kept 699\r\n"), std::string::npos);

  const bool write = GetParam().operation == FileOperation::write;
  // The road each failure takes, by the file it met first.
  const std::set<Texts> allowed =
      write ? std::set<Texts>{{SAVE_QUESTION, INCLUDE_QUESTION, CANNOT_CREATE, CANNOT_WRITE,
                               CANNOT_OPEN},
                              {SAVE_QUESTION, INCLUDE_QUESTION, CANNOT_WRITE, CANNOT_OPEN},
                              {SAVE_QUESTION, INCLUDE_QUESTION, CANNOT_WRITE}}
            // The scan file is neither synced nor renamed; a backup copy
            // that failed keeps the catalogue from being replaced.
            : std::set<Texts>{{SAVE_QUESTION, INCLUDE_QUESTION, CANNOT_CREATE, CANNOT_WRITE},
                              {SAVE_QUESTION, INCLUDE_QUESTION, CANNOT_WRITE}};
  std::set<Texts> seen;
  int failures = 0;
  for (int skip = 0;; ++skip) {
    SCOPED_TRACE("the operation fails from its call " + std::to_string(skip) + " on");
    injectFileFault(GetParam().operation, GetParam().error, skip, -1);
    const Texts acknowledged = pressB();
    resetFileFaults();
    if (file("ZANTOR.CAT") == newCatalogue) {
      EXPECT_EQ(acknowledged, questions);
      break;
    }
    ++failures;
    EXPECT_EQ(allowed.count(acknowledged), 1u) << ::testing::PrintToString(acknowledged);
    seen.insert(acknowledged);
    expectNothingLost();
    ASSERT_LT(skip, 1000);
  }
  // Every road was taken: the failure met each file in turn.
  EXPECT_EQ(seen, allowed);
  // At least one failure for each write of the backup copy and of the
  // catalogue file, which are written a block at a time.
  const int writesEach =
      static_cast<int>((oldCatalogue.size() + FILE_WRITE_BLOCK - 1) / FILE_WRITE_BLOCK);
  EXPECT_GE(failures, write ? 2 * writesEach : 2);
}

// A real limit on the size of every file, as the kernel gives it for a full
// disk (short writes, then EFBIG), in a child that ignores SIGXFSZ.
TEST_F(FullDiskBuild, FileSizeLimitsLeaveTheOldCatalogueWholeAndNothingBehind) {
  const std::string textsFile = results.file("texts");
  const std::string tableFile = results.file("table.cat");
  // Each limit stops a different file first: everything, the scan file
  // (43 KB), the backup copy of the old catalogue, the new catalogue.
  for (long limit : {0L, 4096L, 30000L, static_cast<long>(oldCatalogue.size()) - 1,
                     static_cast<long>(oldCatalogue.size()) + 1000}) {
    SCOPED_TRACE("file size limit " + std::to_string(limit));
    std::filesystem::remove(textsFile);
    restoreFiles();
    const long took = timeChild([&] {
      signal(SIGXFSZ, SIG_IGN);
      struct rlimit size = {static_cast<rlim_t>(limit), RLIM_INFINITY};
      if (setrlimit(RLIMIT_FSIZE, &size) != 0) throw 1;
      const Texts acknowledged = loadAndPressB();
      // The limit is lifted again for the report.
      size.rlim_cur = RLIM_INFINITY;
      if (setrlimit(RLIMIT_FSIZE, &size) != 0) throw 1;
      std::string report;
      for (const std::string& text : acknowledged) report += text + "\n";
      report += "editCount " + std::to_string(catalogue.editCount) + "\n";
      report += "entryCount " + std::to_string(catalogue.entryCount) + "\n";
      std::ofstream(textsFile) << report;
    });
    ASSERT_GT(took, 0) << "the child failed";
    ASSERT_TRUE(std::filesystem::exists(textsFile));
    const std::string report = readWholeFile(textsFile);
    EXPECT_NE(report.find(CANNOT_WRITE + "\n"), std::string::npos) << report;
    EXPECT_NE(report.find("editCount 3\n"), std::string::npos) << report;
    EXPECT_NE(report.find("entryCount " + std::to_string(PICTURES - 50) + "\n"), std::string::npos)
        << report;
    EXPECT_TRUE(file("ZANTOR.CAT") == oldCatalogue) << file("ZANTOR.CAT").size() << " bytes";
    const std::string backup = file("ZANTOR.TMP");
    EXPECT_TRUE(backup == oldBackup || backup == oldCatalogue) << backup.size() << " bytes";
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
  }
}

}  // namespace
