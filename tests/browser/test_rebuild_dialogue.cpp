// The rebuild command: its questions, carried descriptions, unsaved edits, unreadable catalogues.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "browser/key_loop.h"
#include "browser/rebuild_dialogue.h"
#include "builder/builder_fixture.h"
#include "catalogue/catalogue_store.h"
#include "catalogue/saving.h"
#include "platform/files/dos_files.h"
#include "platform/files/file_faults.h"
#include "platform/system/heap_blocks.h"

namespace {

// The two questions a rebuild can ask, compared as whole strings, so the leading blanks count.
// With unsaved edits SAVE comes first, and the scripted keys must answer it before INCLUDE.
const char INCLUDE[] = " Include current catalogue entries?";
const char SAVE[] = "     Save changes to ZANTOR.CAT?";

TEST_F(BuildSequenceTest, RebuildAnsweredYesCarriesTheDescriptionsOver) {
  prepareRebuild();
  keys.add('y');
  rebuildCatalogue();
  EXPECT_EQ(catalogueBytes(), newCatalogue(KEPT));
  // After the rebuild the backup copy holds the previous catalogue byte for byte.
  EXPECT_EQ(readWholeFile(scratch.file("ZANTOR.TMP")), oldCatalogue);
  // Being the first message also shows that SAVE is not asked when nothing has been edited.
  EXPECT_EQ(box.messages().front(), INCLUDE);
  EXPECT_EQ(catalogue.entryCount, 2);
  EXPECT_STREQ(entryAt(0).descriptionBlock, (KEPT + "\n").c_str());
  EXPECT_EQ(catalogue.markTable[0], UNMARKED);
  EXPECT_EQ(blocksInUse(), 4);
  EXPECT_TRUE(leftovers().empty());
  // The catalogue the build wrote is this run's own: saving over it asks nothing.
  EXPECT_EQ(saveChanges(), StageOutcome::done);
  EXPECT_FALSE(box.showed("Changed on disk. Overwrite ZANTOR.CAT?"));
}

TEST_F(BuildSequenceTest, RebuildAnsweredOtherwiseGivesEmptyDescriptions) {
  // Each answer is a list of key codes because an extended key arrives as two, 0 and then 72. Both
  // must be taken, or the check for leftover keys fails. Capital Y counts as yes, so that case
  // alone expects the descriptions to be kept.
  struct Answer {
    const char* name;
    std::vector<int> codes;
  } answers[] = {{"n", {'n'}}, {"Enter", {13}}, {"Y", {'Y'}}, {"extendedKey", {0, 72}}};
  for (const Answer& answer : answers) {
    SCOPED_TRACE(answer.name);
    resetCatalogueStore();
    prepareRebuild();
    for (int code : answer.codes) keys.add(code);
    rebuildCatalogue();
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(catalogueBytes(), newCatalogue(answer.codes[0] == 'Y' ? KEPT : EMPTY));
  }
}

// With no earlier catalogue there is nothing to copy, so even a yes yields an empty description
// and no ZANTOR.TMP appears. The picture's time, 2001-02-03 4:05, is expected in its line as
// "02-03-01   4:05a".
TEST_F(BuildSequenceTest, YesWithoutABackupCopyGivesEmptyDescriptions) {
  writePicture("NEW.GIF", 2001, 2, 3, 4, 5);
  keys.add('y');
  rebuildCatalogue();
  EXPECT_EQ(catalogueBytes(), crlfLines({pictureLine("NEW.GIF", "02-03-01   4:05a"), EMPTY}));
  EXPECT_FALSE(fileExists(scratch.file("ZANTOR.TMP")));
}

TEST_F(BuildSequenceTest, AnEmptyDirectoryEndsTheKeyLoopWithNoGifFiles) {
  prepareRebuild();
  ASSERT_EQ(std::remove(scratch.file("KEEP.GIF").c_str()), 0);
  ASSERT_EQ(std::remove(scratch.file("NEW.GIF").c_str()), 0);
  // b starts the rebuild, n declines the old entries and the blank dismisses the last message. No
  // Esc follows, so the loop must end by itself once no pictures are found.
  keys.addText("bn ");
  runKeyLoop();
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(catalogueBytes(), "");
  EXPECT_EQ(readWholeFile(scratch.file("ZANTOR.TMP")), oldCatalogue);
  EXPECT_EQ(catalogue.entryCount, 0);
  // Both progress boxes appear at 00% even though there are no entries to sort or build.
  EXPECT_TRUE(box.showed("         Sorting entries..00%"));
  EXPECT_TRUE(box.showed("       Building Catalogue..00%"));
  EXPECT_EQ(box.messages().back(), "         No GIF files found.");
}

TEST_F(BuildSequenceTest, UnsavedEditsSavedFirstAreCarriedOver) {
  prepareRebuild();
  editKeptDescription("         edited, not saved\n");
  // The first y saves the edits, the second includes the current entries. The edited text reaches
  // the new catalogue because the save comes before the rebuild.
  keys.addText("yy");
  rebuildCatalogue();
  EXPECT_EQ(catalogue.editCount, 0);
  EXPECT_EQ(catalogueBytes(), newCatalogue("         edited, not saved"));
  const std::vector<std::string>& shown = box.messages();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), SAVE);
  EXPECT_NE(std::find(shown.begin(), shown.end(), INCLUDE), shown.end());
}

