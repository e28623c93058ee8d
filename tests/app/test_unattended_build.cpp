// --build: the same ZANTOR.CAT and ZANTOR.TMP as B answered Y, its failures as one line and status 1, and a termination that leaves the catalogue whole.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/unattended_build.h"
#include "app/unattended_run.h"
#include "browser/key_loop.h"
#include "browser/page_list.h"
#include "builder/build_sequence.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_store.h"
#include "platform/console/keyboard.h"
#include "platform/files/file_faults.h"
#include "support/captured_descriptors.h"
#include "support/catalogue_test.h"
#include "support/disk_faults.h"
#include "support/gif_fixture.h"
#include "support/message_log.h"
#include "support/picture_set.h"
#include "support/process_settings.h"
#include "support/program_runner.h"
#include "support/recorders.h"
#include "support/scratch_directory.h"
#include "support/scripted_keys.h"
#include "support/shell_quote.h"
#include "support/unprivileged.h"

namespace {

namespace fs = std::filesystem;

constexpr int PICTURES = 8;
constexpr char SAV_TEXT[] = "P0000001 GIF  rescued\r\n         Rescued words\r\n";

std::vector<std::string> crlfLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::set<std::string> namesIn(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory))
    names.insert(entry.path().filename().string());
  return names;
}

class UnattendedBuild : public ::testing::Test {
 protected:
  void SetUp() override {
    useUtcTimeZone();
    previousDirectory_ = currentDirectoryOrRoot();
    // The scan file goes to the current directory, apart from the pictures.
    ASSERT_EQ(chdir(work.path().c_str()), 0);
    // The old catalogue: a build of the pictures with three descriptions
    // written, as an earlier run left it.
    ScratchDirectory model;
    writePictureSet(model.path(), PICTURES);
    resetForCatalogueTest(model);
    {
      StageRecord quiet;
      buildCatalogue(Descriptions::empty);
    }
    std::vector<std::string> lines = crlfLines(readWholeFile(model.file("ZANTOR.CAT")));
    ASSERT_EQ(lines.size(), 2u * PICTURES);
    lines[1] = "         First\r";
    lines[5] = "         Third, to be renamed\r";
    lines[7] = "         Fourth, to be removed\r";
    for (const std::string& line : lines) oldCatalogue += line + "\n";
    resetCatalogueStore();
  }
  void TearDown() override {
    setKeySource(nullptr);
    resetFileFaults();
    resetCatalogueStore();
    EXPECT_EQ(chdir(previousDirectory_.c_str()), 0);
  }

  // The folder as the old catalogue knew it, then changed: a picture
  // renamed, one removed and one added; ZANTOR.SAV from a run ended from
  // outside beside the catalogue.
  void prepare(const ScratchDirectory& folder) {
    writePictureSet(folder.path(), PICTURES);
    writeWholeFile(folder.file("ZANTOR.CAT"), oldCatalogue);
    writeWholeFile(folder.file("ZANTOR.SAV"), SAV_TEXT);
    fs::rename(folder.file(pictureSetName(2)), folder.file("RENAMED.GIF"));
    fs::remove(folder.file(pictureSetName(3)));
    writeFileBytes(folder.file("holiday photo 2023.gif"), makeGif(GifLayout{}));
    setFileTime(folder.file("holiday photo 2023.gif"), 2023, 7, 1, 9, 30);
  }

  // B answered Y in the browser, under the screen model.
  void buildInteractively(const ScratchDirectory& folder) {
    resetForCatalogueTest(folder);
    ScriptedKeys keys;
    keys.add('B');
    keys.add('y');
    keys.add(27);
    setKeySource(&keys);
    MessageLog log;
    SpeakerRecorder speaker;
    PauseRecorder pauses;
    loadCatalogue();
    drawPageList();
    highlightEntry();
    runKeyLoop();
    EXPECT_TRUE(keys.empty());
    setKeySource(nullptr);
    resetCatalogueStore();
  }

  // --build in this process, its status and standard error; `fault`, when
  // given, armed for the build.
  int buildHere(const ScratchDirectory& folder, std::string& error,
                const DiskFault* fault = nullptr) {
    resetForCatalogueTest(folder);
    setKeySource(nullptr);
    if (fault != nullptr) injectFileFault(fault->operation, fault->error);
    CapturedDescriptors captured(results);
    const int status = buildUnattended(folder.path().c_str());
    captured.restore();
    error = captured.err();
    EXPECT_EQ(captured.out(), "");
    resetCatalogueStore();
    return status;
  }

