// End to end in tmux: the build at start-up, the rebuild keeping a saved description, 2,500 pictures, a directory without pictures.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "e2e/session_steps.h"
#include "e2e/tmux_session.h"
#include "support/gif_fixture.h"
#include "support/process_settings.h"
#include "support/turkish_locale.h"

namespace {

// Shown at start-up when the picture directory has no catalogue; answering it lets the build
// begin.
const char NOT_FOUND[] = "File ZANTOR.CAT not found.";

// Each test gets a fresh fixture, and with it its own session and empty "pics". A test first
// writes its pictures, then calls start(), then answers the missing catalogue's key wait.
class BuilderEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pictures' times are set, and shown by the program, in UTC.
    useUtcTimeZone();
    ASSERT_EQ(mkdir(tmux.path("pics").c_str(), 0777), 0);
  }

  // A 2x2 GIF89a picture of 1000 bytes, or a GIF87a one of 640x480 with 256
  // colours, interlaced, of 1500 bytes.
  void writePicture(const std::string& name, bool large, int year, int month, int day, int hour,
                    int minute) {
    GifLayout layout;
    if (large) {
      layout.signature = "GIF87a";
      layout.width = 640;
      layout.height = 480;
      // The top bit announces a global colour table and the low three bits, 7, give its size:
      // 2^(7+1) = 256 colours, the "x256" of the entry line.
      layout.packed = 0xF7;
      layout.interlaced = true;
      layout.withImageData = false;
    }
    std::string bytes = makeGif(layout);
    // Brings the file to an exact size, padding with zero bytes, because the entry line shows the
    // size.
    bytes.resize(large ? 1500 : 1000, '\0');
    const std::string path = tmux.path("pics/" + name);
    writeFileBytes(path, bytes);
    // Comes after the write, which would set the modification time to now.
    setFileTime(path, year, month, day, hour, minute);
  }

  // `environment`: assignments put before the program, such as a locale's.
  void start(const std::string& environment = "") {
    // TZ is exported in the session's shell, so the program started there formats the times in UTC
    // as well. `environment` stands directly before the program's command.
    tmux.start("TZ=UTC; export TZ; " + environment + " " +
               TmuxSession::zantorCommand({tmux.path("pics")}));
  }

  // Polls the catalogue file until it holds exactly `content`.
  bool waitForCatalogue(const std::string& content) const {
    return waitForFile(tmux, "pics/ZANTOR.CAT", content);
  }

  // Scan files and hidden files left in the program's current directory or the picture directory.
  std::vector<std::string> leftovers() const {
    std::vector<std::string> names;
    for (const std::string& directory : {tmux.scratch(), tmux.path("pics")}) {
      // A directory that cannot be opened adds no names.
      DIR* listing = opendir(directory.c_str());
      if (listing == nullptr) continue;
      while (dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        // Matches names that begin with TMP, such as TMP1.$$$. ZANTOR.TMP, the backup a save
        // makes, does not begin so and is not counted.
        if (name.rfind("TMP", 0) == 0 || name[0] == '.') names.push_back(name);
      }
      closedir(listing);
    }
    return names;
  }

  TmuxSession tmux;
};

// What writePicture's arguments must look like in the catalogue: 14:07 on 15 March 1994 becomes
// "03-15-94   2:07p", and five past midnight becomes "12:05a". The large picture, written
// interlaced, has GI where the small ones have GS.
const std::string APPLE = "APPLE    GIF  89a    2x  2x2   GS     1000  03-15-94   2:07p";
const std::string ZEBRA = "ZEBRA    gif  87a  640x480x256 GI     1500  01-01-00  12:05a";
const std::string MANGO = "MANGO    GIF  89a    2x  2x2   GS     1000  07-04-05   1:30p";

// ZEBRA is written before APPLE, yet APPLE must be listed first. NOTES.TXT begins like a GIF but
// has another extension, so the count must stay at 2.
TEST_F(BuilderEndToEnd, StartUpWithoutACatalogueBuildsAndListsThePictures) {
  writePicture("ZEBRA.gif", true, 2000, 1, 1, 0, 5);
  writePicture("APPLE.GIF", false, 1994, 3, 15, 14, 7);
  tmux.writeFile("pics/NOTES.TXT", "GIF89a, not a picture\n");
  start();
  answerWait(tmux, NOT_FOUND);
  // Waits for the later of the two entries, then takes one capture for the checks below, so that
  // both positions come from the same screen.
  ASSERT_TRUE(tmux.waitForText(ZEBRA)) << tmux.capture();
  const std::string screen = tmux.capture();
  ASSERT_NE(screen.find(APPLE), std::string::npos) << screen;
  EXPECT_LT(screen.find(APPLE), screen.find(ZEBRA)) << screen;
  EXPECT_NE(screen.find("002 GIF(s) found"), std::string::npos) << screen;
  // Each picture takes two lines ended by CR LF: its entry, then its description, which is two
  // blanks when there is none.
  EXPECT_EQ(tmux.readFile("pics/ZANTOR.CAT"), APPLE + "\r\n  \r\n" + ZEBRA + "\r\n  \r\n");
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(leftovers().empty()) << leftovers().front();
  endZantor(tmux);
}