TEST_F(BuildSequenceTest, UnsavedEditsNotSavedAreLost) {
  prepareRebuild();
  editKeptDescription("         edited, not saved\n");
  keys.addText("ny");
  rebuildCatalogue();
  // Neither the declined save nor the rebuild resets the edit count.
  EXPECT_EQ(catalogue.editCount, 1);
  EXPECT_EQ(catalogueBytes(), newCatalogue(KEPT));
  EXPECT_EQ(box.messages().front(), SAVE);
}

// The save before a rebuild that fails, or that the user declines because
// another run has replaced ZANTOR.CAT meanwhile: nothing is rebuilt.
TEST_F(BuildSequenceTest, AFailedSaveAbandonsTheRebuild) {
  struct Case {
    const char* name;
    bool otherRunSaved;  // else the disk is full
    const char* keys;    // the save question's answer, then the failure's
    const char* message;
  } cases[] = {
      {"diskFull", false, "y ", "       Cannot write ZANTOR.CAT"},
      {"changedOnDisk", true, "yn", "Changed on disk. Overwrite ZANTOR.CAT?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetCatalogueStore();
    resetFileFaults();
    prepareRebuild();
    editKeptDescription("         edited, not saved\n");
    // Taken after the edit, so the comparison below shows that the abandoned rebuild neither freed
    // nor kept any heap blocks.
    const long blocks = blocksInUse();
    std::string onDisk = oldCatalogue;
    if (c.otherRunSaved) {
      onDisk = crlfLines({pictureLine("KEEP.GIF"), "  the other run's description"});
      // Written under another name and renamed over ZANTOR.CAT, so that the name now leads to a
      // different file, as after another run's save.
      writeWholeFile(scratch.file("OTHER.NEW"), onDisk);
      ASSERT_EQ(std::rename(scratch.file("OTHER.NEW").c_str(), scratch.file("ZANTOR.CAT").c_str()),
                0);
    } else {
      injectFileFault(FileOperation::write, ENOSPC, 0, -1, "ZANTOR.CAT");
    }
    // Drops the messages of the previous case, so the checks below see this case's alone.
    box.texts.clear();
    keys.addText(c.keys);
    rebuildCatalogue();
    EXPECT_TRUE(keys.empty());
    EXPECT_TRUE(box.showed(c.message));
    for (const std::string& message : box.texts) EXPECT_NE(message, INCLUDE);
    EXPECT_EQ(catalogue.editCount, 1);
    EXPECT_EQ(catalogue.entryCount, 2);
    EXPECT_EQ(blocksInUse(), blocks);
    // The old table is still in memory: the edited picture is entry 1 here, while a finished
    // rebuild would have put it at entry 0.
    EXPECT_STREQ(entryAt(1).descriptionBlock, "         edited, not saved\n");
    EXPECT_EQ(catalogueBytes(), onDisk);
    EXPECT_TRUE(leftovers().empty());
  }
}

// A backup copy that cannot be made: the build goes on when the old
// catalogue holds no description text, since nothing is lost with it, and
// otherwise stops after "Cannot create ZANTOR.TMP" alone. An old backup copy
// left from an earlier run gives no descriptions to the build either.
TEST_F(BuildSequenceTest, ABackupCopyThatCannotBeMadeStopsTheBuildOnlyForDescriptions) {
  const std::string CANNOT_CREATE = "      Cannot create ZANTOR.TMP";
  // Blanks alone do not count as a description, so the third case builds although its catalogue
  // has two entries. The word "kept" in the fourth is enough to stop the build.
  struct Case {
    const char* name;
    bool catalogueExists;
    std::string catalogue;
    bool builds;
  } cases[] = {
      {"noCatalogue", false, "", true},
      {"empty", true, "", true},
      {"blankDescriptions", true,
       crlfLines({pictureLine("GONE.GIF"), "  ", pictureLine("KEEP.GIF"), "         "}), true},
      {"oneDescription", true,
       crlfLines({pictureLine("GONE.GIF"), "  ", pictureLine("KEEP.GIF"), "         kept"}), false},
  };
  writePicture("KEEP.GIF");
  writePicture("NEW.GIF", 2001, 2, 3, 4, 5);
  // This description belongs to a picture that is in the directory, so it would show up in the new
  // catalogue if the build read the old backup copy.
  const std::string stale = crlfLines({pictureLine("KEEP.GIF"), "  stale"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetCatalogueStore();
    std::remove(scratch.file("ZANTOR.CAT").c_str());
    if (c.catalogueExists) writeCatalogue(c.catalogue);
    writeWholeFile(scratch.file("ZANTOR.TMP"), stale);
    resetFileFaults();
    injectFileFault(FileOperation::open, EACCES, 0, 1, "ZANTOR.TMP");  // its creation only
    box.texts.clear();
    keys.add('y');
    // The blank dismisses the message about the backup copy. Without a catalogue no copy is tried,
    // so no message waits and an extra key would be left over.
    if (c.catalogueExists) keys.add(' ');
    // Running out of keys means that one more box waited. It is caught here so that the remaining
    // cases still run, after the files the interrupted rebuild left open are reset.
    try {
      rebuildCatalogue();
    } catch (const KeysExhausted&) {
      ADD_FAILURE() << "a second message waited for a key";
      resetDosFiles();
    }
    EXPECT_TRUE(keys.empty());
    // Repeats of the same failure text in a row are counted once, so the comparison is about which
    // failures were shown, not how often a box was recorded.
    std::vector<std::string> failures;
    for (const std::string& text : box.texts)
      if (text.find("Cannot") != std::string::npos && (failures.empty() || failures.back() != text))
        failures.push_back(text);
    EXPECT_EQ(failures, c.catalogueExists ? std::vector<std::string>{CANNOT_CREATE}
                                          : std::vector<std::string>{});
    // A build that goes on gives empty descriptions in spite of the y, and one that stops leaves
    // the catalogue's bytes alone.
    EXPECT_EQ(catalogueBytes(), c.builds ? newCatalogue(EMPTY) : c.catalogue);
    EXPECT_EQ(readWholeFile(scratch.file("ZANTOR.TMP")), stale);
    EXPECT_TRUE(leftovers().empty());
  }
}

TEST_F(BuildSequenceTest, ACatalogueWithAReadErrorIsLeftAsItWas) {
  prepareRebuild();
  injectFileFault(FileOperation::read, EIO, 0, -1, "ZANTOR.CAT");
  keys.addText("y     ");  // the copy, the build and the load each report it
  rebuildCatalogue();
  // The fault has no part in the checks that follow, which read the catalogue back. Unused blanks
  // are not checked for here, so the script may hold more than are needed.
  resetFileFaults();
  EXPECT_TRUE(box.showed("       Cannot open ZANTOR.CAT"));
  EXPECT_EQ(catalogueBytes(), oldCatalogue);
  EXPECT_TRUE(leftovers().empty());
}

}  // namespace