  ScratchDirectory work, results;
  std::string oldCatalogue;

 private:
  std::string previousDirectory_;
};

// The build in this process and the program itself give the very bytes
// that B answered Y gives, descriptions carried over by name and by facts
// for the renamed picture; ZANTOR.SAV is left as it was.
TEST_F(UnattendedBuild, WritesTheSameFilesAsTheRebuildAnsweredYes) {
  ScratchDirectory interactive, inProcess, program;
  for (const ScratchDirectory* folder : {&interactive, &inProcess, &program}) prepare(*folder);

  buildInteractively(interactive);
  std::string error;
  EXPECT_EQ(buildHere(inProcess, error), 0);
  EXPECT_EQ(error, "zantor: " + std::to_string(PICTURES) + " pictures catalogued in " +
                       inProcess.path() + "\n");
  const ProgramResult run =
      runWithoutTerminal({ZANTOR_BINARY, "--build", program.path()}, work.path());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.standardOutput, "");
  EXPECT_EQ(run.standardError, "zantor: " + std::to_string(PICTURES) + " pictures catalogued in " +
                                   program.path() + "\n");

  const std::string expected = readWholeFile(interactive.file("ZANTOR.CAT"));
  EXPECT_NE(expected.find("         First\r\n"), std::string::npos) << expected;
  EXPECT_NE(expected.find("RENAMED  GIF"), std::string::npos) << expected;
  EXPECT_NE(expected.find("         Third, to be renamed\r\n"), std::string::npos) << expected;
  EXPECT_EQ(expected.find("Fourth"), std::string::npos) << expected;
  EXPECT_EQ(readWholeFile(interactive.file("ZANTOR.TMP")), oldCatalogue);
  for (const ScratchDirectory* folder : {&inProcess, &program}) {
    EXPECT_EQ(readWholeFile(folder->file("ZANTOR.CAT")), expected);
    EXPECT_EQ(readWholeFile(folder->file("ZANTOR.TMP")), oldCatalogue);
    EXPECT_EQ(readWholeFile(folder->file("ZANTOR.SAV")), SAV_TEXT);
  }
  // Nothing is left in the current directory, the scan file included.
  EXPECT_TRUE(namesIn(work.path()).empty());
}

// Standard error a terminal: the progress the build shows is one line there,
// written over itself and blanked before the outcome. (Elsewhere the
// outcome is all there is, as the test above shows.)
TEST_F(UnattendedBuild, ShowsProgressOnlyWhenStandardErrorIsATerminal) {
  ScratchDirectory folder;
  prepare(folder);
  ProgramRun run;
  run.argv = {"script", "-qec",
              shellQuoted(ZANTOR_BINARY) + " --build " + shellQuoted(folder.path()), "/dev/null"};
  run.directory = work.path();
  const ProgramResult result = runChildProgram(run);
  ASSERT_EQ(result.status, 0) << result.standardError;
  const std::string& shown = result.standardOutput;
  EXPECT_EQ(shown.rfind("\rzantor: Building Catalogue", 0), 0u) << shown;
  const std::string outcome =
      "\rzantor: " + std::to_string(PICTURES) + " pictures catalogued in " + folder.path() + "\r\n";
  ASSERT_GE(shown.size(), outcome.size());
  EXPECT_EQ(shown.substr(shown.size() - outcome.size()), outcome) << shown;
  EXPECT_EQ(shown.find('\n'), shown.size() - 1) << shown;
}

class UnattendedBuildFullDisk : public UnattendedBuild,
                                public ::testing::WithParamInterface<DiskFault> {};

INSTANTIATE_TEST_SUITE_P(Faults, UnattendedBuildFullDisk, ::testing::ValuesIn(fullDiskFaults()),
                         diskFaultName);

// Every write, sync or rename failing as on a full disk: one line that says
// so, status 1, and the catalogue as it was.
TEST_P(UnattendedBuildFullDisk, FailsInOneLineKeepingTheCatalogue) {
  ScratchDirectory folder;
  prepare(folder);
  std::string error;
  EXPECT_EQ(buildHere(folder, error, &GetParam()), 1);
  EXPECT_EQ(crlfLines(error).size(), 1u) << error;
  EXPECT_EQ(error.rfind("zantor: no catalogue built in " + folder.path() + ": ", 0), 0u) << error;
  EXPECT_EQ(readWholeFile(folder.file("ZANTOR.CAT")), oldCatalogue);
  EXPECT_EQ(readWholeFile(folder.file("ZANTOR.SAV")), SAV_TEXT);
}