TEST_F(BuilderEndToEnd, ASavedDescriptionSurvivesARebuildAnsweredYes) {
  writePicture("APPLE.GIF", false, 1994, 3, 15, 14, 7);
  writePicture("ZEBRA.gif", true, 2000, 1, 1, 0, 5);
  start();
  answerWait(tmux, NOT_FOUND);
  ASSERT_TRUE(tmux.waitForText(APPLE)) << tmux.capture();

  // Down moves from APPLE to ZEBRA, the entry that stays in the directory through the rebuild
  // below.
  tmux.sendKeys({"Down", "e"});
  tmux.sendText("Stripes, black & white");
  ASSERT_TRUE(tmux.waitForText("Stripes, black & white")) << tmux.capture();
  tmux.sendKeys({"Enter", "w"});
  // The catalogue indents a typed description by nine blanks.
  const std::string described = "         Stripes, black & white";
  // The save must have reached the file before B is pressed; with an edit still unsaved, B would
  // first ask whether to save it.
  ASSERT_TRUE(waitForCatalogue(APPLE + "\r\n  \r\n" + ZEBRA + "\r\n" + described + "\r\n"))
      << tmux.readFile("pics/ZANTOR.CAT");

  // One picture is added and one removed, so the rebuild has to take in MANGO, drop APPLE and
  // still carry over ZEBRA's description.
  writePicture("MANGO.GIF", false, 2005, 7, 4, 13, 30);
  ASSERT_EQ(remove(tmux.path("pics/APPLE.GIF").c_str()), 0);
  tmux.sendKeys({"b"});
  ASSERT_TRUE(tmux.waitForText("Include current catalogue entries?")) << tmux.capture();
  tmux.sendKeys({"y"});
  // MANGO was not in the old list, so its appearance shows that the rebuilt one is on the screen.
  ASSERT_TRUE(tmux.waitForText(MANGO)) << tmux.capture();
  EXPECT_TRUE(waitForCatalogue(MANGO + "\r\n  \r\n" + ZEBRA + "\r\n" + described + "\r\n"))
      << tmux.readFile("pics/ZANTOR.CAT");
  EXPECT_TRUE(tmux.waitForText("002 GIF(s) found")) << tmux.capture();
  EXPECT_EQ(tmux.capture().find("APPLE"), std::string::npos) << tmux.capture();
  EXPECT_TRUE(leftovers().empty()) << leftovers().front();
  endZantor(tmux);
}

// 2,500 pictures, far past the 700 entries a DOS heap held: the start-up
// build lists them all, End shows the 2,500th, and its description,
// written there, survives W and a rebuild answered Y.
TEST_F(BuilderEndToEnd, TheLastOfTwoAndAHalfThousandPicturesIsReachedAndKept) {
  constexpr int PICTURES = 2500;
  // The other 2,499 names are hard links to this file, so they share its bytes and its time, and
  // their entry lines differ only in the number.
  writePicture("P0001.GIF", false, 1994, 3, 15, 14, 7);
  for (int n = 2; n <= PICTURES; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "P%04d.GIF", n);
    ASSERT_EQ(
        link(tmux.path("pics/P0001.GIF").c_str(), tmux.path("pics/" + std::string(name)).c_str()),
        0);
  }
  const auto entryLine = [](int n) {
    char line[80];
    std::snprintf(line, sizeof line, "P%04d    GIF  89a    2x  2x2   GS     1000  03-15-94   2:07p",
                  n);
    return std::string(line);
  };
  // The whole expected file: 2,500 pairs of lines, with `lastDescription` under the last entry and
  // two blanks under the others.
  const auto catalogueWith = [&](const std::string& lastDescription) {
    std::string text;
    for (int n = 1; n <= PICTURES; ++n)
      text += entryLine(n) + "\r\n" + (n == PICTURES ? lastDescription : "  ") + "\r\n";
    return text;
  };
  start();
  answerWait(tmux, NOT_FOUND);
  // The full count marks the end of the build, which gets up to 60 seconds here.
  ASSERT_TRUE(tmux.waitForText("Print ? Help 2500 GIF(s) found", std::chrono::seconds(60)))
      << tmux.capture();
  // The screen puts two columns before the catalogue's text; a marked entry has its check mark
  // there.
  EXPECT_EQ(tmux.row(3), "  " + entryLine(1));
  EXPECT_EQ(tmux.readFile("pics/ZANTOR.CAT"), catalogueWith("  "));

  tmux.sendKeys({"End"});
  ASSERT_TRUE(tmux.waitForText(entryLine(PICTURES))) << tmux.capture();
  // A page holds ten entries of two rows each, from row 3 on. The last page therefore runs from
  // entry 2491 to 2500, whose line is on row 3 + 9 * 2 = 21 and whose description is on row 22.
  EXPECT_EQ(tmux.row(3), "  " + entryLine(2491));
  EXPECT_EQ(tmux.row(21), "  " + entryLine(PICTURES));
  tmux.sendKeys({"e"});
  tmux.sendText("The last of them");
  ASSERT_TRUE(tmux.waitForText("The last of them")) << tmux.capture();
  tmux.sendKeys({"Enter", "w"});
  const std::string described = "         The last of them";
  ASSERT_TRUE(waitForCatalogue(catalogueWith(described)));

  tmux.sendKeys({"b"});
  ASSERT_TRUE(tmux.waitForText("Include current catalogue entries?")) << tmux.capture();
  tmux.sendKeys({"y"});
  ASSERT_TRUE(tmux.waitForGone("Include current catalogue entries?")) << tmux.capture();
  // The list stood on its last page before B, so the first entry shows only once the list is drawn
  // again from its top.
  ASSERT_TRUE(tmux.waitForText("  " + entryLine(1), std::chrono::seconds(60))) << tmux.capture();
  // The catalogue is read once, without polling, so the build's message must have gone first.
  ASSERT_TRUE(tmux.waitForGone("Building Catalogue")) << tmux.capture();
  EXPECT_EQ(tmux.readFile("pics/ZANTOR.CAT"), catalogueWith(described));
  tmux.sendKeys({"End"});
  ASSERT_TRUE(tmux.waitForText(entryLine(PICTURES))) << tmux.capture();
  EXPECT_EQ(tmux.row(22), "  " + described);
  EXPECT_NE(tmux.row(24).find("2500 GIF(s) found"), std::string::npos) << tmux.capture();
  EXPECT_TRUE(leftovers().empty()) << leftovers().front();
  endZantor(tmux);
}

