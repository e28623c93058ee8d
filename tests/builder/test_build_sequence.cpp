// The build: what it carries at start-up, and catalogues and directories it cannot read.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "builder/build_sequence.h"
#include "builder_fixture.h"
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

// A catalogue the build could not copy first would be lost if replaced.
TEST_F(BuildSequenceTest, AnUnreadableCatalogueIsLeftAsItWas) {
  prepareRebuild();
  ASSERT_EQ(chmod(scratch.file("ZANTOR.CAT").c_str(), 0222), 0);  // writable, not readable
  keys.addText("  ");
  const int result = runAsUnprivileged([&] {
    buildCatalogue(Descriptions::empty);
    const std::vector<std::string>& shown = box.messages();
    bool refused =
        std::find(shown.begin(), shown.end(), "       Cannot open ZANTOR.CAT") != shown.end();
    return refused ? 0 : 1;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(catalogueBytes(), oldCatalogue);
  struct stat status;
  ASSERT_EQ(stat(scratch.file("ZANTOR.CAT").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0222u);
  EXPECT_TRUE(leftovers().empty());
}

// A picture directory that cannot be listed is not one without pictures.
TEST_F(BuildSequenceTest, AnUnlistableDirectoryLeavesTheCatalogueAsItWas) {
  prepareRebuild();
  ASSERT_EQ(chmod(scratch.path().c_str(), 0333), 0);  // files reachable by name, not listed
  keys.addText("  ");
  const int result = runAsUnprivileged([&] {
    buildCatalogue(Descriptions::empty);
    const std::vector<std::string>& shown = box.messages();
    bool refused =
        std::find(shown.begin(), shown.end(), "       Cannot open ZANTOR.CAT") != shown.end();
    return refused && !box.showed("         Sorting entries..00%") ? 0 : 1;
  });
  ASSERT_EQ(chmod(scratch.path().c_str(), 0755), 0);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(catalogueBytes(), oldCatalogue);
  EXPECT_TRUE(leftovers().empty());
}

}  // namespace
