// Builds with readers ahead of the scan against builds read in turn: the same files and screens, whatever the folder holds or becomes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "builder/build_sequence.h"
#include "builder_fixture.h"
#include "platform/files/file_faults.h"
#include "platform/files/picture_read_ahead.h"
#include "platform/files/picture_start.h"
#include "platform/system/signals.h"
#include "platform/system/worker_pool.h"
#include "support/unprivileged.h"

namespace {

// What one build left and showed.
struct BuildRecord {
  std::string catalogue, backup;
  std::vector<std::string> screens;  // the box's line after every change, the counter with it
};

// What the readers did, seen from the open pause that each picture's read passes.
struct ReaderWatch {
  std::thread::id programThread;
  std::atomic<int> offThread{0};         // opens in another thread than the program's
  std::atomic<bool> signalsOpen{false};  // a reader had a termination signal unblocked
};
ReaderWatch watch;

void notePause(const std::string&) {
  if (std::this_thread::get_id() == watch.programThread) return;
  ++watch.offThread;
  sigset_t mask;
  pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGTSTP, SIGCHLD})
    if (!sigismember(&mask, signal)) watch.signalsOpen = true;
}

class ReadAheadTest : public BuilderTest {
 protected:
  void SetUp() override {
    BuilderTest::SetUp();
    watch.programThread = std::this_thread::get_id();
    watch.offThread = 0;
    watch.signalsOpen = false;
    setPictureOpenPause(notePause);
    startReadersAtOnce(true);
  }
  void TearDown() override {
    startReadersAtOnce(false);
    setPictureOpenPause(nullptr);
    failWorkerStartsAfter(-1);
    unsetenv("ZANTOR_READERS");
    BuilderTest::TearDown();
  }

  // Builds with `readers`, from the same old catalogue each time.
  BuildRecord build(const char* readers) {
    setenv("ZANTOR_READERS", readers, 1);
    writeCatalogue(OLD_CATALOGUE);
    deleteFile(scratch.file("ZANTOR.TMP"));
    box.texts.clear();
    buildWithoutKeys();
    return {catalogueBytes(), readWholeFile(scratch.file("ZANTOR.TMP")), box.texts};
  }

  void writeGif(const std::string& name, const GifLayout& layout, std::size_t cut = 0) {
    std::string bytes = makeGif(layout);
    bytes.resize(bytes.size() - cut);
    writeFileBytes(scratch.file(name), bytes);
    setFileTime(scratch.file(name), 2001, 2, 3, 4, 5);
  }

  // A picture whose header, descriptor's packed byte included, is `length` bytes.
  void writeHeaderOf(const std::string& name, std::size_t length) {
    GifLayout layout;
    const std::size_t bare = gifHeaderLength(layout);
    layout.blocks = {std::string(length - bare, 'x')};  // filler: no separator, no introducer
    writeGif(name, layout);
  }

