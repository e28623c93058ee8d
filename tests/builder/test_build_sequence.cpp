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

namespace {

// A picture of the directory: its name and the minute past 14:00 it was written.
struct Picture {
  const char* name;
  int minute;
};

// B answered Y in a folder another user may write, who has put pictures
// there since the catalogue was saved.
struct Planted {
  const char* name;
  std::vector<Picture> ours;
  std::vector<std::string> old;  // the saved catalogue's lines
  std::vector<Picture> planted;  // by user 65534
  std::vector<std::string> expected;
};

void PrintTo(const Planted& planted, std::ostream* out) { *out << planted.name; }

std::string at(int minute) { return "03-15-94   2:" + std::to_string(minute) + "p"; }
std::string longLine(const char* alias, int minute, const char* tail) {
  return pictureLine(alias, at(minute).c_str()) + "  " + tail;
}

// "holiday photo 2023.gif" gives HO~VHZCW; the two numbered ones both give
// HO~3LC6K, and their lines show the same sixteen characters of them.
const char HOLIDAY[] = "holiday photo 2023.gif";
const char OURS[] = "holiday photo 2023 078902.gif";
const char THEIRS[] = "holiday photo 2023 046499.gif";
const char SHOWN[] = "holiday photo 20";
const char SAND[] = "  sand and sea";
const char BLANK[] = "  ";

const Planted PLANTED[] = {
    {"aDosNameOnALongNamesAlias",
     {{HOLIDAY, 10}},
     {longLine("HO~VHZCW.GIF", 10, SHOWN), SAND},
     {{"HO~VHZCW.GIF", 20}},
     {pictureLine("HO~VHZCW.GIF", at(20).c_str()), BLANK, longLine("HO~VHZCX.GIF", 10, SHOWN),
      SAND}},
    {"aDosNameOnALongNamesAliasWithItsFacts",
     {{HOLIDAY, 10}},
     {longLine("HO~VHZCW.GIF", 10, SHOWN), SAND},
     {{"HO~VHZCW.GIF", 10}},
     {pictureLine("HO~VHZCW.GIF", at(10).c_str()), BLANK, longLine("HO~VHZCX.GIF", 10, SHOWN),
      SAND}},
    {"aLongNameWithTheSameAliasAndStart",
     {{OURS, 10}},
     {longLine("HO~3LC6K.GIF", 10, SHOWN), SAND},
     {{THEIRS, 20}},
     {longLine("HO~3LC6K.GIF", 20, SHOWN), BLANK, longLine("HO~3LC6L.GIF", 10, SHOWN), SAND}},
    // Nothing in the catalogue tells the two apart: neither is given it.
    {"aLongNameWithTheSameAliasStartAndFacts",
     {{OURS, 10}},
     {longLine("HO~3LC6K.GIF", 10, SHOWN), SAND},
     {{THEIRS, 10}},
     {longLine("HO~3LC6K.GIF", 10, SHOWN), BLANK, longLine("HO~3LC6L.GIF", 10, SHOWN), BLANK}},
    // What the user did, with nobody else's pictures, keeps every description.
    {"aLongNamedPictureEdited",
     {{HOLIDAY, 30}},
     {longLine("HO~VHZCW.GIF", 10, SHOWN), SAND},
     {},
     {longLine("HO~VHZCW.GIF", 30, SHOWN), SAND}},
    {"bothCollidingNamesDescribedOneEdited",
     {{THEIRS, 20}, {OURS, 30}},
     {longLine("HO~3LC6K.GIF", 20, SHOWN), "  theirs", longLine("HO~3LC6L.GIF", 10, SHOWN), SAND},
     {},
     {longLine("HO~3LC6K.GIF", 20, SHOWN), "  theirs", longLine("HO~3LC6L.GIF", 30, SHOWN), SAND}},
    {"theFirstOfTwoCollidingNamesDeleted",
     {{OURS, 10}},
     {longLine("HO~3LC6K.GIF", 20, SHOWN), "  theirs", longLine("HO~3LC6L.GIF", 10, SHOWN), SAND},
     {},
     {longLine("HO~3LC6K.GIF", 10, SHOWN), SAND}},
};

class PlantedPictures : public BuildSequenceTest, public ::testing::WithParamInterface<Planted> {};

INSTANTIATE_TEST_SUITE_P(Builds, PlantedPictures, ::testing::ValuesIn(PLANTED),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(PlantedPictures, KeepEachDescriptionWithItsOwnPicture) {
  const Planted& c = GetParam();
  for (const Picture& picture : c.ours) writePicture(picture.name, 1994, 3, 15, 14, picture.minute);
  writeCatalogue(crlfLines(c.old));
  ASSERT_EQ(chmod(scratch.path().c_str(), 0777), 0);
  ASSERT_EQ(runAsUnprivileged([&] {
              for (const Picture& picture : c.planted)
                writePicture(picture.name, 1994, 3, 15, 14, picture.minute);
              return 0;
            }),
            0);
  ASSERT_EQ(chmod(scratch.path().c_str(), 0755), 0);
  buildCatalogue(Descriptions::kept);
  EXPECT_EQ(catalogueBytes(), crlfLines(c.expected));
}

}  // namespace
