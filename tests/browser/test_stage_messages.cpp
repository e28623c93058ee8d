// The reporter the program installs on the screen: each stage report as the MessageBox's message, and the overwrite question.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/stage_messages.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/saving.h"
#include "catalogue/stage_report.h"
#include "support/catalogue_fixture.h"
#include "support/catalogue_test.h"

namespace {

class StageMessagesTest : public CatalogueTest {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    showStageReportsInMessageBox();
  }
};

TEST_F(StageMessagesTest, EachReportIsItsMessageAndAFailureWaitsForAKey) {
  struct Case {
    StageReport report;
    const char* text;
    bool waits;
  };
  for (const Case& c : {Case{StageReport::copying, "  Copying ZANTOR.CAT to ZANTOR.TMP", false},
                        Case{StageReport::writing, "         Writing ZANTOR.CAT", false},
                        Case{StageReport::building, "       Building Catalogue", false},
                        Case{StageReport::sorting, "         Sorting entries..00%", false},
                        Case{StageReport::notFound, "     File ZANTOR.CAT not found.", true},
                        Case{StageReport::outOfMemory, "           Out of memory.", true},
                        Case{StageReport::cannotOpen, "       Cannot open ZANTOR.CAT", true},
                        Case{StageReport::cannotWrite, "       Cannot write ZANTOR.CAT", true},
                        Case{StageReport::cannotCreate, "      Cannot create ZANTOR.TMP", true}}) {
    SCOPED_TRACE(c.text);
    log.messages.clear();
    keys.add('x');
    reportStage(c.report);
    EXPECT_EQ(log.messages, std::vector<std::string>{c.text});
    EXPECT_EQ(keys.empty(), c.waits);
    if (!c.waits) keys.nextKey();
  }
}

// Only Y or y lets a changed catalogue be overwritten; silenced, nothing is
// shown, no key is read, and the answer is no.
TEST_F(StageMessagesTest, TheOverwriteQuestionTakesYesOnly) {
  for (const int answer : {int{'y'}, int{'Y'}, int{'n'}, 27, 13}) {
    SCOPED_TRACE(answer);
    log.messages.clear();
    keys.add(answer);
    EXPECT_EQ(userAllowsOverwrite(), answer == 'y' || answer == 'Y');
    EXPECT_EQ(log.messages, std::vector<std::string>{"Changed on disk. Overwrite ZANTOR.CAT?"});
    EXPECT_TRUE(keys.empty());
  }
  setStageReporter(nullptr);
  log.messages.clear();
  keys.add('y');
  EXPECT_FALSE(userAllowsOverwrite());
  reportStage(StageReport::cannotOpen);
  EXPECT_TRUE(log.messages.empty());
  EXPECT_FALSE(keys.empty());
}

// A stage's failure through the browser's reporter: shown once, and told
// by the outcome too.
TEST_F(StageMessagesTest, AStageShowsItsFailureAndReturnsIt) {
  keys.add('x');
  EXPECT_EQ(loadCatalogue(), StageOutcome::notFound);
  EXPECT_EQ(log.messages, std::vector<std::string>{"     File ZANTOR.CAT not found."});
  EXPECT_TRUE(keys.empty());

  writeCatalogueFile(directory, catalogueText(2));
  ASSERT_EQ(loadCatalogue(), StageOutcome::done);
  writeCatalogueFile(directory, catalogueText(3));  // another run's save
  log.messages.clear();
  keys.add('n');
  EXPECT_EQ(saveChanges(), StageOutcome::stopped);
  EXPECT_EQ(log.messages, std::vector<std::string>{"Changed on disk. Overwrite ZANTOR.CAT?"});
  EXPECT_EQ(readWholeFile(directory.file("ZANTOR.CAT")), catalogueText(3));
}

}  // namespace
