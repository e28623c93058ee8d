// Whole runs as an unprivileged user with ZANTOR.CAT a symbolic link, read-only, in a read-only directory, unreadable, a directory.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "builder/builder_fixture.h"
#include "catalogue/catalogue_store.h"
#include "catalogue/picture_directory.h"
#include "platform/console/console.h"
#include "platform/files/dos_files.h"
#include "platform/files/file_faults.h"
#include "platform/system/heap_blocks.h"
#include "support/catalogue_fixture.h"
#include "support/catalogue_test.h"
#include "support/key_read_log.h"
#include "support/message_log.h"
#include "support/picture_set.h"
#include "support/process_settings.h"
#include "support/recorders.h"
#include "support/scratch_directory.h"
#include "support/unprivileged.h"

namespace {

namespace fs = std::filesystem;

const std::string NOT_FOUND = "     File ZANTOR.CAT not found.";
const std::string NO_GIFS = "         No GIF files found.";
const std::string SAVE_QUESTION = "     Save changes to ZANTOR.CAT?";
const std::string INCLUDE_QUESTION = " Include current catalogue entries?";
const std::string COPYING = "  Copying ZANTOR.CAT to ZANTOR.TMP";
const std::string WRITING = "         Writing ZANTOR.CAT";
const std::string CANNOT_OPEN = "       Cannot open ZANTOR.CAT";
const std::string CANNOT_CREATE = "      Cannot create ZANTOR.TMP";

using Texts = std::vector<std::string>;

constexpr int ENTER = 13, ESC = 27;
// E, a description and Enter: the first entry's description is edited.
const std::vector<int> EDIT = {'E', 'M', 'e', 'n', 'd', 'e', 'd', ENTER};

std::vector<int> keys(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// What one run showed: the box texts at every key read, then every message.
struct RunReport {
  Texts acknowledged;  // failures waited on and questions answered, in order
  Texts messages;      // every text the box showed, progress included
  int editCount = -1;
  bool keysLeft = false;
  bool ranOutOfKeys = false;
};

class Permissions : public ::testing::Test {
 protected:
  void SetUp() override {
    useUtcTimeZone();
    previousDirectory_ = currentDirectoryOrRoot();
    ASSERT_EQ(chdir(work.path().c_str()), 0);
    writePictureSet(pictures.path(), 3);
    resetForCatalogueTest(pictures);
    buildWithoutKeys();
    // The catalogue as an earlier run left it: two descriptions written.
    std::string built = readWholeFile(pictures.file("ZANTOR.CAT"));
    std::istringstream lines(built);
    std::string line;
    for (int n = 0; std::getline(lines, line); ++n) {
      if (n == 1) line = "         First\r";
      if (n == 5) line = "         Third\r";
      oldCatalogue += line + "\n";
    }
    oldBackup = catalogueText(2);
    writeCatalogueFiles(pictures, oldCatalogue, oldBackup);
    chmod(pictures.file("ZANTOR.CAT").c_str(), 0666);
    chmod(pictures.file("ZANTOR.TMP").c_str(), 0666);
  }
  void TearDown() override {
    chmod(pictures.path().c_str(), 0777);
    resetCatalogueStore();
    resetDosFiles();
    EXPECT_EQ(chdir(previousDirectory_.c_str()), 0);
  }

  // The whole program (start-up, browser, exit steps) on the picture
  // directory as user 65534, with the keys given.
  RunReport runAsNobody(const std::vector<int>& script) {
    const std::string reportFile = results.file("report");
    fs::remove(reportFile);
    const int status = runAsUnprivileged([&] {
      resetConsole();
      resetCatalogueStore();
      resetProgramFrame();
      resetDosFiles();
      resetFileFaults();
      setBlockLimit(-1);
      MessageLog log;
      OutputCapture output;
      SpeakerRecorder speaker;
      PauseRecorder pauses;
      KeyReadLog keyboard;
      for (int code : script) keyboard.add(code);
      bool ranOut = false;
      try {
        runProgram(pictures.path().c_str());
      } catch (const KeysExhausted&) {
        ranOut = true;
      }
      std::ofstream report(reportFile);
      report << (ranOut ? "ran out\n" : "ended\n")
             << (keyboard.empty() ? "none left\n" : "keys left\n") << catalogue.editCount << "\n";
      for (const std::string& text : keyboard.boxTexts) report << "A" << text << "\n";
      for (const std::string& text : log.messages) report << "M" << text << "\n";
      return report ? 0 : 1;
    });
    EXPECT_EQ(status, 0) << "the unprivileged run did not end";
    RunReport run;
    if (!fs::exists(reportFile)) return run;
    std::istringstream report(readWholeFile(reportFile));
    std::string line;
    std::getline(report, line);
    run.ranOutOfKeys = line == "ran out";
    std::getline(report, line);
    run.keysLeft = line == "keys left";
    std::getline(report, line);
    run.editCount = std::stoi(line);
    while (std::getline(report, line)) {
      if (line[0] == 'A') run.acknowledged.push_back(line.substr(1));
      if (line[0] == 'M') run.messages.push_back(line.substr(1));
    }
    return run;
  }

  void expectRun(const RunReport& run, const Texts& acknowledged) {
    EXPECT_EQ(run.acknowledged, acknowledged);
    EXPECT_FALSE(run.ranOutOfKeys) << "the run asked for more keys than the script holds";
    EXPECT_FALSE(run.keysLeft) << "the run ended before the script did";
  }
  bool showed(const RunReport& run, const std::string& text) const {
    for (const std::string& message : run.messages)
      if (message == text) return true;
    return false;
  }
  std::vector<std::string> hiddenFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(pictures.path()))
      if (entry.path().filename().string()[0] == '.') names.push_back(entry.path());
    for (const auto& entry : fs::directory_iterator(work.path())) names.push_back(entry.path());
    return names;
  }
  mode_t modeOf(const std::string& path) const {
    struct stat status {};
    lstat(path.c_str(), &status);
    return status.st_mode & 07777;
  }

