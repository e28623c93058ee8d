// The picture directory settled from the command line, and the paths joined from it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "catalogue/catalogue_file.h"
#include "catalogue/picture_directory.h"
#include "platform/files/dos_files.h"

namespace {

// Gives settlePictureDirectory one argument at a time and compares what it leaves in the shared
// programFrame, and the path catalogueFilePath then joins, with an answer written by hand. In
// those answers expand turns a leading "@" into the working directory as it is when the test runs.
// The root has a separate test, since it must move the whole process there and back.
struct DirectoryCase {
  const char* argument;  // null: no argument
  std::string expected;  // "@" stands for the current directory
};

std::string expand(const std::string& pattern) {
  // Searching backwards from position 0 can match only at the start, so an "@" further in stays
  // literal.
  if (pattern.rfind("@", 0) != 0) return pattern;
  std::string here = currentDirectory();
  // "/home" becomes "/home/", while "/" stays as it is.
  if (here.back() != '/') here += '/';
  return here + pattern.substr(1);
}

class PictureDirectoryTest : public ::testing::TestWithParam<DirectoryCase> {
 protected:
  // programFrame outlives a test, so it is reset on both sides to keep one case's directory out of
  // the next.
  void SetUp() override { resetProgramFrame(); }
  void TearDown() override { resetProgramFrame(); }
};

}  // namespace

TEST_P(PictureDirectoryTest, IsTheArgumentWithOneSlashOrTheCurrentDirectory) {
  const DirectoryCase& c = GetParam();
  settlePictureDirectory(c.argument);
  const std::string expected = expand(c.expected);
  EXPECT_EQ(programFrame.pictureDirectory, expected);
  EXPECT_EQ(programFrame.driveName, "");
  EXPECT_EQ(programFrame.directoryName, expected);
  EXPECT_EQ(catalogueFilePath(".CAT"), expected + "ZANTOR.CAT");
}

// Null and empty both mean the current directory. "-?" and "/h" are expected as folder names, not
// switches, and a backslash is an ordinary character that still gets a "/" after it.
INSTANTIATE_TEST_SUITE_P(Arguments, PictureDirectoryTest,
                         ::testing::Values(DirectoryCase{nullptr, "@"}, DirectoryCase{"", "@"},
                                           DirectoryCase{"pics", "pics/"},
                                           DirectoryCase{"my pics/old", "my pics/old/"},
                                           DirectoryCase{"/srv/pics", "/srv/pics/"},
                                           DirectoryCase{"/srv/pics/", "/srv/pics/"},
                                           DirectoryCase{"/", "/"}, DirectoryCase{"-?", "-?/"},
                                           DirectoryCase{"/h", "/h/"},
                                           DirectoryCase{"a\\b", "a\\b/"}));

// At the root the current directory already ends in '/': it is not doubled.
TEST(PictureDirectoryRoot, CurrentDirectoryAtTheRootIsOneSlash) {
  char saved[4096];
  // Without a saved path there is no way back, so the test stops here, before it leaves the
  // directory.
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  ASSERT_EQ(chdir("/"), 0);
  resetProgramFrame();
  settlePictureDirectory(nullptr);
  // Both results are copied while the process is still at the root, ahead of the reset below.
  const std::string shown = programFrame.pictureDirectory;
  const std::string catalogueFile = catalogueFilePath(".CAT");
  ASSERT_EQ(chdir(saved), 0);
  resetProgramFrame();
  EXPECT_EQ(shown, "/");
  EXPECT_EQ(catalogueFile, "/ZANTOR.CAT");
}
