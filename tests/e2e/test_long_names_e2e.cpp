// End to end in tmux: a folder of DOS and long names catalogued whole, descriptions kept, the viewer given the real path, a rename.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/session_steps.h"
#include "e2e/tmux_session.h"
#include "support/gif_fixture.h"
#include "support/process_settings.h"
#include "support/unprivileged.h"

namespace {

const char NOT_FOUND[] = "File ZANTOR.CAT not found.";
const char HOLIDAY[] = "holiday photo 2023.gif";

class LongNamesEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pictures' times are set, and shown by the program, in UTC.
    useUtcTimeZone();
    ASSERT_EQ(mkdir(tmux.path("pics").c_str(), 0777), 0);
  }

  // A 2x2 GIF89a picture of 1000 bytes, written on 15 March 1994 at the
  // minute given past 14:00, so that each picture has facts of its own.
  void writePicture(const std::string& name, int minute = 7) const {
    std::string bytes = makeGif(GifLayout{});
    bytes.resize(1000, '\0');
    writeFileBytes(tmux.path("pics/" + name), bytes);
    setFileTime(tmux.path("pics/" + name), 1994, 3, 15, 14, minute);
  }

  // Builds at the start, as there is no catalogue yet, and waits for `count` pictures.
  void startAndBuild(const std::string& count, const std::string& command = "") {
    tmux.start("TZ=UTC; export TZ; " +
               (command.empty() ? TmuxSession::zantorCommand({tmux.path("pics")}) : command));
    answerWait(tmux, NOT_FOUND);
    ASSERT_TRUE(tmux.waitForText(count + " GIF(s) found")) << tmux.capture();
  }

  // E on entry `entry` (from the first), the text, Enter, then W; waits for `saved`.
  void describeAndSave(int entry, const std::string& text, const std::string& saved) {
    for (int n = 0; n < entry; ++n) tmux.sendKeys({"Down"});
    tmux.sendKeys({"e"});
    tmux.sendText(text);
    ASSERT_TRUE(tmux.waitForText(text)) << tmux.capture();
    tmux.sendKeys({"Enter", "w"});
    ASSERT_TRUE(waitForFile(tmux, "pics/ZANTOR.CAT", saved)) << tmux.readFile("pics/ZANTOR.CAT");
  }

  // B answered Y; waits for `count` pictures and the catalogue `built`.
  void rebuildKeeping(const std::string& count, const std::string& built) {
    tmux.sendKeys({"b"});
    ASSERT_TRUE(tmux.waitForText("Include current catalogue entries?")) << tmux.capture();
    tmux.sendKeys({"y"});
    ASSERT_TRUE(tmux.waitForText(count + " GIF(s) found")) << tmux.capture();
    EXPECT_TRUE(waitForFile(tmux, "pics/ZANTOR.CAT", built)) << tmux.readFile("pics/ZANTOR.CAT");
  }

  TmuxSession tmux;
};

// The entry line of writePicture's picture under `name`, then `tail` when
// it is a long-named one.
std::string line(const std::string& name, const std::string& tail = "", int minute = 7) {
  const std::string::size_type dot = name.find('.');
  std::string base = name.substr(0, dot);
  base.resize(8, ' ');
  std::string text = base + " " + name.substr(dot + 1) +
                     "  89a    2x  2x2   GS     1000  03-15-94   2:" + (minute < 10 ? "0" : "") +
                     std::to_string(minute) + "p";
  return tail.empty() ? text : text + "  " + tail;
}

std::string catalogueOf(const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::string text;
  for (const auto& [entry, description] : pairs) text += entry + "\r\n" + description + "\r\n";
  return text;
}

TEST_F(LongNamesEndToEnd, EveryGifOfAFolderIsCataloguedWithItsLongNameInCp437) {
  writePicture("APPLE.GIF");
  writePicture(HOLIDAY);
  writePicture("caf\xC3\xA9.gif");
  writePicture("CMakeLogo.gif");
  writePicture("a\x1B[31mred.gif");  // bytes a terminal would act on
  writeFileBytes(tmux.path("pics/folder.open.gif"), "not a picture");
  setFileTime(tmux.path("pics/folder.open.gif"), 2000, 1, 1, 0, 5);
  writePicture(".hidden photo.gif");
  tmux.writeFile("pics/notes.txt", "GIF89a");
  startAndBuild("006");

  const std::string faulty =
      "FO~3EZFP GIF  ERROR in GIF file         13  01-01-00  12:05a  folder.open.gif";
  const std::vector<std::string> lines = {line("A3~N2KJW.GIF", "a?[31mred.gif"),
                                          line("APPLE.GIF"),
                                          line("CA~1F4IP.GIF", "caf\x82.gif"),
                                          line("CM~R51OR.GIF", "CMakeLogo.gif"),
                                          faulty,
                                          line("HO~VHZCW.GIF", "holiday photo 20")};
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const std::string& entry : lines) pairs.emplace_back(entry, "  ");
  EXPECT_EQ(tmux.readFile("pics/ZANTOR.CAT"), catalogueOf(pairs));
  // On the screen, CP437 as its characters; each entry on a row of its
  // own, at most 80 columns wide, with its description row below.
  const std::vector<std::string> shown = {line("A3~N2KJW.GIF", "a?[31mred.gif"),
                                          line("APPLE.GIF"),
                                          line("CA~1F4IP.GIF", "caf\xC3\xA9.gif"),
                                          line("CM~R51OR.GIF", "CMakeLogo.gif"),
                                          faulty,
                                          line("HO~VHZCW.GIF", "holiday photo 20")};
  for (std::size_t n = 0; n < shown.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(tmux.row(3 + 2 * static_cast<int>(n)), "  " + shown[n]) << tmux.capture();
    EXPECT_EQ(tmux.row(4 + 2 * static_cast<int>(n)), "") << tmux.capture();
  }
  EXPECT_EQ(tmux.row(13).size(), 80u) << "the longest row fills the width exactly";
  EXPECT_EQ(tmux.capture().find("hidden"), std::string::npos) << tmux.capture();
  endZantor(tmux);
}