  // Every kind of picture and non-picture a folder holds, under DOS and long names.
  void writeMixedFolder() {
    for (int n = 0; n < 300; ++n) writePicture("P" + std::to_string(n) + ".GIF", 1990 + n % 40);
    for (std::size_t length : {4095, 4096, 4097, 9000}) {
      writeHeaderOf("H" + std::to_string(length) + ".GIF", length);
      writeHeaderOf("long header " + std::to_string(length) + ".gif", length);
    }
    GifLayout layout;
    layout.withImageData = false;
    writeGif("CUTDESC.GIF", layout, 5);  // ends inside the nine bytes after ','
    writeGif("cut in the table.gif", GifLayout{}, makeGif(GifLayout{}).size() - 15);
    writeFileBytes(scratch.file("EMPTY.GIF"), "");
    writeFileBytes(scratch.file("BROKEN.GIF"), "not a picture");
    writeFileBytes(scratch.file("Broken long name.gif"), "G");
    ASSERT_EQ(symlink("P1.GIF", scratch.file("LINKED.GIF").c_str()), 0);
    ASSERT_EQ(symlink("nowhere.gif", scratch.file("DANGLING.GIF").c_str()), 0);
    ASSERT_EQ(symlink(".", scratch.file("DIRLINK.GIF").c_str()), 0);
    ASSERT_EQ(symlink("LOOP.GIF", scratch.file("LOOP.GIF").c_str()), 0);
    ASSERT_EQ(mkdir(scratch.file("FOLDER.GIF").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo(scratch.file("PIPE.GIF").c_str(), 0644), 0);
  }

  static const std::string OLD_CATALOGUE;
};

const std::string ReadAheadTest::OLD_CATALOGUE =
    crlfLines({pictureLine("P1.GIF"), "         kept over the build", pictureLine("GONE.GIF"),
               "         not a picture any more"});

bool holdsLine(const std::string& catalogue, const std::string& start) {
  return catalogue.find("\n" + start) != std::string::npos || catalogue.rfind(start, 0) == 0;
}

TEST_F(ReadAheadTest, ManyReadersBuildWhatOneReaderBuilds) {
  writeMixedFolder();
  const BuildRecord inTurn = build("1");
  EXPECT_EQ(watch.offThread, 0);
  const BuildRecord ahead = build("64");
  EXPECT_GT(watch.offThread, 0);  // the readers did read
  EXPECT_FALSE(watch.signalsOpen);

  EXPECT_EQ(ahead.catalogue, inTurn.catalogue);
  EXPECT_EQ(ahead.backup, inTurn.backup);
  EXPECT_EQ(ahead.backup, OLD_CATALOGUE);
  EXPECT_EQ(ahead.screens, inTurn.screens);
  // The build is one of the right lines, not the same wrong ones twice.
  const std::string& made = ahead.catalogue;
  for (const char* facts : {"H4095    GIF  89a", "H4096    GIF  89a", "H4097    GIF  89a",
                            "H9000    GIF  89a", "CUTDESC  GIF  89a    2x  2x2   GI",
                            "LINKED   GIF  89a", "EMPTY    GIF  ERROR", "BROKEN   GIF  ERROR"})
    EXPECT_TRUE(holdsLine(made, facts)) << facts;
  for (const char* leftOut : {"DANGLING", "DIRLINK", "LOOP", "FOLDER", "PIPE"})
    EXPECT_FALSE(holdsLine(made, leftOut)) << leftOut;
  EXPECT_TRUE(holdsLine(made, "H9000    GIF  89a    2x  2x2   GS     9008  02-03-01   4:05a"));
  EXPECT_NE(made.find("GIF  89a    2x  2x2   GS     9008  02-03-01   4:05a  long header 9000"),
            std::string::npos);
  EXPECT_NE(made.find("GIF  ERROR in GIF file         15  02-03-01   4:05a  cut in the table"),
            std::string::npos);
  EXPECT_NE(made.find("ERROR in GIF file"), std::string::npos);
  EXPECT_NE(
      std::find(ahead.screens.begin(), ahead.screens.end(), "       Building Catalogue...314"),
      ahead.screens.end());
}

TEST_F(ReadAheadTest, FoldersOfNoneOneAndTwoPicturesBuildAlike) {
  for (int count : {0, 1, 2}) {
    SCOPED_TRACE(count);
    if (count > 0) writePicture("A" + std::to_string(count) + ".GIF");
    if (count > 0) writeHeaderOf("a long one " + std::to_string(count) + ".gif", 5000);
    const BuildRecord inTurn = build("1");
    const BuildRecord ahead = build("64");
    EXPECT_EQ(ahead.catalogue, inTurn.catalogue);
    EXPECT_EQ(ahead.screens, inTurn.screens);
  }
}

TEST_F(ReadAheadTest, ABuildWhoseReadersCannotStartReadsInTurn) {
  writeMixedFolder();
  const BuildRecord inTurn = build("1");
  for (int allowed : {0, 3}) {
    SCOPED_TRACE(allowed);
    watch.offThread = 0;
    failWorkerStartsAfter(allowed);
    const BuildRecord limited = build("64");
    EXPECT_EQ(limited.catalogue, inTurn.catalogue);
    EXPECT_EQ(limited.screens, inTurn.screens);
    EXPECT_EQ(watch.offThread > 0, allowed > 0);
  }
}

// An open that waits as on a network mount, watched as notePause does.
void waitingOpen(const std::string& name) {
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
  notePause(name);
}

TEST_F(ReadAheadTest, ReadersStartOnlyOnceReadsAreSeenToWait) {
  for (int n = 0; n < 100; ++n) writePicture("P" + std::to_string(n) + ".GIF");
  writeHeaderOf("a long one.gif", 5000);
  startReadersAtOnce(false);
  const BuildRecord inTurn = build("1");
  const BuildRecord warm = build("64");
  EXPECT_EQ(warm.catalogue, inTurn.catalogue);

  setPictureOpenPause(waitingOpen);
  const BuildRecord waiting = build("64");
  EXPECT_GT(watch.offThread, 80);  // after a few pictures read in turn, the readers read
  EXPECT_FALSE(watch.signalsOpen);
  EXPECT_EQ(waiting.catalogue, inTurn.catalogue);
  EXPECT_EQ(waiting.screens, inTurn.screens);
}

// The opens of each picture, in whichever thread makes them.
std::mutex opensLock;
std::map<std::string, int> opens;

void countOpen(const std::string& name) {
  notePause(name);
  std::lock_guard<std::mutex> held(opensLock);
  ++opens[name];
}

std::size_t openDescriptors() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    ++count;
  return count;
}

