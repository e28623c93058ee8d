// Start-up up to the key loop: the console prepared, the load or the build, the rescue file told of.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include <ctime>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/browse_steps.h"
#include "app/exit_fixture.h"
#include "catalogue/catalogue_store.h"
#include "platform/console/console.h"
#include "platform/files/file_faults.h"
#include "support/catalogue_fixture.h"
#include "support/screen_reader.h"

namespace {

const std::string RESCUE_MESSAGE = "  Unsaved edits are in ZANTOR.SAV.";

class BrowseSteps : public ProgramFrameTest {
 protected:
  void SetUp() override {
    ProgramFrameTest::SetUp();
    // As at program start: the console untouched.
    resetConsole();
    console.stdoutIsTerminal = true;
  }
  // Sets a file's modification time `secondsAgo` seconds in the past.
  void age(const std::string& name, int secondsAgo) {
    timespec times[2];
    times[0].tv_sec = times[1].tv_sec = std::time(nullptr) - secondsAgo;
    times[0].tv_nsec = times[1].tv_nsec = 0;
    ASSERT_EQ(utimensat(AT_FDCWD, scratch.file(name).c_str(), times, 0), 0);
  }
};

}  // namespace

// With a catalogue: the wrap advance 0, the cursor hidden, the frame with
// its count, the first page with the first entry highlighted, the key loop
// (left here with Esc), and no message.
TEST_F(BrowseSteps, CatalogueIsShownFromItsFirstEntry) {
  writeCatalogueFile(scratch, catalogueText(12));
  catalogue.listCursor = ListCursor{1, 1};
  keys.add(27);
  startBrowsing();
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(log.messages.empty()) << log.messages.front();
  EXPECT_EQ(console.wrapAdvance, 0);
  EXPECT_EQ(console.cursorShape, CURSOR_HIDDEN);
  EXPECT_TRUE(console.fullScreen);
  EXPECT_EQ(catalogue.entryCount, 12);
  EXPECT_EQ(catalogue.listCursor.page, 0);
  EXPECT_EQ(catalogue.listCursor.row, 0);
  EXPECT_EQ(screenText(65, 24, 3), "012");
  EXPECT_NE(screenRow(3).find("PIC00000"), std::string::npos) << screenDump();
  EXPECT_EQ(attributeAt(3, 3), 0x70) << screenDump();
  EXPECT_EQ(attributeAt(3, 5), 7) << screenDump();
}

// An empty catalogue file: the build runs without the "not found", and
// with no pictures the box says so and waits.
TEST_F(BrowseSteps, EmptyCatalogueIsBuiltAndNoPicturesAreReported) {
  writeCatalogueFile(scratch, "");
  keys.add(' ');
  startBrowsing();
  EXPECT_TRUE(keys.empty());
  ASSERT_FALSE(log.messages.empty());
  EXPECT_EQ(log.messages.back(), "         No GIF files found.");
  for (const auto& message : log.messages) EXPECT_NE(message, "     File ZANTOR.CAT not found.");
  EXPECT_EQ(catalogue.entryCount, 0);
}

// A rescue file newer than the catalogue is told of after the load, and the
// start goes on as always; the file itself stays as it is.
TEST_F(BrowseSteps, NewerRescueFileIsToldOfAfterTheLoad) {
  writeCatalogueFile(scratch, catalogueText(3));
  writeWholeFile(scratch.file("ZANTOR.SAV"), "rescued\r\n");
  age("ZANTOR.CAT", 100);
  keys.add(' ');  // the message waits
  keys.add(27);
  startBrowsing();
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(log.messages, std::vector<std::string>{RESCUE_MESSAGE});
  EXPECT_EQ(catalogue.entryCount, 3);
  EXPECT_NE(screenRow(3).find("PIC00000"), std::string::npos) << "the list is drawn over the box";
  EXPECT_EQ(readWholeFile(scratch.file("ZANTOR.SAV")), "rescued\r\n");
}

