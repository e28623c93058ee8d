// Writing never loses the old file: content, mode and links kept; failures leave it whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/files/dos_file_stream.h"
#include "platform/files/dos_files.h"
#include "platform/files/file_faults.h"
#include "support/scratch_directory.h"
#include "support/unprivileged.h"

namespace {

// Drives the writing streams of the file layer through whole saves and checks what is on disk
// before, during and after them. A typical test puts an old file in place, opens it with "wt",
// writes text and then closes or abandons the stream, while entries() shows whether a second file
// is left in the directory. Failures come from faults armed with injectFileFault, from a file size
// limit in a child process, or from file permissions. Faults and the file layer's state are shared
// by the whole process, so both are reset before and after each test.
class SafeWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    resetDosFiles();
    resetFileFaults();
  }
  void TearDown() override {
    resetDosFiles();
    resetFileFaults();
  }
  std::vector<std::string> entries(const std::string& directory) {
    std::vector<std::string> names;
    // The iterator lists dot files too, so a hidden half-written file cannot escape the checks.
    for (const auto& entry : std::filesystem::directory_iterator(directory))
      names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so the names are sorted before being compared with fixed
    // lists.
    std::sort(names.begin(), names.end());
    return names;
  }
  mode_t modeOf(const std::string& path) {
    struct stat status;
    EXPECT_EQ(stat(path.c_str(), &status), 0);
    // The mask drops the file type bits and keeps the permissions with the set-id and sticky bits.
    return status.st_mode & 07777;
  }
  // A big catalogue, ten write blocks long, so a failure can strike between
  // buffered writes.
  static std::string bigText() {
    std::string text;
    // The size is counted with bare LFs; the CRs added on writing only make the stored text
    // longer.
    for (int i = 0; text.size() < 10 * FILE_WRITE_BLOCK; ++i)
      text += "CAT" + std::to_string(i) + "    GIF   description\n";
    return text;
  }
  ScratchDirectory scratch;
};

TEST_F(SafeWrite, ReplacesContentAndKeepsTheModeAndTheOwner) {
  // The owner is part of what must be kept, and only root can give the file one that a newly made
  // file would not get by itself.
  if (geteuid() != 0) GTEST_SKIP() << "giving a file to another owner needs root";
  std::string target = scratch.file("ZANTOR.CAT");
  writeWholeFile(target, "old\r\n");
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  ASSERT_EQ(chown(target.c_str(), 65534, 65534), 0);
  DosFile* file = openFile(target, "wt");
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(writeText(file, "new\n"));
  // Until the close the old file stands, and the new one is hidden.
  EXPECT_EQ(readWholeFile(target), "old\r\n");
  // Two entries are expected while the stream is open: the old file and the one being written. '.'
  // sorts before 'Z', so the hidden one comes first.
  std::vector<std::string> during = entries(scratch.path());
  ASSERT_EQ(during.size(), 2u);
  EXPECT_EQ(during[0][0], '.');
  EXPECT_EQ(closeFile(file), 0);
  EXPECT_EQ(readWholeFile(target), "new\r\n");
  EXPECT_EQ(modeOf(target), 0640u);
  struct stat status;
  ASSERT_EQ(stat(target.c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, 65534u);
  EXPECT_EQ(status.st_gid, 65534u);
  // The hidden file must have become the target, not been copied into it and left behind.
  EXPECT_EQ(entries(scratch.path()), std::vector<std::string>{"ZANTOR.CAT"});
}

TEST_F(SafeWrite, ANewFileGetsTheUmaskMode) {
  // 0666 without the bits of 027 gives 0640. The old mask comes back straight after the open,
  // before any assertion can leave the test, so the mode must follow the mask in force at the open
  // and not at the close.
  mode_t old = umask(027);
  DosFile* file = openFile(scratch.file("NEW.CAT"), "wt");
  umask(old);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(closeFile(file), 0);
  EXPECT_EQ(modeOf(scratch.file("NEW.CAT")), 0640u);
  // A stream closed without a write still makes its file, an empty one.
  EXPECT_EQ(readWholeFile(scratch.file("NEW.CAT")), "");
}

TEST_F(SafeWrite, ASymbolicLinkStaysAndItsTargetIsReplaced) {
  ASSERT_EQ(mkdir(scratch.file("real").c_str(), 0755), 0);
  writeWholeFile(scratch.file("real/ZANTOR.CAT"), "old\r\n");
  // The link text is relative and resolves from the link's own directory, here the scratch
  // directory.
  ASSERT_EQ(symlink("real/ZANTOR.CAT", scratch.file("ZANTOR.CAT").c_str()), 0);
  DosFile* file = openFile(scratch.file("ZANTOR.CAT"), "wt");
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(writeText(file, "new\n"));
  EXPECT_EQ(closeFile(file), 0);
  struct stat status;
  // lstat looks at the link itself; stat would follow it and report a regular file in either case.
  ASSERT_EQ(lstat(scratch.file("ZANTOR.CAT").c_str(), &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode));
  EXPECT_EQ(readWholeFile(scratch.file("real/ZANTOR.CAT")), "new\r\n");
  // The replacement must leave nothing extra beside the real file, in the directory the link leads
  // to.
  EXPECT_EQ(entries(scratch.file("real")), std::vector<std::string>{"ZANTOR.CAT"});
}

// Every link on the way counts: a link of the user's own that leads to
// another user's link is not followed either.
TEST_F(SafeWrite, OwnLinksOnlyRefusesAnyLinkOfAnotherUserOnTheWay) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a link to another owner needs root";
  writeWholeFile(scratch.file("file"), "text\r\n");
  ASSERT_EQ(symlink("file", scratch.file("theirs").c_str()), 0);
  // lchown changes the owner of the link; chown would follow it and give away the file instead.
  ASSERT_EQ(lchown(scratch.file("theirs").c_str(), 65534, 65534), 0);
  ASSERT_EQ(symlink("file", scratch.file("mine").c_str()), 0);
  ASSERT_EQ(symlink("theirs", scratch.file("mine-to-theirs").c_str()), 0);
  struct Case {
    const char* name;
    LinkRule links;
    bool opens;
  } cases[] = {{"mine", LinkRule::ownLinksOnly, true},
               {"mine-to-theirs", LinkRule::ownLinksOnly, false},
               {"theirs", LinkRule::ownLinksOnly, false},
               {"mine", LinkRule::never, false},
               {"theirs", LinkRule::follow, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* mode : {"rt", "wt"}) {
      SCOPED_TRACE(mode);
      DosFile* file = openFile(scratch.file(c.name), mode, c.links);
      // The rule never has one exception in this table: "mine" opened with "wt" gives a stream
      // although opens is false, while "rt" gives null. Each stream is abandoned, so the links and
      // the text stay as they are for the next case.
      EXPECT_EQ(file != nullptr, c.opens || (c.links == LinkRule::never && mode[0] == 'w'));
      if (file != nullptr) abandonFile(file);
    }
    // The identity lookup obeys the same link rule as a read and has no exception for writing: a
    // link that may not be followed counts as not existing.
    EXPECT_EQ(pathIdentity(scratch.file(c.name), c.links).exists, c.opens);
  }
  EXPECT_EQ(readWholeFile(scratch.file("file")), "text\r\n");
}

