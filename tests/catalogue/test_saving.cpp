// Saving the table over ZANTOR.CAT, the once-per-run backup copy, and the failures that leave both files whole.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_store.h"
#include "catalogue/saving.h"
#include "platform/console/keyboard.h"
#include "platform/files/dos_file_stream.h"
#include "platform/files/file_faults.h"
#include "platform/files/file_lock.h"
#include "support/catalogue_fixture.h"
#include "support/catalogue_test.h"
#include "support/message_log.h"
#include "support/recorders.h"
#include "support/scratch_directory.h"
#include "support/unprivileged.h"

namespace {

// Messages are compared exactly, so the leading spaces count.
const std::string COPYING = "  Copying ZANTOR.CAT to ZANTOR.TMP";
const std::string WRITING = "         Writing ZANTOR.CAT";
const std::string CANNOT_OPEN = "       Cannot open ZANTOR.CAT";
const std::string CANNOT_CREATE = "      Cannot create ZANTOR.TMP";
const std::string CANNOT_WRITE = "       Cannot write ZANTOR.CAT";
const std::string CHANGED = "Changed on disk. Overwrite ZANTOR.CAT?";
// The tone of a save that succeeded. The tests of failed saves look for no tone at 1000.
const ToneEvent DONE_BEEP{1000, 50};

using Messages = std::vector<std::string>;

// Names in the directory that begin with '.', such as a new file left behind.
std::vector<std::string> hiddenFiles(const ScratchDirectory& directory) {
  std::vector<std::string> names;
  // The iterator itself leaves out "." and "..", so what begins with a dot here is a real file.
  for (const auto& entry : std::filesystem::directory_iterator(directory.path())) {
    std::string name = entry.path().filename().string();
    if (name[0] == '.') names.push_back(name);
  }
  return names;
}

void setDescription(int n, const char* text) {
  // strncpy adds no terminator when it cuts a text short. The zeroed buffer and the limit of
  // LINE_SIZE - 1 keep the last byte zero, so a longer text is cut but still ends.
  char buffer[LINE_SIZE] = {};
  std::strncpy(buffer, text, LINE_SIZE - 1);
  copyToBlock(buffer, entryAt(n).descriptionBlock, LINE_SIZE);
}

// Runs `body` in a forked child and gives its exit status (-1 if it died).
int inChild(const std::function<int()>& body) {
  // Output still waiting in the stdio buffers would be copied into the child and could be written
  // twice.
  std::fflush(nullptr);
  pid_t child = fork();
  // _exit ends the child here without running the exit handlers it shares with the test runner, so
  // it never goes on to the remaining tests. Only the low eight bits of the result reach the
  // parent.
  if (child == 0) _exit(body());
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class SaveTest : public CatalogueTest {
 protected:
  // Writes ZANTOR.CAT and loads it, as start-up does.
  void load(const std::string& bytes) {
    writeCatalogueFile(directory, bytes);
    ASSERT_EQ(loadCatalogue(), StageOutcome::done);
    log.messages.clear();
  }
  std::string catalogueFile() const { return readWholeFile(directory.file("ZANTOR.CAT")); }
  std::string backupFile() const { return readWholeFile(directory.file("ZANTOR.TMP")); }
};

TEST_F(SaveTest, FirstSaveCopiesThenWritesSecondOnlyWrites) {
  const std::string original = catalogueText(3);
  load(original);
  setDescription(1, "         A new description\n");
  catalogue.editCount = 4;

  EXPECT_EQ(saveChanges(), StageOutcome::done);
  EXPECT_EQ(log.messages, (Messages{COPYING, WRITING}));
  EXPECT_EQ(speaker.events, std::vector<ToneEvent>{DONE_BEEP});
  EXPECT_EQ(catalogue.backupMade, 1);
  EXPECT_EQ(catalogue.editCount, 4);  // the callers reset it
  EXPECT_EQ(backupFile(), original);
  std::string expected = entryLineFor(0) + "\r\n" + descriptionLineFor(0) + "\r\n" +
                         entryLineFor(1) + "\r\n         A new description\r\n" + entryLineFor(2) +
                         "\r\n" + descriptionLineFor(2) + "\r\n";
  EXPECT_EQ(catalogueFile(), expected);

  log.messages.clear();
  speaker.events.clear();
  setDescription(2, "  \n");
  EXPECT_EQ(saveChanges(), StageOutcome::done);
  EXPECT_EQ(log.messages, Messages{WRITING});
  EXPECT_EQ(speaker.events, std::vector<ToneEvent>{DONE_BEEP});
  EXPECT_EQ(backupFile(), original);
  expected.replace(expected.rfind(descriptionLineFor(2)), descriptionLineFor(2).size(), "  ");
  EXPECT_EQ(catalogueFile(), expected);
  EXPECT_TRUE(hiddenFiles(directory).empty());
  EXPECT_TRUE(dosFiles.openStreams.empty());
}

struct RoundTripCase {
  const char* name;
  std::string loaded;   // ZANTOR.CAT before the run
  std::string written;  // ZANTOR.CAT (and ZANTOR.TMP) after a save without edits
};

class RoundTrips : public SaveTest, public ::testing::WithParamInterface<RoundTripCase> {};

const std::string X100(100, 'x');

// Line ends come out as "\r\n", but a last line without one does not gain one. In the last case
// the extra "\r" goes, and so does everything from the 0x1a byte on. That escape ends before the J
// because J is no hexadecimal digit.
INSTANTIATE_TEST_SUITE_P(
    Files, RoundTrips,
    ::testing::Values(RoundTripCase{"LineFeedOnly", "A\nB\nC\nD\n", "A\r\nB\r\nC\r\nD\r\n"},
                      RoundTripCase{"DescriptionWithoutLineEnd", "A\r\nB", "A\r\nB"},
                      RoundTripCase{"EmptyCatalogue", "", ""},
                      // A line longer than a buffer is two pieces that join again.
                      RoundTripCase{"OverLongLine", "A\r\n" + X100 + "\r\nB\r\n",
                                    "A\r\n" + X100 + "\r\nB\r\n"},
                      RoundTripCase{"CtrlZAndCrDropped", "A\r\r\nB\r\n\x1aJUNK", "A\r\nB\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(RoundTrips, CopyAndSaveWriteTheTextBack) {
  load(GetParam().loaded);
  EXPECT_EQ(saveChanges(), StageOutcome::done);
  EXPECT_EQ(backupFile(), GetParam().written);
  EXPECT_EQ(catalogueFile(), GetParam().written);
}

TEST_F(SaveTest, MoreThanSevenHundredPairsAreSavedWhole) {
  const std::string original = catalogueText(701) + "one more line\r\nand a last one";
  writeCatalogueFile(directory, original);
  ASSERT_EQ(loadCatalogue(), StageOutcome::done);
  ASSERT_EQ(catalogue.entryCount, 702);
  setDescription(0, "  changed\n");
  EXPECT_EQ(saveChanges(), StageOutcome::done);
  std::string expected = original;
  expected.replace(expected.find(descriptionLineFor(0)), descriptionLineFor(0).size(), "  changed");
  EXPECT_EQ(catalogueFile(), expected);
}

TEST_F(SaveTest, NoCatalogueFileMeansNoBackupAndNoMessage) {
  load(catalogueText(2));
  writeWholeFile(directory.file("ZANTOR.TMP"), "old backup\r\n");
  std::filesystem::remove(directory.file("ZANTOR.CAT"));
  EXPECT_EQ(copyCatalogueToBackup(), BackupResult::noCatalogue);
  EXPECT_TRUE(log.messages.empty());
  EXPECT_EQ(backupFile(), "old backup\r\n");
  EXPECT_EQ(saveChanges(), StageOutcome::done);
  EXPECT_EQ(log.messages, (Messages{COPYING, WRITING}));
  EXPECT_EQ(backupFile(), "old backup\r\n");
  EXPECT_EQ(catalogueFile(), catalogueText(2));
}

struct FaultCase {
  const char* name;
  FileOperation operation;
  int error;
  int skip;  // calls that still succeed first
};

class FullDisk : public SaveTest, public ::testing::WithParamInterface<FaultCase> {
 protected:
  // More than two write blocks of pairs, so a later write can fail too.
  static std::string catalogueOfSeveralWrites() {
    int pairs = 100;
    while (catalogueText(pairs).size() <= 2 * FILE_WRITE_BLOCK) pairs *= 2;
    return catalogueText(pairs);
  }
};

// 100 pairs need more than one buffer, so a later write can fail too.
INSTANTIATE_TEST_SUITE_P(Faults, FullDisk,
                         ::testing::Values(FaultCase{"FirstWrite", FileOperation::write, ENOSPC, 0},
                                           FaultCase{"LaterWrite", FileOperation::write, ENOSPC, 1},
                                           FaultCase{"Sync", FileOperation::sync, EIO, 0},
                                           FaultCase{"Rename", FileOperation::rename, EIO, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(FullDisk, CatalogueWriteLeavesTheOldFileWhole) {
  const std::string original = catalogueOfSeveralWrites();
  load(original);
  setDescription(5, "  lost edit\n");
  injectFileFault(GetParam().operation, GetParam().error, GetParam().skip, -1, "ZANTOR.CAT");
  keys.add('x');
  EXPECT_EQ(saveChanges(), StageOutcome::cannotWrite);
  EXPECT_EQ(log.messages, (Messages{COPYING, WRITING, CANNOT_WRITE}));
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(speaker.count(1000), 0);
  EXPECT_EQ(catalogueFile(), original);
  EXPECT_EQ(backupFile(), original);
  EXPECT_TRUE(hiddenFiles(directory).empty());
  EXPECT_TRUE(dosFiles.openStreams.empty());
  // The table keeps the edit, so a later save can still write it.
  resetFileFaults();
  log.messages.clear();
  EXPECT_EQ(saveChanges(), StageOutcome::done);
  EXPECT_NE(catalogueFile().find("  lost edit\r\n"), std::string::npos);
}

TEST_P(FullDisk, BackupWriteLeavesTheOldBackupWhole) {
  load(catalogueOfSeveralWrites());
  writeWholeFile(directory.file("ZANTOR.TMP"), "old backup\r\n");
  injectFileFault(GetParam().operation, GetParam().error, GetParam().skip, -1, "ZANTOR.TMP");
  keys.add('x');
  EXPECT_EQ(copyCatalogueToBackup(), BackupResult::backupNotWritten);
  EXPECT_EQ(log.messages, Messages{CANNOT_CREATE});
  EXPECT_EQ(backupFile(), "old backup\r\n");
  EXPECT_TRUE(hiddenFiles(directory).empty());
  EXPECT_TRUE(dosFiles.openStreams.empty());
}

TEST_F(SaveTest, FailedBackupStillWritesTheCatalogueOnce) {
  load(catalogueText(2));
  setDescription(0, "  edited\n");
  injectFileFault(FileOperation::open, EACCES, 0, -1, "ZANTOR.TMP");
  keys.add('x');
  EXPECT_EQ(saveChanges(), StageOutcome::done);
  EXPECT_EQ(log.messages, (Messages{COPYING, CANNOT_CREATE, WRITING}));
  EXPECT_EQ(catalogue.backupMade, 1);
  EXPECT_EQ(speaker.count(1000), 1);
  EXPECT_NE(catalogueFile().find("  edited\r\n"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(directory.file("ZANTOR.TMP")));
  log.messages.clear();
  EXPECT_EQ(saveChanges(), StageOutcome::done);
  EXPECT_EQ(log.messages, Messages{WRITING});
}

// A real limit on the file size, as a full disk gives it, in a child so the
// test runner keeps its own limit.
TEST_F(SaveTest, FileSizeLimitLeavesTheOldFileWhole) {
  const std::string original = catalogueText(100);
  load(original);
  setDescription(5, "  lost edit\n");
  keys.add('x');
  const int status = inChild([] {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {3000, 3000};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
    catalogue.backupMade = 1;  // only the catalogue file is written
    return saveChanges() == StageOutcome::done ? 1 : 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(catalogueFile(), original);
  EXPECT_TRUE(hiddenFiles(directory).empty());
}

// As an unprivileged user (the tests run as root, who may write anything).
struct RefusalCase {
  const char* name;
  mode_t fileMode;
  mode_t directoryMode;
  Messages messages;
};

class Refusals : public SaveTest, public ::testing::WithParamInterface<RefusalCase> {};

// A read-only file in a writable directory can be copied but not saved over, though the directory
// alone would allow a rename. In a read-only directory neither new file can be made, so the copy
// and the save both fail.
INSTANTIATE_TEST_SUITE_P(
    ReadOnly, Refusals,
    ::testing::Values(RefusalCase{"File", 0444, 0777, {COPYING, WRITING, CANNOT_OPEN}},
                      RefusalCase{
                          "Directory", 0666, 0555, {COPYING, CANNOT_CREATE, WRITING, CANNOT_OPEN}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(Refusals, ChangeNothing) {
  const std::string original = catalogueText(4);
  load(original);
  writeWholeFile(directory.file("ZANTOR.TMP"), "old backup\r\n");
  chmod(directory.file("ZANTOR.TMP").c_str(), 0666);
  setDescription(0, "  edited\n");
  keys.add('x');
  keys.add('x');
  chmod(directory.file("ZANTOR.CAT").c_str(), GetParam().fileMode);
  chmod(directory.path().c_str(), GetParam().directoryMode);
  const Messages expected = GetParam().messages;
  const int status = runAsUnprivileged([&] {
    if (saveChanges() != StageOutcome::cannotOpen) return 1;
    if (log.messages != expected) return 2;
    if (speaker.count(1000) != 0) return 3;
    if (!dosFiles.openStreams.empty()) return 4;
    return 0;
  });
  chmod(directory.path().c_str(), 0777);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(catalogueFile(), original);
  if (GetParam().directoryMode == 0555)
    EXPECT_EQ(backupFile(), "old backup\r\n");
  else
    EXPECT_EQ(backupFile(), original);
  EXPECT_TRUE(hiddenFiles(directory).empty());
}

// What a second run's save (or anyone's edit) does to ZANTOR.CAT between
// this run's load and its save; each case changes one part of its identity.
struct DiskChange {
  const char* name;
  void (*make)(const std::string& path, const struct stat& loaded);
  // Made by user 65534 in a folder it may write; the others put the
  // modification time back, which only the file's owner may.
  bool byAnotherUser = false;
};

// GoogleTest finds this by its name and argument type, and prints the case's name instead of the
// raw bytes of the struct.
void PrintTo(const DiskChange& change, std::ostream* out) { *out << change.name; }

void setModified(const std::string& path, struct timespec modified) {
  // The first time is that of access, which is left alone; the second is that of modification.
  const struct timespec times[2] = {{0, UTIME_OMIT}, modified};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

const DiskChange DISK_CHANGES[] = {
    // How another ZANTOR saves: a new file renamed over it, here of the same
    // size and modification time, so that only the inode tells.
    {"ReplacedByRename",
     [](const std::string& path, const struct stat& loaded) {
       // Five characters replace five, so the size stays the same while the contents differ.
       writeWholeFile(path + ".other", catalogueText(3).replace(30, 5, "OTHER"));
       setModified(path + ".other", loaded.st_mtim);
       ASSERT_EQ(rename((path + ".other").c_str(), path.c_str()), 0);
     },
     true},
    // Rewritten in place a nanosecond later: only the modification time.
    {"RewrittenInPlace",
     [](const std::string& path, const struct stat& loaded) {
       writeWholeFile(path, catalogueText(3).replace(30, 5, "OTHER"));
       // The remainder keeps the nanoseconds below 1000000000, which utimensat requires: 999999999
       // becomes 0 in the same second, which still differs from the loaded time.
       setModified(path, {loaded.st_mtim.tv_sec, (loaded.st_mtim.tv_nsec + 1) % 1000000000});
     }},
    // Grown in place, its modification time put back: only the size.
    {"Grown",
     [](const std::string& path, const struct stat& loaded) {
       writeWholeFile(path, catalogueText(4));
       setModified(path, loaded.st_mtim);
     }},
};

class ChangedOnDisk : public SaveTest, public ::testing::WithParamInterface<DiskChange> {
 protected:
  // Loads three pairs, edits one, and lets the change happen on disk.
  std::string loadAndChange() {
    load(catalogueText(3));
    setDescription(1, "  this run's edit\n");
    // Taken after the load and before the change, so it holds the times the change has to imitate
    // or miss.
    struct stat loaded {};
    stat(directory.file("ZANTOR.CAT").c_str(), &loaded);
    GetParam().make(directory.file("ZANTOR.CAT"), loaded);
    return catalogueFile();
  }
};

INSTANTIATE_TEST_SUITE_P(Changes, ChangedOnDisk, ::testing::ValuesIn(DISK_CHANGES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(ChangedOnDisk, AnyAnswerButYesWritesNothing) {
  for (const std::vector<int>& answer : {std::vector<int>{'n'}, {27}, {13}, {0, 72}}) {
    SCOPED_TRACE(answer[0]);
    resetCatalogueStore();
    const std::string theirs = loadAndChange();
    log.messages.clear();
    for (int code : answer) keys.add(code);
    EXPECT_EQ(saveChanges(), StageOutcome::stopped);
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(log.messages, Messages{CHANGED});
    EXPECT_EQ(catalogueFile(), theirs);
    EXPECT_FALSE(std::filesystem::exists(directory.file("ZANTOR.TMP")));
    EXPECT_EQ(catalogue.backupMade, 0);
    EXPECT_TRUE(speaker.events.empty());
    EXPECT_NE(std::string(entryAt(1).descriptionBlock), descriptionLineFor(1) + "\n")
        << "the table keeps the edit";
  }
}

TEST_P(ChangedOnDisk, YesWritesAndTheNextSaveAsksNothing) {
  for (int yes : {'Y', 'y'}) {
    resetCatalogueStore();
    const std::string theirs = loadAndChange();
    log.messages.clear();
    keys.add(yes);
    EXPECT_EQ(saveChanges(), StageOutcome::done);
    EXPECT_EQ(log.messages, (Messages{CHANGED, COPYING, WRITING}));
    // The backup copy holds what was overwritten.
    EXPECT_EQ(backupFile(), theirs);
    EXPECT_NE(catalogueFile().find("  this run's edit\r\n"), std::string::npos);
    // What this run wrote is what it compares with from now on.
    log.messages.clear();
    EXPECT_EQ(saveChanges(), StageOutcome::done);
    EXPECT_EQ(log.messages, Messages{WRITING});
  }
}

// Another program saves over ZANTOR.CAT while this run writes its own (user
// 65534, in a folder it may write, renames its file into place) just as the
// new file is about to replace it. The same question is asked then; any answer but yes leaves
// the other writer's file and ZANTOR.TMP as they are, the new text in
// neither, and yes writes this run's text.
TEST_P(ChangedOnDisk, WhileTheSaveWritesTheQuestionComesBeforeTheReplace) {
  for (const int answer : {int{'n'}, 27, int{'y'}}) {
    SCOPED_TRACE(answer);
    resetCatalogueStore();
    std::filesystem::remove(directory.file("ZANTOR.TMP"));
    load(catalogueText(3));
    const std::string ours = catalogueFile();
    setDescription(1, "  this run's edit\n");
    catalogue.unsavedEdits = true;
    ASSERT_EQ(chmod(directory.path().c_str(), 0777), 0);
    ASSERT_EQ(chmod(directory.file("ZANTOR.CAT").c_str(), 0666), 0);
    struct stat loaded {};
    ASSERT_EQ(stat(directory.file("ZANTOR.CAT").c_str(), &loaded), 0);
    std::string theirs;
    setBeforeReplace([&](const std::string& target) {
      if (target != directory.file("ZANTOR.CAT") || !theirs.empty()) return;
      const auto change = [&] {
        GetParam().make(target, loaded);
        return 0;
      };
      EXPECT_EQ(GetParam().byAnotherUser ? runAsUnprivileged(change) : change(), 0);
      theirs = catalogueFile();
    });
    keys.add(answer);
    EXPECT_EQ(saveChanges(), answer == 'y' ? StageOutcome::done : StageOutcome::stopped);
    setBeforeReplace(nullptr);
    ASSERT_FALSE(theirs.empty());
    ASSERT_NE(theirs, ours);
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(log.messages, (Messages{COPYING, WRITING, CHANGED}));
    EXPECT_EQ(backupFile(), ours);
    EXPECT_TRUE(hiddenFiles(directory).empty());
    if (answer == 'y') {
      EXPECT_NE(catalogueFile().find("  this run's edit\r\n"), std::string::npos);
      log.messages.clear();
      EXPECT_EQ(saveChanges(), StageOutcome::done);
      EXPECT_EQ(log.messages, Messages{WRITING});
    } else {
      EXPECT_EQ(catalogueFile(), theirs);
      EXPECT_TRUE(catalogue.unsavedEdits);
    }
  }
}

// Two runs save the same catalogue at once: the second waits while the
// first holds the catalogue's lock, then finds the first one's file there
// and asks, where it would have written its own unseen before the other's
// rename.
TEST_F(SaveTest, ASaveWaitsForAnotherRunsSaveAndThenAsks) {
  load(catalogueText(3));
  setDescription(1, "  this run's edit\n");
  const std::string path = directory.file("ZANTOR.CAT");
  const std::string theirs = catalogueText(3).replace(30, 5, "OTHER");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  std::fflush(nullptr);
  const pid_t other = fork();
  if (other == 0) {
    const FileLock lock = FileLock::take(path, LinkRule::never, 1000);
    if (write(ready[1], "x", 1) != 1) _exit(2);
    usleep(300 * 1000);
    writeWholeFile(path + ".other", theirs);
    _exit(lock.held() && rename((path + ".other").c_str(), path.c_str()) == 0 ? 0 : 1);
  }
  close(ready[1]);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  close(ready[0]);
  keys.add('n');
  EXPECT_EQ(saveChanges(), StageOutcome::stopped);
  int status = -1;
  ASSERT_EQ(waitpid(other, &status, 0), other);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(log.messages, Messages{CHANGED});
  EXPECT_EQ(readWholeFile(path), theirs);
  EXPECT_TRUE(hiddenFiles(directory).empty());
}

TEST_F(SaveTest, RescueWriteTakesTableAndTailAndShowsNothing) {
  writeCatalogueFile(directory, catalogueText(701));
  keys.add('x');
  ASSERT_EQ(loadCatalogue(), StageOutcome::done);
  log.messages.clear();
  speaker.events.clear();
  setDescription(699, "  rescued\n");
  EXPECT_EQ(writeTableTo(directory.file("ZANTOR.SAV")), StageOutcome::done);
  std::string expected = catalogueText(701);
  expected.replace(expected.find(descriptionLineFor(699)), descriptionLineFor(699).size(),
                   "  rescued");
  EXPECT_EQ(readWholeFile(directory.file("ZANTOR.SAV")), expected);
  EXPECT_EQ(catalogueFile(), catalogueText(701));
  EXPECT_TRUE(log.messages.empty());
  EXPECT_TRUE(speaker.events.empty());

  injectFileFault(FileOperation::write, ENOSPC, 0, -1, "ZANTOR.SAV");
  setDescription(0, "  second\n");
  EXPECT_EQ(writeTableTo(directory.file("ZANTOR.SAV")), StageOutcome::cannotWrite);
  EXPECT_EQ(readWholeFile(directory.file("ZANTOR.SAV")), expected);
  injectFileFault(FileOperation::open, EACCES, 0, -1, "ZANTOR.SAV");
  EXPECT_EQ(writeTableTo(directory.file("ZANTOR.SAV")), StageOutcome::cannotOpen);
  EXPECT_TRUE(log.messages.empty());
  EXPECT_TRUE(speaker.events.empty());
  EXPECT_TRUE(hiddenFiles(directory).empty());
}

}  // namespace
