// End to end: a picture folder that another user swaps for a link while ZANTOR runs receives everything the run writes, and the link's target nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "e2e/polling.h"
#include "e2e/session_steps.h"
#include "e2e/tmux_session.h"
#include "support/catalogue_fixture.h"
#include "support/unprivileged.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t NOBODY = 65534;

// The way the run is made to write after the swap: a SIGHUP, the w key, or a new build with the b
// key.
enum class Write { hangUp, save, build };

// Root runs ZANTOR on shared/pics, inside a directory user 65534 may
// write; that user moves the folder aside and puts a link to root's
// private 0700 directory in its place.
class SwappedFolder : public ::testing::TestWithParam<Write> {
 protected:
  void SetUp() override {
    ASSERT_EQ(mkdir(tmux.path("shared").c_str(), 0755), 0);
    // Renaming an entry takes write permission on its parent directory, so owning shared is enough
    // for user 65534 to move pics, though pics itself stays root's.
    ASSERT_EQ(chown(tmux.path("shared").c_str(), NOBODY, NOBODY), 0);
    ASSERT_EQ(mkdir(tmux.path("shared/pics").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(tmux.path("private").c_str(), 0700), 0);
    tmux.writeFile("shared/pics/ZANTOR.CAT", catalogueText(3));
    writeCataloguePictures(tmux.path("shared/pics/"), 3);
    tmux.start(TmuxSession::zantorCommand({tmux.path("shared/pics")}));
    // The swap must come after ZANTOR has loaded the folder; the count and the last of the entries
    // 0 to 2 on the screen show that it has.
    ASSERT_TRUE(tmux.waitForText("003 GIF(s) found")) << tmux.capture();
    ASSERT_TRUE(tmux.waitForText("PIC00002")) << tmux.capture();
  }

  void editFirstDescription(const std::string& text) {
    tmux.sendKeys({"e"});
    // The visible cursor marks the open editor. Text sent earlier could be taken as commands of
    // the list.
    ASSERT_TRUE(pollUntil([&] { return tmux.paneFormat("#{cursor_flag}") == "1"; }));
    tmux.sendText(text);
    ASSERT_TRUE(tmux.waitForText(text)) << tmux.capture();
    tmux.sendKeys({"Enter"});
    ASSERT_TRUE(pollUntil([&] { return tmux.paneFormat("#{cursor_flag}") == "0"; }));
  }

  void swapTheFolder() {
    const std::string pictures = tmux.path("shared/pics");
    const std::string moved = tmux.path("shared/moved");
    const std::string target = tmux.path("private");
    // The result tells the failed step: 1 for the rename, 2 for the link, 0 when both are done.
    ASSERT_EQ(runAsUnprivileged([&] {
                if (std::rename(pictures.c_str(), moved.c_str()) != 0) return 1;
                return symlink(target.c_str(), pictures.c_str()) == 0 ? 0 : 2;
              }),
              0);
  }

  TmuxSession tmux;
};

TEST_P(SwappedFolder, NothingIsWrittenThroughTheLink) {
  // The edit makes the text in memory differ from the file on disk, so the checks below can tell
  // new contents from old. The build needs no edit.
  if (GetParam() != Write::build) editFirstDescription("Kept in the folder");
  swapTheFolder();
  switch (GetParam()) {
    case Write::hangUp:
      ASSERT_EQ(kill(tmux.programPid(), SIGHUP), 0);
      ASSERT_TRUE(tmux.waitForExit()) << tmux.capture();
      break;
    case Write::save:
      tmux.sendKeys({"w"});
      // From here on the real folder is reached as shared/moved, since shared/pics now leads to
      // private.
      ASSERT_TRUE(waitForFile(tmux, "shared/moved/ZANTOR.CAT",
                              catalogueTextTyped(3, {{0, "Kept in the folder"}})))
          << tmux.readFile("shared/moved/ZANTOR.CAT");
      endZantor(tmux);
      break;
    case Write::build:
      tmux.sendKeys({"b"});
      ASSERT_TRUE(tmux.waitForText("Include current catalogue entries?")) << tmux.capture();
      tmux.sendKeys({"y"});
      ASSERT_TRUE(tmux.waitForGone("Include current catalogue entries?")) << tmux.capture();
      // The count is 003 before and after the build, as the folder still holds the same three
      // pictures, so the waits around it follow the question and the sorting too.
      ASSERT_TRUE(tmux.waitForText("003 GIF(s) found")) << tmux.capture();
      ASSERT_TRUE(tmux.waitForGone("Sorting")) << tmux.capture();
      endZantor(tmux);
      break;
  }

  // The message is evaluated only on failure, when the directory has an entry for the iterator to
  // point to.
  EXPECT_TRUE(fs::is_empty(tmux.path("private")))
      << fs::directory_iterator(tmux.path("private"))->path();
  switch (GetParam()) {
    case Write::hangUp:
      // A hang-up puts the edited text in ZANTOR.SAV and leaves ZANTOR.CAT as it was.
      EXPECT_EQ(tmux.readFile("shared/moved/ZANTOR.SAV"),
                catalogueTextTyped(3, {{0, "Kept in the folder"}}));
      EXPECT_EQ(tmux.readFile("shared/moved/ZANTOR.CAT"), catalogueText(3));
      break;
    case Write::save:
      // The new ZANTOR.CAT was awaited above; the contents from before the save are in ZANTOR.TMP.
      EXPECT_EQ(tmux.readFile("shared/moved/ZANTOR.TMP"), catalogueText(3));
      break;
    case Write::build:
      EXPECT_EQ(tmux.readFile("shared/moved/ZANTOR.TMP"), catalogueText(3));
      EXPECT_TRUE(tmux.fileExists("shared/moved/ZANTOR.CAT"));
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Writes, SwappedFolder,
                         ::testing::Values(Write::hangUp, Write::save, Write::build),
                         [](const ::testing::TestParamInfo<Write>& info) {
                           switch (info.param) {
                             case Write::hangUp:
                               return "HangUp";
                             case Write::save:
                               return "Save";
                             case Write::build:
                               return "Build";
                           }
                           // Reached by no enumerator, since each case returns; test name suffixes
                           // must be unique and not empty.
                           return "";
                         });

}  // namespace
