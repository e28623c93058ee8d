// The build: what it carries at start-up, and catalogues and directories it cannot read.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <ostream>
#include <string>
#include <vector>

#include "builder/build_sequence.h"
#include "builder_fixture.h"
#include "catalogue/stage_report.h"
#include "platform/files/file_faults.h"
#include "support/catalogue_test.h"
#include "support/unprivileged.h"

namespace {

const char INCLUDE[] = " Include current catalogue entries?";

TEST_F(BuildSequenceTest, TheBuildAtStartUpAsksNothingAndCarriesNothing) {
  writePicture("KEEP.GIF");
  writeWholeFile(scratch.file("ZANTOR.TMP"), crlfLines({pictureLine("KEEP.GIF"), KEPT}));
  buildCatalogue(Descriptions::empty);
  EXPECT_EQ(catalogueBytes(), crlfLines({pictureLine("KEEP.GIF"), EMPTY}));
  for (const std::string& message : box.messages()) EXPECT_NE(message, INCLUDE);
}

// A catalogue the build could not copy first would be lost if replaced, and
// a picture directory that cannot be listed is not one without pictures.
// Either build says "Cannot open ZANTOR.CAT" and leaves the catalogue, and
// the rights of what it could not read, as they were.
struct Unreadable {
  const char* name;
  const char* file;  // in the picture directory; empty: the directory itself
  mode_t mode;
  bool sorted;  // the scan found pictures and sorted them; only the replacement was refused
};

void PrintTo(const Unreadable& unreadable, std::ostream* out) { *out << unreadable.name; }

class UnreadableBuilds : public BuildSequenceTest,
                         public ::testing::WithParamInterface<Unreadable> {};

INSTANTIATE_TEST_SUITE_P(
    Refused, UnreadableBuilds,
    ::testing::Values(Unreadable{"Catalogue", "ZANTOR.CAT", 0222, true},  // writable, not readable
                      Unreadable{"Directory", "", 0333, false}),  // reachable by name, not listed
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(UnreadableBuilds, LeaveTheCatalogueAsItWas) {
  prepareRebuild();
  const std::string path = scratch.file(GetParam().file);
  ASSERT_EQ(chmod(path.c_str(), GetParam().mode), 0);
  keys.addText("  ");
  const int result = runAsUnprivileged([&] {
    buildCatalogue(Descriptions::empty);
    const std::vector<std::string>& shown = box.messages();
    bool refused =
        std::find(shown.begin(), shown.end(), "       Cannot open ZANTOR.CAT") != shown.end();
    return refused && box.showed("         Sorting entries..00%") == GetParam().sorted ? 0 : 1;
  });
  struct stat status;
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, GetParam().mode);
  ASSERT_EQ(chmod(scratch.path().c_str(), 0755), 0);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(catalogueBytes(), oldCatalogue);
  EXPECT_TRUE(leftovers().empty());
}

// A build run without the MessageBox, as a run without a screen has it,
// says nothing, waits for no key and tells by its outcome how it ended; the
// same build on the screen ends the same and shows the failure it returns.
TEST_F(BuildSequenceTest, TheOutcomeTellsHowTheBuildEndedWithOrWithoutTheScreen) {
  struct Case {
    const char* name;
    FileOperation operation;
    int times;  // the faulty calls (-1: every one); 0: no fault
    const char* file;
    StageOutcome outcome;
    const char* shown;  // the last message the screen shows
  } cases[] = {
      {"written", FileOperation::open, 0, "", StageOutcome::done, "       Building Catalogue..00%"},
      {"catalogueNotWritten", FileOperation::write, -1, "ZANTOR.CAT", StageOutcome::cannotWrite,
       "       Cannot write ZANTOR.CAT"},
      {"catalogueNotOpened", FileOperation::open, -1, "ZANTOR.CAT", StageOutcome::cannotOpen,
       "       Cannot open ZANTOR.CAT"},
      {"backupCopyNotMade", FileOperation::open, 1, "ZANTOR.TMP", StageOutcome::stopped,
       "      Cannot create ZANTOR.TMP"},
  };
  writePicture("KEEP.GIF");
  const std::string old = crlfLines({pictureLine("OLD.GIF"), "  old description"});
  for (const Case& c : cases) {
    for (const bool onScreen : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (onScreen ? " on the screen" : " without it"));
      resetForCatalogueTest(scratch);  // the screen cleared, the MessageBox reporting
      setKeySource(&keys);
      writeCatalogue(old);
      box.texts.clear();
      if (!onScreen) setStageReporter(nullptr);
      if (c.times != 0) injectFileFault(c.operation, ENOSPC, 0, c.times, c.file);
      if (onScreen && c.outcome != StageOutcome::done) keys.addText(" ");
      const StageOutcome outcome = buildCatalogue(Descriptions::kept);
      resetFileFaults();
      EXPECT_EQ(outcome, c.outcome);
      EXPECT_EQ(catalogueBytes() == old, c.outcome != StageOutcome::done);
      if (onScreen) {
        ASSERT_FALSE(box.messages().empty());
        EXPECT_EQ(box.messages().back(), c.shown);
      } else {
        EXPECT_TRUE(box.texts.empty());
      }
      EXPECT_TRUE(keys.empty());
    }
  }
}

}  // namespace