  ScratchDirectory pictures;
  ScratchDirectory work;
  ScratchDirectory results;
  std::string oldCatalogue, oldBackup;

 private:
  std::string previousDirectory_;
};

// A link of the user's own stays a link; the file it names is read, saved
// and rebuilt, and the descriptions (the edit among them) come through the
// rebuild.
TEST_F(Permissions, SymbolicLinkIsKeptAndItsTargetWritten) {
  ASSERT_EQ(mkdir(pictures.file("keep").c_str(), 0777), 0);
  chmod(pictures.file("keep").c_str(), 0777);
  fs::rename(pictures.file("ZANTOR.CAT"), pictures.file("keep/REAL.CAT"));
  fs::create_symlink("keep/REAL.CAT", pictures.file("ZANTOR.CAT"));
  ASSERT_EQ(lchown(pictures.file("ZANTOR.CAT").c_str(), 65534, 65534), 0);

  const RunReport run = runAsNobody(keys({EDIT, {'W', 'B', 'y', ESC}}));
  expectRun(run, {INCLUDE_QUESTION});
  EXPECT_TRUE(showed(run, COPYING));
  EXPECT_TRUE(showed(run, WRITING));
  EXPECT_EQ(run.editCount, 0);

  ASSERT_TRUE(fs::is_symlink(pictures.file("ZANTOR.CAT")));
  EXPECT_EQ(fs::read_symlink(pictures.file("ZANTOR.CAT")), "keep/REAL.CAT");
  const std::string rebuilt = readWholeFile(pictures.file("keep/REAL.CAT"));
  EXPECT_NE(rebuilt.find("         Mended\r\n"), std::string::npos) << rebuilt;
  EXPECT_NE(rebuilt.find("         Third\r\n"), std::string::npos) << rebuilt;
  EXPECT_EQ(rebuilt.find("First"), std::string::npos) << "the edit replaced the first description";
  EXPECT_EQ(modeOf(pictures.file("keep/REAL.CAT")), 0666u);
  // The build's copy holds the catalogue as the save left it.
  const std::string backup = readWholeFile(pictures.file("ZANTOR.TMP"));
  EXPECT_NE(backup.find("         Mended\r\n"), std::string::npos) << backup;
  EXPECT_EQ(hiddenFiles(), std::vector<std::string>{});
}