TEST_F(LongNamesEndToEnd, ADescriptionOfALongNamedPictureSurvivesBAnsweredYes) {
  writePicture("APPLE.GIF");
  writePicture(HOLIDAY, 9);
  startAndBuild("002");
  const std::string holiday = line("HO~VHZCW.GIF", "holiday photo 20", 9);
  const std::string described = "         Sand and sea";
  describeAndSave(1, "Sand and sea",
                  catalogueOf({{line("APPLE.GIF"), "  "}, {holiday, described}}));

  // More long names, among them one that sorts before it.
  writePicture("another day.gif", 11);
  writePicture("PyBanner048.gif", 12);
  writePicture("zz top.gif", 13);
  rebuildKeeping("005", catalogueOf({{line("AN~Z6DU6.GIF", "another day.gif", 11), "  "},
                                     {line("APPLE.GIF"), "  "},
                                     {holiday, described},
                                     {line("PY~P1J00.GIF", "PyBanner048.gif", 12), "  "},
                                     {line("ZZ~P44ZQ.GIF", "zz top.gif", 13), "  "}}));
  endZantor(tmux);
}

TEST_F(LongNamesEndToEnd, APictureRenamedWithMvKeepsItsDescription) {
  writePicture("APPLE.GIF");
  writePicture("PEAR.GIF", 8);
  startAndBuild("002");
  const std::string described = "         Green and round";
  describeAndSave(0, "Green and round",
                  catalogueOf({{line("APPLE.GIF"), described}, {line("PEAR.GIF", "", 8), "  "}}));

  const std::string from = TmuxSession::shellQuote(tmux.path("pics/APPLE.GIF"));
  const std::string to = TmuxSession::shellQuote(tmux.path("pics/green apple.gif"));
  ASSERT_EQ(std::system(("mv " + from + " " + to).c_str()), 0);
  rebuildKeeping("002", catalogueOf({{line("GR~LQRIG.GIF", "green apple.gif"), described},
                                     {line("PEAR.GIF", "", 8), "  "}}));
  endZantor(tmux);
}

// Root's picture folder, which another user may write: that user puts a
// DOS-named picture on the alias of a described long name, and a long name
// that gives the alias of another and begins with the same sixteen
// characters, all its line shows. B answered Y leaves each description with
// its own picture, under the alias it has now.
TEST_F(LongNamesEndToEnd, PicturesPlantedOnAnAliasTakeNoDescriptionWithBAnsweredYes) {
  const std::string ours = "holiday photo 2023 078902.gif";
  writePicture(ours, 10);
  writePicture(HOLIDAY, 9);
  startAndBuild("002");
  const std::string shown = "holiday photo 20";
  const std::string numbered = "         Numbered", sand = "         Sand and sea";
  describeAndSave(0, "Numbered",
                  catalogueOf({{line("HO~3LC6K.GIF", shown, 10), numbered},
                               {line("HO~VHZCW.GIF", shown, 9), "  "}}));
  describeAndSave(1, "Sand and sea",
                  catalogueOf({{line("HO~3LC6K.GIF", shown, 10), numbered},
                               {line("HO~VHZCW.GIF", shown, 9), sand}}));

  ASSERT_EQ(chmod(tmux.path("pics").c_str(), 0777), 0);
  ASSERT_EQ(runAsUnprivileged([&] {
              writePicture("HO~VHZCW.GIF", 20);
              writePicture("holiday photo 2023 046499.gif", 21);
              return 0;
            }),
            0);
  rebuildKeeping("004", catalogueOf({{line("HO~3LC6K.GIF", shown, 21), "  "},
                                     {line("HO~3LC6L.GIF", shown, 10), numbered},
                                     {line("HO~VHZCW.GIF", "", 20), "  "},
                                     {line("HO~VHZCX.GIF", shown, 9), sand}}));
  endZantor(tmux);
}

// A name with blanks, quotes and a command substitution reaches a logging
// viewer as exactly its path, one argument that runs nothing.
TEST_F(LongNamesEndToEnd, EnterGivesTheViewerTheRealPathOfALongNamedPicture) {
  const std::string name = "it's \"$(touch pwned)\" now.gif";
  writePicture(name);
  tmux.writeFile("ZANTORV.BAT",
                 "@ECHO OFF\r\nfor a in \"$@\"; do printf '[%%s]\\n' \"$a\"; done >> " +
                     tmux.path("viewed.log") + "\r\n");
  startAndBuild("001");
  ASSERT_TRUE(tmux.waitForText("IT~SONE8 GIF")) << tmux.capture();
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(waitForViewerLog(tmux, "viewed.log", "[" + tmux.path("pics/" + name) + "]\n"))
      << tmux.readFile("viewed.log");
  ASSERT_TRUE(tmux.waitForText("001 GIF(s) found")) << tmux.capture();
  EXPECT_FALSE(tmux.fileExists("pwned"));
  EXPECT_FALSE(tmux.fileExists("pics/pwned"));
  endZantor(tmux);
}

}  // namespace
