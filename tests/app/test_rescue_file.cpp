// The rescue file: written only for unsaved edits in a whole table, and the ending on a termination.
#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "app/exit_fixture.h"
#include "app/rescue_file.h"
#include "app/termination.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_store.h"
#include "catalogue/saving.h"
#include "platform/file_faults.h"
#include "support/catalogue_fixture.h"

namespace {

using RescueFile = ProgramFrameTest;

bool exists(const std::string& path) { return std::ifstream(path).good(); }

}  // namespace

TEST_F(RescueFile, WithoutEditsNothingIsWritten) {
  loadPairs(3);
  EXPECT_FALSE(rescueUnsavedEdits());
  EXPECT_FALSE(exists(scratch.file("ZANTOR.SAV")));
}

// The rescue holds the table byte for byte as a save would write it, and
// leaves ZANTOR.CAT alone.
TEST_F(RescueFile, EditedTableIsWrittenAsASaveWouldWriteIt) {
  loadPairs(4);
  std::strncpy(entryAt(2).descriptionBlock, "         Rescued text\n", LINE_SIZE);
  catalogue.editCount = 1;
  ASSERT_TRUE(rescueUnsavedEdits());
  EXPECT_TRUE(log.messages.empty());
  EXPECT_EQ(readWholeFile(scratch.file("ZANTOR.CAT")), catalogueText(4));
  const std::string rescued = readWholeFile(scratch.file("ZANTOR.SAV"));
  ASSERT_TRUE(writeCatalogue());
  EXPECT_EQ(rescued, readWholeFile(scratch.file("ZANTOR.CAT")));
  EXPECT_NE(rescued.find("Rescued text\r\n"), std::string::npos);
}

// The lines beyond the 700th pair are part of the rescue too.
TEST_F(RescueFile, TailBeyondSevenHundredPairsIsRescued) {
  keys.add(' ');  // "Only the first 700 entries shown." waits
  loadPairs(702);
  catalogue.editCount = 1;
  ASSERT_TRUE(rescueUnsavedEdits());
  EXPECT_EQ(readWholeFile(scratch.file("ZANTOR.SAV")), catalogueText(702));
}

// During a rebuild the table has been given back: nothing whole to rescue.
TEST_F(RescueFile, ReleasedTableIsNotWritten) {
  loadPairs(3);
  catalogue.editCount = 1;
  releaseEntries();
  EXPECT_FALSE(tableIsWhole());
  EXPECT_FALSE(rescueUnsavedEdits());
  EXPECT_FALSE(exists(scratch.file("ZANTOR.SAV")));
}

TEST_F(RescueFile, UnwritableRescueFileIsNoCrash) {
  loadPairs(2);
  catalogue.editCount = 1;
  injectFileFault(FileOperation::open, EACCES, 0, -1, "ZANTOR.SAV");
  EXPECT_FALSE(rescueUnsavedEdits());
  EXPECT_FALSE(exists(scratch.file("ZANTOR.SAV")));
  EXPECT_EQ(readWholeFile(scratch.file("ZANTOR.CAT")), catalogueText(2));
}

// The ending itself: the rescue, then the process ends by the signal.
TEST_F(RescueFile, TerminationRescuesAndEndsByTheSignal) {
  // Forked at the statement, so the child has this test's directory and table.
  GTEST_FLAG_SET(death_test_style, "fast");
  loadPairs(2);
  catalogue.editCount = 1;
  EXPECT_EXIT(endOnTermination(SIGTERM), ::testing::KilledBySignal(SIGTERM), "");
  EXPECT_EQ(readWholeFile(scratch.file("ZANTOR.SAV")), catalogueText(2));

  catalogue.editCount = 0;
  std::remove(scratch.file("ZANTOR.SAV").c_str());
  EXPECT_EXIT(endOnTermination(SIGHUP), ::testing::KilledBySignal(SIGHUP), "");
  EXPECT_FALSE(exists(scratch.file("ZANTOR.SAV")));
}