// Read-only: every save is refused before anything is written, the edit
// stays counted through W, the rebuild's save question and the exit
// question (which goes back to the list after each failed save); a rebuild
// in a later run is refused too.
TEST_F(Permissions, ReadOnlyCatalogueIsNeverWritten) {
  chmod(pictures.file("ZANTOR.CAT").c_str(), 0444);
  const RunReport edited =
      runAsNobody(keys({EDIT, {'W', 'x', 'B', 'y', 'x', ESC, 'y', 'x', ESC, 'n'}}));
  expectRun(edited,
            {CANNOT_OPEN, SAVE_QUESTION, CANNOT_OPEN, SAVE_QUESTION, CANNOT_OPEN, SAVE_QUESTION});
  EXPECT_EQ(edited.editCount, 1);
  EXPECT_EQ(readWholeFile(pictures.file("ZANTOR.CAT")), oldCatalogue);
  EXPECT_EQ(modeOf(pictures.file("ZANTOR.CAT")), 0444u);
  // The once-per-run copy was made: the backup copy holds the catalogue.
  EXPECT_EQ(readWholeFile(pictures.file("ZANTOR.TMP")), oldCatalogue);

  const RunReport rebuilt = runAsNobody({'B', 'y', 'x', ESC});
  expectRun(rebuilt, {INCLUDE_QUESTION, CANNOT_OPEN});
  EXPECT_EQ(readWholeFile(pictures.file("ZANTOR.CAT")), oldCatalogue);
  EXPECT_EQ(readWholeFile(pictures.file("ZANTOR.TMP")), oldCatalogue);
  EXPECT_EQ(hiddenFiles(), std::vector<std::string>{});
}

// A directory where no file can be made: neither the backup copy nor the
// catalogue can be replaced, and nothing in the directory changes.
TEST_F(Permissions, ReadOnlyDirectoryChangesNothing) {
  chmod(pictures.path().c_str(), 0555);
  const RunReport edited = runAsNobody(keys({EDIT, {'W', 'x', 'x', 'B', 'y', 'x', ESC, 'n'}}));
  expectRun(edited, {CANNOT_CREATE, CANNOT_OPEN, SAVE_QUESTION, CANNOT_OPEN, SAVE_QUESTION});
  EXPECT_EQ(edited.editCount, 1);

  // The catalogue's descriptions would have no copy: the build stops at
  // the one message that names the cause.
  const RunReport rebuilt = runAsNobody({'B', 'y', 'x', ESC});
  expectRun(rebuilt, {INCLUDE_QUESTION, CANNOT_CREATE});
  chmod(pictures.path().c_str(), 0777);
  EXPECT_EQ(readWholeFile(pictures.file("ZANTOR.CAT")), oldCatalogue);
  EXPECT_EQ(readWholeFile(pictures.file("ZANTOR.TMP")), oldBackup);
  EXPECT_EQ(hiddenFiles(), std::vector<std::string>{});
}

