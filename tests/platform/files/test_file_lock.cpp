// The lock a save holds on its file: taken on the file that stands at the name, never waited on for ever.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "platform/files/file_lock.h"
#include "platform/system/monotonic_clock.h"
#include "support/scratch_directory.h"

namespace {

// Whether another process could take the lock of `path` now.
bool lockFree(const std::string& path) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const int fd = open(path.c_str(), O_RDONLY);
    _exit(fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
  }
  int status = -1;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(FileLock, IsHeldOnARegularFileUntilItGoes) {
  ScratchDirectory directory;
  const std::string path = directory.file("ZANTOR.CAT");
  writeWholeFile(path, "catalogue");
  {
    const FileLock lock = FileLock::take(path, LinkRule::never, 0);
    EXPECT_TRUE(lock.held());
    EXPECT_FALSE(lockFree(path));
  }
  EXPECT_TRUE(lockFree(path));
}

// Nothing to lock, or nothing that may be waited on: a missing file, a
// FIFO or a link planted at the name, a directory.
TEST(FileLock, IsNotHeldWhereNoRegularFileStands) {
  ScratchDirectory directory;
  const std::string path = directory.file("ZANTOR.CAT");
  writeWholeFile(directory.file("elsewhere"), "catalogue");
  const auto plant = [&](int kind) {
    std::remove(path.c_str());
    rmdir(path.c_str());
    int made = 0;
    if (kind == 1) made = mkfifo(path.c_str(), 0666);
    if (kind == 2) made = symlink(directory.file("elsewhere").c_str(), path.c_str());
    if (kind == 3) made = mkdir(path.c_str(), 0777);
    return made;
  };
  for (int kind : {0, 1, 2, 3}) {
    SCOPED_TRACE(kind);
    ASSERT_EQ(plant(kind), 0);
    const long long start = monotonicMilliseconds();
    EXPECT_FALSE(FileLock::take(path, LinkRule::never, 2000).held());
    EXPECT_LT(monotonicMilliseconds() - start, 1000);
  }
}

// Another process that holds the lock and never lets go stops nobody for
// longer than the patience; one that replaces the file while it holds the
// old one's lock leaves the new one to be locked.
TEST(FileLock, WaitsNoLongerThanItsPatienceAndFollowsAReplacedFile) {
  ScratchDirectory directory;
  const std::string path = directory.file("ZANTOR.CAT");
  writeWholeFile(path, "old");
  for (bool replace : {false, true}) {
    SCOPED_TRACE(replace);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    std::fflush(nullptr);
    const pid_t other = fork();
    if (other == 0) {
      const int fd = open(path.c_str(), O_RDONLY);
      if (fd < 0 || flock(fd, LOCK_EX) != 0 || write(ready[1], "x", 1) != 1) _exit(1);
      usleep(200 * 1000);
      if (replace) {
        writeWholeFile(path + ".new", "new");
        if (rename((path + ".new").c_str(), path.c_str()) != 0) _exit(1);
      }
      usleep(replace ? 0 : 2000 * 1000);
      _exit(0);
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    const long long start = monotonicMilliseconds();
    const FileLock lock = FileLock::take(path, LinkRule::never, replace ? 2000 : 300);
    const long long waited = monotonicMilliseconds() - start;
    EXPECT_EQ(lock.held(), replace);
    if (replace) {
      EXPECT_GE(waited, 150);
      EXPECT_EQ(readWholeFile(path), "new");
      EXPECT_FALSE(lockFree(path));
    } else {
      EXPECT_GE(waited, 300);
      EXPECT_LT(waited, 1500);
    }
    kill(other, SIGKILL);
    waitpid(other, nullptr, 0);
  }
}

}  // namespace
