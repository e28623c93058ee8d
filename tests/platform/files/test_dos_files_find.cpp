// Finding pictures: DOS names only, any case, no hidden names, regular files and links to them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include "platform/files/dos_files.h"
#include "support/scratch_directory.h"
#include "support/turkish_locale.h"
#include "support/unprivileged.h"

namespace {

// Fills a scratch directory with files, links and other entries, then checks which of them a
// DOS-style pattern finds and what the find record says. `findFirst` starts a search and fills the
// record, `findNext` carries it on in the same record, and 0 means a file was found, while another
// result ends the loop. The names are gathered in a set because the tests rely on no order; an
// insert that fails shows a file reported twice.
std::set<std::string> findAll(const std::string& pattern) {
  std::set<std::string> names;
  FindRecord record;
  for (int result = findFirst(pattern, 0, record); result == 0; result = findNext(record)) {
    EXPECT_TRUE(names.insert(record.name).second) << "found twice: " << record.name;
  }
  return names;
}

// Calls `resetDosFiles` before and after each test, so that no search left unfinished by one test
// is there for the next. The scratch directory belongs to the test and is the place where `make`
// writes.
class FindFiles : public ::testing::Test {
 protected:
  void SetUp() override { resetDosFiles(); }
  void TearDown() override { resetDosFiles(); }
  void make(const std::string& name, const std::string& bytes = "GIF89a") {
    writeWholeFile(scratch.file(name), bytes);
  }
  ScratchDirectory scratch;
};

// The names left out include a nine-character name, a four-letter extension, a second dot, a
// blank, a tab, a leading dot and a letter outside ASCII; others simply do not match *.GIF.
// "CAT.GIF" and "cat.gif" are two files here and both must be listed, which takes a file system
// that tells case apart.
TEST_F(FindFiles, ListsOnlyDosNamedRegularFilesInAnyCase) {
  for (const char* name : {"CAT.GIF", "cat.gif", "Dog.Gif", "A.GIF", "ABCDEFGH.GIF", "X1.GI",
                           ".HIDDEN.GIF", "LONGNAME1.GIF", "A B.GIF", "A.B.GIF", "A+B.GIF",
                           "A[1].GIF", "É.GIF", "CAT.GIFF", "CAT.TXT", "GIF", "TAB\t.GIF"})
    make(name);
  // From here on the names are good DOS names and only the kind of entry rules them out: a
  // directory, a FIFO, a link to nothing, two links that point at each other and a link to a
  // directory.
  ASSERT_EQ(mkdir(scratch.file("X.GIF").c_str(), 0755), 0);
  ASSERT_EQ(mkfifo(scratch.file("Y.GIF").c_str(), 0644), 0);
  ASSERT_EQ(symlink("NOWHERE.GIF", scratch.file("BROKEN.GIF").c_str()), 0);
  ASSERT_EQ(symlink("LOOP2.GIF", scratch.file("LOOP1.GIF").c_str()), 0);
  ASSERT_EQ(symlink("LOOP1.GIF", scratch.file("LOOP2.GIF").c_str()), 0);
  ASSERT_EQ(symlink("X.GIF", scratch.file("TODIR.GIF").c_str()), 0);

  EXPECT_EQ(findAll(scratch.path() + "*.GIF"),
            (std::set<std::string>{"CAT.GIF", "cat.gif", "Dog.Gif", "A.GIF", "ABCDEFGH.GIF"}));
}

// The pattern's letters match either case by ASCII's rules whatever the
// locale: under Turkish rules 'i' has no one-byte capital, and "gif" would
// not match "GIF".
TEST_F(FindFiles, LettersMatchEitherCaseInATurkishLocale) {
  for (const char* name : {"cat.gif", "dog.gif", "ICON.GIF", "Mix.gIf", "kit.txt"}) make(name);
  TurkishLocale turkish;
  // Without the Turkish rules in force the matches below would prove nothing.
  ASSERT_TRUE(turkish.active()) << "no Turkish case rules in force";
  EXPECT_EQ(findAll(scratch.path() + "*.GIF"),
            (std::set<std::string>{"cat.gif", "dog.gif", "ICON.GIF", "Mix.gIf"}));
  EXPECT_EQ(findAll(scratch.path() + "I*.gif"), (std::set<std::string>{"ICON.GIF"}));
}

TEST_F(FindFiles, ALinkToARegularFileIsFoundWithItsTargetsSizeAndTime) {
  const char* oldZone = getenv("TZ");
  // Copied because `setenv` may overwrite the string `getenv` points to; afterwards `oldZone` only
  // tells whether TZ was set at all.
  std::string saved = oldZone != nullptr ? oldZone : "";
  setenv("TZ", "UTC", 1);
  tzset();
  make("REAL.BIN", std::string(1234, 'x'));
  // The first entry is the access time, left alone by UTIME_OMIT; the second is the modification
  // time, which the record must show.
  struct timespec times[2] = {{0, UTIME_OMIT}, {946728000, 0}};  // 2000-01-01 12:00:00 UTC
  ASSERT_EQ(utimensat(AT_FDCWD, scratch.file("REAL.BIN").c_str(), times, 0), 0);
  ASSERT_EQ(symlink("REAL.BIN", scratch.file("LINK.GIF").c_str()), 0);

  FindRecord record;
  ASSERT_EQ(findFirst(scratch.path() + "*.GIF", 0, record), 0);
  EXPECT_EQ(record.name, "LINK.GIF");
  EXPECT_EQ(record.size, 1234u);
  // The year counts from 1980 in the bits from 9 up, the month from bit 5, the day below: 10240 +
  // 32 + 1 = 10273. Noon is 12 in the hour bits from 11 up. The link's own time would give other
  // values.
  EXPECT_EQ(record.date, (20 << 9) | (1 << 5) | 1);
  EXPECT_EQ(record.time, 12 << 11);
  EXPECT_NE(findNext(record), 0);
  if (oldZone != nullptr)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

TEST_F(FindFiles, SizeIsCappedAtFourGibibytes) {
  int fd = open(scratch.file("HUGE.GIF").c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  // 5 GiB is 5368709120 bytes, more than 32 bits hold, so the record must show 4294967295 and not
  // the remainder of 1 GiB. The LL keeps the shift itself from overflowing an int.
  ASSERT_EQ(ftruncate(fd, 5LL << 30), 0);  // sparse: costs no disk
  close(fd);
  FindRecord record;
  ASSERT_EQ(findFirst(scratch.path() + "*.GIF", 0, record), 0);
  EXPECT_EQ(record.size, 4294967295u);
}

TEST_F(FindFiles, RelativePatternsAndMissingDirectories) {
  make("CAT.GIF");
  std::string before = currentDirectory();
  // The current directory belongs to the whole process, so it is put back below, before the
  // scratch directory goes.
  ASSERT_EQ(chdir(scratch.path().c_str()), 0);
  EXPECT_EQ(findAll("*.GIF"), std::set<std::string>{"CAT.GIF"});
  EXPECT_EQ(findAll("./*.gif"), std::set<std::string>{"CAT.GIF"});
  EXPECT_EQ(findAll("C?T.*"), std::set<std::string>{"CAT.GIF"});
  ASSERT_EQ(chdir(before.c_str()), 0);
  FindRecord record;
  EXPECT_EQ(findFirst(scratch.path() + "none/*.GIF", 0, record), FIND_PATH_NOT_FOUND);
  EXPECT_EQ(findNext(record), FIND_NO_MORE_FILES);  // no find under way
  make("FILE.GIF");
  // A regular file in the place of a directory counts as a path not found, like a missing one.
  EXPECT_EQ(findFirst(scratch.path() + "FILE.GIF/*.GIF", 0, record), FIND_PATH_NOT_FOUND);
  // A directory that is there but cannot be listed is not a missing one.
  ASSERT_EQ(mkdir(scratch.file("closed").c_str(), 0700), 0);
  // Mode 0333 allows entering and writing but not reading, so the directory's names cannot be
  // listed.
  ASSERT_EQ(chmod(scratch.file("closed").c_str(), 0333), 0);
  // Run without privileges because root may list the directory whatever its mode says.
  EXPECT_EQ(runAsUnprivileged([&] {
              FindRecord found;
              return findFirst(scratch.path() + "closed/*.GIF", 0, found);
            }),
            FIND_CANNOT_READ);
}

TEST_F(FindFiles, AnEmptyDirectoryFindsNothing) {
  FindRecord record;
  EXPECT_EQ(findFirst(scratch.path() + "*.GIF", 0, record), FIND_NO_MORE_FILES);
  EXPECT_EQ(findNext(record), FIND_NO_MORE_FILES);
}

}  // namespace