// Only a file of the user's own is a rescue: another user can plant a link
// (to any file newer than the catalogue) or a file of their own under the
// name, and neither is told of as edits of this user's.
TEST_F(BrowseSteps, APlantedRescueFileIsNotToldOf) {
  constexpr uid_t NOBODY = 65534;
  writeWholeFile(scratch.file("newer"), "rescued\r\n");
  const std::vector<std::pair<const char*, std::function<void()>>> plants = {
      {"a link of another user to a newer file",
       [&] {
         ASSERT_EQ(symlink(scratch.file("newer").c_str(), scratch.file("ZANTOR.SAV").c_str()), 0);
         ASSERT_EQ(lchown(scratch.file("ZANTOR.SAV").c_str(), NOBODY, NOBODY), 0);
       }},
      {"a link of the user's own",
       [&] {
         ASSERT_EQ(symlink(scratch.file("newer").c_str(), scratch.file("ZANTOR.SAV").c_str()), 0);
       }},
      {"a regular file of another user",
       [&] {
         writeWholeFile(scratch.file("ZANTOR.SAV"), "rescued\r\n");
         ASSERT_EQ(chown(scratch.file("ZANTOR.SAV").c_str(), NOBODY, NOBODY), 0);
       }},
  };
  for (const auto& [what, plant] : plants) {
    SCOPED_TRACE(what);
    resetCatalogueStore();
    log.messages.clear();
    unlink(scratch.file("ZANTOR.SAV").c_str());
    writeCatalogueFile(scratch, catalogueText(3));
    age("ZANTOR.CAT", 100);
    plant();
    // Esc ends the key loop; a notice would take it, and the second Esc.
    keys.add(27);
    keys.add(27);
    startBrowsing();
    EXPECT_TRUE(log.messages.empty()) << log.messages.front();
    EXPECT_EQ(catalogue.entryCount, 3);
    while (!keys.empty()) keys.nextKey();
  }
}

TEST_F(BrowseSteps, OlderRescueFileIsNotToldOf) {
  writeCatalogueFile(scratch, catalogueText(3));
  writeWholeFile(scratch.file("ZANTOR.SAV"), "rescued\r\n");
  age("ZANTOR.SAV", 100);
  keys.add(27);
  startBrowsing();
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(log.messages.empty());
}

// Without a catalogue the rescue file is the newest copy there is: told of
// right after the "not found", before the build writes a new catalogue.
TEST_F(BrowseSteps, RescueFileWithoutACatalogueIsToldOfBeforeTheBuild) {
  writeWholeFile(scratch.file("ZANTOR.SAV"), "rescued\r\n");
  keys.add(' ');
  keys.add(' ');
  keys.add(' ');
  startBrowsing();
  EXPECT_TRUE(keys.empty());
  ASSERT_GE(log.messages.size(), 3u);
  EXPECT_EQ(log.messages[0], "     File ZANTOR.CAT not found.");
  EXPECT_EQ(log.messages[1], RESCUE_MESSAGE);
  EXPECT_EQ(log.messages.back(), "         No GIF files found.");
  EXPECT_EQ(readWholeFile(scratch.file("ZANTOR.SAV")), "rescued\r\n");
}

// A catalogue that could not be read from its first line shows nothing, so
// start-up builds one; the backup copy made first has the descriptions,
// and the new catalogue keeps them rather than replacing the unreadable
// one with empty descriptions (a later B would copy that over the backup).
TEST_F(BrowseSteps, ACatalogueUnreadableAtTheLoadKeepsItsDescriptionsThroughTheBuild) {
  const std::string described = catalogueTextTyped(3, {{1, "the second"}});
  writeCatalogueFile(scratch, described);
  writeCataloguePictures(scratch.path(), 3);
  injectFileFault(FileOperation::read, EIO, 0, 1, "ZANTOR.CAT");
  for (int key = 0; key < 4; ++key) keys.add(' ');
  keys.add(27);
  startBrowsing();
  resetFileFaults();
  ASSERT_FALSE(log.messages.empty());
  EXPECT_EQ(log.messages.front(), "     File ZANTOR.CAT not found.");
  EXPECT_EQ(readWholeFile(scratch.file("ZANTOR.TMP")), described);
  EXPECT_EQ(catalogue.entryCount, 3);
  EXPECT_NE(readWholeFile(scratch.file("ZANTOR.CAT")).find("         the second\r\n"),
            std::string::npos)
      << readWholeFile(scratch.file("ZANTOR.CAT"));
}