// Under Turkish case rules the capital of 'i' is no ASCII letter; "gif"
// still matches "*.GIF", at start-up and on B answered y.
TEST_F(BuilderEndToEnd, LowerCaseNamesAreCataloguedInATurkishLocale) {
  writePicture("cat.gif", false, 1994, 3, 15, 14, 7);
  writePicture("dog.gif", true, 2000, 1, 1, 0, 5);
  // The locale's assignments go only to the program's command line; the expected lines keep the
  // names in lower case as they were written.
  start(turkishLocaleAssignments());
  answerWait(tmux, NOT_FOUND);
  const std::string cat = "cat      gif  89a    2x  2x2   GS     1000  03-15-94   2:07p";
  const std::string dog = "dog      gif  87a  640x480x256 GI     1500  01-01-00  12:05a";
  const std::string catalogue = cat + "\r\n  \r\n" + dog + "\r\n  \r\n";
  ASSERT_TRUE(tmux.waitForText(dog)) << tmux.capture();
  EXPECT_NE(tmux.capture().find(cat), std::string::npos) << tmux.capture();
  EXPECT_NE(tmux.capture().find("002 GIF(s) found"), std::string::npos) << tmux.capture();
  EXPECT_EQ(tmux.readFile("pics/ZANTOR.CAT"), catalogue);

  tmux.sendKeys({"b"});
  ASSERT_TRUE(tmux.waitForText("Include current catalogue entries?")) << tmux.capture();
  tmux.sendKeys({"y"});
  ASSERT_TRUE(tmux.waitForGone("Include current catalogue entries?")) << tmux.capture();
  ASSERT_TRUE(tmux.waitForText(dog)) << tmux.capture();
  EXPECT_NE(tmux.capture().find("002 GIF(s) found"), std::string::npos) << tmux.capture();
  // No description was typed and no picture changed, so the rebuild must give the same bytes as
  // the first build.
  EXPECT_EQ(tmux.readFile("pics/ZANTOR.CAT"), catalogue);
  endZantor(tmux);
}

TEST_F(BuilderEndToEnd, ADirectoryWithoutPicturesEndsWithNoGifFilesFound) {
  tmux.writeFile("pics/NOTES.TXT", "no pictures here\n");
  start();
  answerWait(tmux, NOT_FOUND);
  // The build finds no picture and stops at a second key wait. After that key the program ends by
  // itself with status 0, so no Esc is sent and endZantor is not used.
  answerWait(tmux, "No GIF files found.");
  ASSERT_TRUE(tmux.waitForExit()) << tmux.capture();
  EXPECT_EQ(tmux.exitStatus(), 0);
  // The build leaves an empty catalogue behind rather than none, so existence and content are
  // checked separately.
  EXPECT_TRUE(tmux.fileExists("pics/ZANTOR.CAT"));
  EXPECT_EQ(tmux.readFile("pics/ZANTOR.CAT"), "");
  EXPECT_TRUE(leftovers().empty()) << leftovers().front();
}

}  // namespace