// One way for a save to fail: the operation that fails, its errno, how many such operations pass
// first, and a label for the test output.
struct Failure {
  FileOperation operation;
  int error;
  int skip;
  const char* what;
};

TEST_F(SafeWrite, AFailureAnywhereLeavesTheOldFileWholeAndNoNewFile) {
  const Failure failures[] = {
      {FileOperation::write, ENOSPC, 0, "first write"},
      {FileOperation::write, ENOSPC, 5, "a write in the middle"},
      {FileOperation::write, EIO, 5, "an I/O error in the middle"},
      {FileOperation::sync, EIO, 0, "sync"},
      {FileOperation::rename, EACCES, 0, "rename"},
  };
  std::string target = scratch.file("ZANTOR.CAT");
  for (const Failure& failure : failures) {
    // Each round starts from a fresh old file and cleared faults, so one failure cannot affect the
    // next.
    writeWholeFile(target, "old\r\n");
    resetFileFaults();
    // With skip 0 the very first operation of the kind fails. With skip 5 some blocks of the ten
    // are already stored, so a partly filled new file has to be cleaned up.
    injectFileFault(failure.operation, failure.error, failure.skip);
    DosFile* file = openFile(target, "wt");
    ASSERT_NE(file, nullptr) << failure.what;
    std::string text = bigText();
    bool allWritten = writeText(file, text.c_str());
    // Only a write fault must show in writeText. Sync and rename faults need not show before
    // closeFile, whose result is therefore checked for every row.
    if (failure.operation == FileOperation::write) {
      EXPECT_FALSE(allWritten) << failure.what;
    }
    EXPECT_NE(closeFile(file), 0) << failure.what;
    EXPECT_EQ(readWholeFile(target), "old\r\n") << failure.what;
    EXPECT_EQ(entries(scratch.path()), std::vector<std::string>{"ZANTOR.CAT"}) << failure.what;
  }
}