TEST_F(ReadAheadTest, AHeaderPastTheFirstBlockIsReadOnFromTheFileTheReaderOpened) {
  // More such pictures than the readers have slots, beside small ones, so
  // that a kept file not given back would show.
  for (int n = 0; n < 600; ++n) {
    writeHeaderOf("H" + std::to_string(n) + ".GIF", 4097 + n * 37 % 9000);
    writePicture("S" + std::to_string(n) + ".GIF");
  }
  for (int n = 0; n < 20; ++n) writeHeaderOf("long header " + std::to_string(n) + ".gif", 6000);
  const BuildRecord inTurn = build("1");
  setPictureOpenPause(countOpen);
  opens.clear();
  const std::size_t before = openDescriptors();
  const BuildRecord ahead = build("64");
  EXPECT_EQ(openDescriptors(), before);
  EXPECT_EQ(ahead.catalogue, inTurn.catalogue);
  EXPECT_EQ(ahead.screens, inTurn.screens);
  EXPECT_TRUE(holdsLine(ahead.catalogue, "H599     GIF  89a    2x  2x2   GS"));
  EXPECT_EQ(opens.size(), 1220u);
  for (const auto& [name, count] : opens) EXPECT_EQ(count, 1) << name;

  // A build whose scan file fills up part way stops with pictures read
  // ahead and kept open: they are closed all the same.
  injectFileFault(FileOperation::write, ENOSPC, 0, -1, "$$$");
  opens.clear();
  keys.add(' ');
  keys.add(' ');
  writeCatalogue(OLD_CATALOGUE);
  setKeySource(&keys);
  buildCatalogue(Descriptions::empty);
  resetFileFaults();
  EXPECT_EQ(openDescriptors(), before);
  EXPECT_EQ(catalogueBytes(), OLD_CATALOGUE);
  EXPECT_LT(opens.size(), 1220u);  // it stopped before the last picture
  EXPECT_TRUE(box.showed("       Cannot write ZANTOR.CAT"));
}