// A folder its user may not write to: the backup copy cannot be made, which
// is one line and status 1, the catalogue as it was. Run as user 65534,
// since root writes anywhere.
TEST_F(UnattendedBuild, AReadOnlyFolderFailsInOneLine) {
  ScratchDirectory folder;
  prepare(folder);
  ASSERT_EQ(chmod(work.path().c_str(), 0777), 0);
  ASSERT_EQ(chmod(results.path().c_str(), 0777), 0);
  ASSERT_EQ(chmod(folder.path().c_str(), 0555), 0);
  const std::string report = results.file("report");
  const int status = runAsUnprivileged([&] {
    const ProgramResult run =
        runWithoutTerminal({ZANTOR_BINARY, "--build", folder.path()}, work.path());
    writeWholeFile(report, std::to_string(run.status) + "\n" + run.standardError);
    return 0;
  });
  chmod(folder.path().c_str(), 0755);
  ASSERT_EQ(status, 0);
  const std::vector<std::string> lines = crlfLines(readWholeFile(report));
  ASSERT_EQ(lines.size(), 2u) << readWholeFile(report);
  EXPECT_EQ(lines[0], "1");
  EXPECT_EQ(lines[1],
            "zantor: no catalogue built in " + folder.path() + ": Cannot create ZANTOR.TMP");
  EXPECT_EQ(readWholeFile(folder.file("ZANTOR.CAT")), oldCatalogue);
}

// A hang-up or termination at some moment of a build of 300 pictures: the
// program ends by the signal or finishes, and the catalogue is either the
// old one or the whole new one, with nothing left beside it.
TEST_F(UnattendedBuild, ASignalAtAnyMomentLeavesTheCatalogueWhole) {
  ScratchDirectory folder;
  writePictureSet(folder.path(), 300);
  const ProgramResult first =
      runWithoutTerminal({ZANTOR_BINARY, "--build", folder.path()}, work.path());
  ASSERT_EQ(first.status, 0) << first.standardError;
  // The old catalogue lacks its first pair; the new one has it back.
  std::string old = readWholeFile(folder.file("ZANTOR.CAT"));
  old.erase(0, old.find("\r\n", old.find("\r\n") + 2) + 2);
  writeWholeFile(folder.file("ZANTOR.CAT"), old);
  const ProgramResult whole =
      runWithoutTerminal({ZANTOR_BINARY, "--build", folder.path()}, work.path());
  ASSERT_EQ(whole.status, 0);
  const std::string built = readWholeFile(folder.file("ZANTOR.CAT"));
  ASSERT_NE(built, old);
  const std::set<std::string> names = namesIn(folder.path());

  int ended = 0;
  for (long delay : {0L, 1000L, 3000L, 6000L, 10000L, 20000L, 40000L, 80000L}) {
    for (int signal : {SIGTERM, SIGHUP}) {
      writeWholeFile(folder.file("ZANTOR.CAT"), old);
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        setsid();
        if (chdir(work.path().c_str()) != 0) _exit(126);
        std::freopen("/dev/null", "r", stdin);
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execl(ZANTOR_BINARY, ZANTOR_BINARY, "--build", folder.path().c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
      }
      usleep(static_cast<useconds_t>(delay));
      kill(child, signal);
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      const bool bySignal = WIFSIGNALED(status) && WTERMSIG(status) == signal;
      EXPECT_TRUE(bySignal || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
          << "delay " << delay << " status " << status;
      if (bySignal) ++ended;
      const std::string now = readWholeFile(folder.file("ZANTOR.CAT"));
      EXPECT_TRUE(now == old || now == built) << "delay " << delay << " signal " << signal;
      EXPECT_EQ(namesIn(folder.path()), names) << "delay " << delay;
      EXPECT_TRUE(namesIn(work.path()).empty()) << "delay " << delay;
    }
  }
  // Some of the signals came while the build ran.
  EXPECT_GT(ended, 0);
}

}  // namespace