TEST_F(SafeWrite, AWriteErrorStaysReportedOnLaterWrites) {
  injectFileFault(FileOperation::write, ENOSPC, 0, 1);  // one failure only
  DosFile* file = openFile(scratch.file("A.CAT"), "wt");
  ASSERT_NE(file, nullptr);
  std::string text = bigText();
  EXPECT_FALSE(writeText(file, text.c_str()));
  // The fault is used up by now and this write could succeed by itself, so the false must come
  // from the error the stream remembers. Otherwise a text with a hole in it could replace a good
  // file.
  EXPECT_FALSE(writeText(file, "more\n"));
  EXPECT_TRUE(streamError(file));
  EXPECT_NE(closeFile(file), 0);
  // No old file existed here, so after the failed close the name must still be free.
  EXPECT_FALSE(fileExists(scratch.file("A.CAT")));
}

TEST_F(SafeWrite, AbandonLeavesTheOldFile) {
  std::string target = scratch.file("ZANTOR.CAT");
  writeWholeFile(target, "old\r\n");
  DosFile* file = openFile(target, "wt");
  ASSERT_NE(file, nullptr);
  std::string text = bigText();
  // Ten blocks are more than the stream holds back, so the abandoned file already has data on
  // disk.
  EXPECT_TRUE(writeText(file, text.c_str()));
  abandonFile(file);
  EXPECT_EQ(readWholeFile(target), "old\r\n");
  EXPECT_EQ(entries(scratch.path()), std::vector<std::string>{"ZANTOR.CAT"});
}

TEST_F(SafeWrite, AFullDiskInAChildWithAFileSizeLimitIsReported) {
  std::string target = scratch.file("ZANTOR.CAT");
  writeWholeFile(target, "old\r\n");
  // The limit is set in a child because a lowered hard limit would stay with the test process and
  // hit later tests.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // By default SIGXFSZ kills a process that writes past its limit; when it is ignored, the write
    // fails with an error the stream can report.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {10000, 10000};
    setrlimit(RLIMIT_FSIZE, &limit);
    DosFile* file = openFile(target, "wt");
    if (file == nullptr) _exit(2);
    std::string text = bigText();
    bool written = writeText(file, text.c_str());
    // Exit code 0 means that both the write and the close reported the failure, 1 that one of them
    // did not, and 2 that the open failed. _exit leaves without running the destructors and exit
    // handlers copied from the parent.
    _exit(!written && closeFile(file) != 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A child killed by a signal has no exit code, so this is checked before the code is read.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(readWholeFile(target), "old\r\n");
  EXPECT_EQ(entries(scratch.path()), std::vector<std::string>{"ZANTOR.CAT"});
}

// Root may write anything, so the permission cases run as an unprivileged user.
TEST_F(SafeWrite, UnwritableFilesAndDirectoriesAreRefusedAtOpen) {
  if (geteuid() != 0) GTEST_SKIP() << "becoming user 65534 needs root";
  // The trailing slash lets file names be appended directly.
  std::string directory = scratch.file("pics/");
  ASSERT_EQ(mkdir(directory.c_str(), 0755), 0);
  ASSERT_EQ(chown(directory.c_str(), 65534, 65534), 0);
  std::string readOnly = directory + "ZANTOR.CAT";
  writeWholeFile(readOnly, "old\r\n");
  ASSERT_EQ(chown(readOnly.c_str(), 65534, 65534), 0);
  // The directory belongs to user 65534, so a rename could replace this file whatever its mode.
  // The open must therefore respect the mode of the file itself.
  ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);

  std::string lockedDirectory = scratch.file("locked/");
  // Root owns this directory and 0755 gives others no write permission, so no new file can be made
  // beside the writable one.
  ASSERT_EQ(mkdir(lockedDirectory.c_str(), 0755), 0);
  std::string writable = lockedDirectory + "ZANTOR.CAT";
  writeWholeFile(writable, "old\r\n");
  ASSERT_EQ(chmod(writable.c_str(), 0666), 0);  // the file may be written, the directory not

  // The returned number tells which step went wrong; 0 means that all of them behaved.
  int result = runAsUnprivileged([&] {
    if (openFile(readOnly, "wt") != nullptr || lastOpenFailure() != OpenFailure::denied) return 1;
    if (openFile(writable, "wt") != nullptr || lastOpenFailure() != OpenFailure::denied) return 2;
    if (openFile(lockedDirectory + "NEW.CAT", "wt") != nullptr) return 3;
    // The writable directory still takes a new file.
    DosFile* file = openFile(directory + "OTHER.CAT", "wt");
    if (file == nullptr || !writeText(file, "x\n") || closeFile(file) != 0) return 4;
    return 0;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(readWholeFile(readOnly), "old\r\n");
  EXPECT_EQ(readWholeFile(writable), "old\r\n");
  // OTHER.CAT proves that the refusals above come from the permissions and not from the user being
  // unable to write at all.
  EXPECT_EQ(entries(directory), (std::vector<std::string>{"OTHER.CAT", "ZANTOR.CAT"}));
  EXPECT_EQ(entries(lockedDirectory), std::vector<std::string>{"ZANTOR.CAT"});
}

}  // namespace