// At start-up with an empty catalogue in a folder of pictures and a backup
// copy that cannot be replaced: its message, then the build goes on, since
// an empty catalogue holds nothing to lose, and the pictures are listed.
TEST_F(Permissions, AnEmptyCatalogueIsBuiltThoughNoBackupCopyCanBeMade) {
  writeCatalogueFiles(pictures, "", oldBackup);
  chmod(pictures.file("ZANTOR.CAT").c_str(), 0666);
  chmod(pictures.file("ZANTOR.TMP").c_str(), 0444);
  const RunReport run = runAsNobody({'x', ESC});
  expectRun(run, {CANNOT_CREATE});
  std::string built = oldCatalogue;
  for (const char* description : {"         First\r\n", "         Third\r\n"})
    built.replace(built.find(description), std::strlen(description), "  \r\n");
  EXPECT_EQ(readWholeFile(pictures.file("ZANTOR.CAT")), built);
  EXPECT_EQ(readWholeFile(pictures.file("ZANTOR.TMP")), oldBackup);
  EXPECT_EQ(hiddenFiles(), std::vector<std::string>{});
}

// A catalogue that cannot be read, or a directory by its name, is reported
// as not found; the build that follows at start-up is refused rather than
// writing a catalogue in its place, and the run ends with "No GIF files
// found." and the file as it was.
struct Unreadable {
  const char* name;
  std::function<void(const ScratchDirectory&)> make;
  std::function<void(const ScratchDirectory&)> expectUnchanged;
};

class UnreadableCatalogue : public Permissions, public ::testing::WithParamInterface<Unreadable> {};

INSTANTIATE_TEST_SUITE_P(
    Faults, UnreadableCatalogue,
    ::testing::Values(
        Unreadable{"NoReadPermission",
                   [](const ScratchDirectory& pictures) {
                     // Writable but not readable: a build could replace it.
                     chmod(pictures.file("ZANTOR.CAT").c_str(), 0222);
                   },
                   [](const ScratchDirectory& pictures) {
                     struct stat status {};
                     stat(pictures.file("ZANTOR.CAT").c_str(), &status);
                     EXPECT_EQ(status.st_mode & 07777, 0222u);
                     EXPECT_EQ(readWholeFile(pictures.file("ZANTOR.CAT")).substr(0, 8), "P0000000");
                   }},
        Unreadable{"Directory",
                   [](const ScratchDirectory& pictures) {
                     fs::remove(pictures.file("ZANTOR.CAT"));
                     fs::create_directory(pictures.file("ZANTOR.CAT"));
                     writeWholeFile(pictures.file("ZANTOR.CAT/inside"), "kept\n");
                   },
                   [](const ScratchDirectory& pictures) {
                     EXPECT_TRUE(fs::is_directory(pictures.file("ZANTOR.CAT")));
                     EXPECT_EQ(readWholeFile(pictures.file("ZANTOR.CAT/inside")), "kept\n");
                   }},
        // A link that another user (here root) planted is never followed.
        Unreadable{"LinkOfAnotherUser",
                   [](const ScratchDirectory& pictures) {
                     fs::rename(pictures.file("ZANTOR.CAT"), pictures.file("REAL.CAT"));
                     fs::create_symlink("REAL.CAT", pictures.file("ZANTOR.CAT"));
                   },
                   [](const ScratchDirectory& pictures) {
                     EXPECT_EQ(fs::read_symlink(pictures.file("ZANTOR.CAT")), "REAL.CAT");
                     EXPECT_EQ(readWholeFile(pictures.file("REAL.CAT")).substr(0, 8), "P0000000");
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(UnreadableCatalogue, IsNeitherLoadedNorReplaced) {
  GetParam().make(pictures);
  const RunReport run = runAsNobody({'x', 'x', 'x', 'x'});
  expectRun(run, {NOT_FOUND, CANNOT_OPEN, NOT_FOUND, NO_GIFS});
  GetParam().expectUnchanged(pictures);
  if (!fs::is_directory(pictures.file("ZANTOR.CAT"))) {
    EXPECT_EQ(readWholeFile(pictures.file("ZANTOR.CAT")), oldCatalogue);
  }
  EXPECT_EQ(readWholeFile(pictures.file("ZANTOR.TMP")), oldBackup);
  EXPECT_EQ(hiddenFiles(), std::vector<std::string>{});
}

}  // namespace
