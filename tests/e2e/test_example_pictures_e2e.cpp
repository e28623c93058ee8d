// End to end: the example pictures of examples/pictures/ as shipped, browsed, rebuilt and shown by chafa.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "e2e/processes.h"
#include "e2e/session_steps.h"
#include "e2e/tmux_session.h"
#include "support/example_pictures.h"
#include "support/scratch_directory.h"

namespace {

const std::string EXAMPLES = std::string(ZANTOR_SOURCE_DIR) + "/examples/pictures";

// The example pictures and their catalogue, copied into the session's "pics".
void copyExamples(const TmuxSession& tmux) { std::filesystem::copy(EXAMPLES, tmux.path("pics")); }

bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string directories = path != nullptr ? path : "";
  for (std::size_t from = 0; from <= directories.size();) {
    std::size_t to = directories.find(':', from);
    if (to == std::string::npos) to = directories.size();
    const std::string candidate = directories.substr(from, to - from) + "/" + program;
    if (to > from && access(candidate.c_str(), X_OK) == 0) return true;
    from = to + 1;
  }
  return false;
}

}  // namespace

// The pictures in the folder are the generator's, byte for byte, and the
// folder holds nothing else but their catalogue.
TEST(ExamplePictures, TheFolderHoldsExactlyTheGeneratedPictures) {
  std::set<std::string> expected = {"ZANTOR.CAT"};
  for (const ExamplePicture& picture : examplePictures()) {
    expected.insert(picture.name);
    EXPECT_EQ(readWholeFile(EXAMPLES + "/" + picture.name), picture.bytes)
        << picture.name << ": remake the pictures (README, \"The example pictures\")";
  }
  std::set<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(EXAMPLES)) {
    const std::string name = entry.path().filename();
    if (name != "ZANTOR.TMP" && name != "ZANTOR.SAV") found.insert(name);
  }
  EXPECT_EQ(found, expected);
  EXPECT_EQ(expected.size(), 13u) << "a dozen pictures and the catalogue";
}

// Started on a copy of the folder, ZANTOR shows its catalogue at once,
// descriptions included; B with Y builds it anew from the pictures, every
// one a readable GIF, and keeps the descriptions.
TEST(ExamplePictures, BrowseAndRebuildWithoutAnUnreadablePicture) {
  TmuxSession tmux;
  copyExamples(tmux);
  tmux.start(TmuxSession::zantorCommand({"pics"}));
  ASSERT_TRUE(tmux.waitForText("012 GIF(s) found")) << tmux.capture();
  EXPECT_NE(tmux.capture().find("A cat's face"), std::string::npos) << tmux.capture();
  EXPECT_NE(tmux.capture().find("holiday photo 20"), std::string::npos) << tmux.capture();
  tmux.sendKeys({"b"});
  ASSERT_TRUE(tmux.waitForText("Include current catalogue entries?")) << tmux.capture();
  tmux.sendKeys({"y"});
  ASSERT_TRUE(tmux.waitForGone("Include current")) << tmux.capture();
  ASSERT_TRUE(tmux.waitForText("012 GIF(s) found")) << tmux.capture();
  ASSERT_TRUE(tmux.waitForText("A cat's face")) << tmux.capture();
  const std::string catalogue = tmux.readFile("pics/ZANTOR.CAT");
  EXPECT_EQ(catalogue.find("ERROR"), std::string::npos) << catalogue;
  EXPECT_EQ(std::count(catalogue.begin(), catalogue.end(), '\n'), 24) << catalogue;
  EXPECT_NE(catalogue.find("Three frames that loop"), std::string::npos) << catalogue;
  endZantor(tmux);
}

// The chafa example with the real chafa and the animated picture: the
// animation plays once and the script reaches its prompt, where a key goes
// back to ZANTOR.
TEST(ExamplePictures, TheChafaExamplePlaysTheAnimationOnceAndReachesItsPrompt) {
  TmuxSession tmux;
  if (!onPath("chafa")) GTEST_SKIP() << "chafa is not installed";
  copyExamples(tmux);
  tmux.writeFile("ZANTORV.BAT",
                 readWholeFile(std::string(ZANTOR_SOURCE_DIR) + "/examples/ZANTORV.BAT"));
  tmux.start(TmuxSession::zantorCommand({"pics"}));
  ASSERT_TRUE(tmux.waitForText("BO~MDMGL GIF")) << tmux.capture();
  tmux.sendKeys({"Enter"});  // the first entry: the bouncing ball
  ASSERT_TRUE(tmux.waitForText("Press any key to go back to ZANTOR.")) << tmux.capture();
  ASSERT_TRUE(waitForDescendant(tmux.programPid(), "dd")) << "the script reached its key read";
  tmux.sendKeys({"x"});
  ASSERT_TRUE(tmux.waitForText("012 GIF(s) found")) << tmux.capture();
  EXPECT_EQ(tmux.capture().find("The viewer ended with an error."), std::string::npos);
  endZantor(tmux);
}