// Changes made to the folder at the moment a picture is about to be opened,
// after the look at its entry, as another program could make them.
void changeAtOpen(const std::string& name) {
  if (name == "GONE.GIF") unlink(name.c_str());
  if (name == "SWAPPED.GIF") {
    unlink(name.c_str());
    (void)!symlink("ROOT/SECRET.GIF", name.c_str());
  }
  if (name == "removed long name.gif") unlink(name.c_str());
}

TEST_F(ReadAheadTest, APictureRemovedOrSwappedForALinkAsItIsReadIsNotReadThroughIt) {
  for (int n = 0; n < 200; ++n) writePicture("P" + std::to_string(n) + ".GIF");
  for (const char* name : {"GONE.GIF", "SWAPPED.GIF", "removed long name.gif"}) writePicture(name);
  // A picture of another size that only root may read, behind a folder of its own.
  ASSERT_EQ(mkdir(scratch.file("ROOT").c_str(), 0755), 0);
  GifLayout secret;
  secret.width = 640;
  secret.height = 480;
  writeGif("ROOT/SECRET.GIF", secret);
  ASSERT_EQ(chmod(scratch.file("ROOT/SECRET.GIF").c_str(), 0600), 0);
  ASSERT_EQ(chmod(scratch.path().c_str(), 0777), 0);

  std::vector<BuildRecord> made;
  for (const char* readers : {"1", "64"}) {
    // Each build sees the same folder change under it.
    for (const char* name : {"GONE.GIF", "SWAPPED.GIF", "removed long name.gif"}) {
      unlink(scratch.file(name).c_str());
      writePicture(name);
    }
    setPictureOpenPause(changeAtOpen);
    const int status = runAsUnprivileged([&] {
      setenv("ZANTOR_READERS", readers, 1);
      buildWithoutKeys();
      return 0;
    });
    setPictureOpenPause(notePause);
    ASSERT_EQ(status, 0);
    made.push_back({catalogueBytes(), "", {}});
    deleteFile(scratch.file("ZANTOR.CAT"));
  }
  EXPECT_EQ(made[1].catalogue, made[0].catalogue);
  const std::string& catalogue = made[1].catalogue;
  EXPECT_TRUE(holdsLine(catalogue, "GONE     GIF  ERROR in GIF file"));
  EXPECT_TRUE(holdsLine(catalogue, "SWAPPED  GIF  ERROR in GIF file"));
  EXPECT_NE(catalogue.find("ERROR in GIF file       1000  03-15-94   2:07p  removed long nam"),
            std::string::npos);
  EXPECT_EQ(catalogue.find("640x480"), std::string::npos);
  EXPECT_TRUE(holdsLine(catalogue, pictureLine("P199.GIF")));
}

// A build in a child whose every picture read waits, as on a slow mount.
void slowOpen(const std::string&) { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

TEST_F(ReadAheadTest, ATerminationDuringABuildEndsItAtOnceWithItsReadersStopped) {
  for (int n = 0; n < 3000; ++n) writePicture("P" + std::to_string(n) + ".GIF");
  writeCatalogue(OLD_CATALOGUE);
  for (int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(ready[0]);
      installSignalHandlers();
      setPictureOpenPause(slowOpen);
      setenv("ZANTOR_READERS", "64", 1);
      (void)!write(ready[1], "!", 1);
      buildWithoutKeys();
      _exit(0);
    }
    close(ready[1]);
    char byte;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    // Well into the reads: 3000 pictures at 20 ms over 64 readers take about a second.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_EQ(kill(child, signal), 0);
    const auto sent = std::chrono::steady_clock::now();
    int status = 0;
    pid_t reaped = 0;
    while ((reaped = waitpid(child, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() - sent < std::chrono::seconds(5))
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto took = std::chrono::steady_clock::now() - sent;
    if (reaped == 0) kill(child, SIGKILL), waitpid(child, &status, 0);
    ASSERT_EQ(reaped, child);
    EXPECT_LT(took, std::chrono::seconds(1));
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_EQ(catalogueBytes(), OLD_CATALOGUE);
  }
}

}  // namespace
