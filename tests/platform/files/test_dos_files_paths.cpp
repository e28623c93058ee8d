// Paths on Linux, the current directory, and the packed DOS date and time.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include "platform/files/dos_files.h"
#include "support/scratch_directory.h"

namespace {

// Checks path splitting and joining, the current directory, file deletion, and the packing of a
// time into DOS date and time words. The path tests work on plain strings, and tables hold the
// input beside the expected parts. The packing tests build seconds in UTC, set TZ to choose the
// local zone, and compare with words packed here by a separate formula. Tests that change the
// directory or TZ put them back at their end, because both belong to the whole process.
struct SplitCase {
  const char* path;
  const char* directory;
  const char* name;
  const char* extension;
};

// The directory runs to the last slash and keeps it; the extension starts at the last dot after
// that. So "a.b/c.d.e" gives "a.b/", "c.d" and ".e", and ".profile" is all extension with an empty
// name. The drive stays empty in every case.
TEST(DosPaths, SplitTakesDirectoryNameAndExtension) {
  const SplitCase cases[] = {
      {"/home/ann/pics/CAT.GIF", "/home/ann/pics/", "CAT", ".GIF"},
      {"pics/CAT.GIF", "pics/", "CAT", ".GIF"},
      {"CAT.GIF", "", "CAT", ".GIF"},
      {"/home/ann/pics/", "/home/ann/pics/", "", ""},
      {"/", "/", "", ""},
      {"", "", "", ""},
      {"a.b/c.d.e", "a.b/", "c.d", ".e"},
      {"dir/NOEXT", "dir/", "NOEXT", ""},
      {"CAT     .GIF", "", "CAT     ", ".GIF"},  // blanks are kept: they are part of Linux names
      {"back\\slash.GIF", "", "back\\slash", ".GIF"},  // a backslash is no separator
      {"dir/.profile", "dir/", "", ".profile"},
  };
  for (const SplitCase& c : cases) {
    PathParts parts = splitPath(c.path);
    EXPECT_EQ(parts.drive, "") << c.path;
    EXPECT_EQ(parts.directory, c.directory) << c.path;
    EXPECT_EQ(parts.name, c.name) << c.path;
    EXPECT_EQ(parts.extension, c.extension) << c.path;
  }
}

TEST(DosPaths, JoinAddsOneSlashOnlyWhereNeeded) {
  EXPECT_EQ(joinPath("", "/pics/", "CAT", ".GIF"), "/pics/CAT.GIF");
  EXPECT_EQ(joinPath("", "/pics", "CAT", ".GIF"), "/pics/CAT.GIF");
  // An empty directory gets no slash, which would turn a relative name into one at the root.
  EXPECT_EQ(joinPath("", "", "CAT", ".GIF"), "CAT.GIF");
  EXPECT_EQ(joinPath("", "pics/", "", ""), "pics/");
  EXPECT_EQ(joinPath("", "/", "ZANTOR", ".CAT"), "/ZANTOR.CAT");
  // The parts of a split path joined again must give the same path.
  PathParts parts = splitPath("rel/dir/ZANTOR.CAT");
  EXPECT_EQ(joinPath(parts.drive, parts.directory, parts.name, parts.extension),
            "rel/dir/ZANTOR.CAT");
}

TEST(DosPaths, CurrentDirectoryIsAbsoluteWithoutTrailingSlash) {
  ScratchDirectory scratch;
  std::string before = currentDirectory();
  ASSERT_EQ(chdir(scratch.path().c_str()), 0);
  std::string here = currentDirectory();
  // `scratch.path()` ends in a slash and the current directory does not; the root, checked below,
  // is the exception, being nothing but its slash.
  EXPECT_EQ(here + "/", scratch.path());
  ASSERT_EQ(chdir("/"), 0);
  EXPECT_EQ(currentDirectory(), "/");
  ASSERT_EQ(chdir(before.c_str()), 0);
}

TEST(DosPaths, FileExistsAndDelete) {
  ScratchDirectory scratch;
  writeWholeFile(scratch.file("A.TXT"), "x");
  EXPECT_TRUE(fileExists(scratch.file("A.TXT")));
  EXPECT_EQ(deleteFile(scratch.file("A.TXT")), 0);
  EXPECT_FALSE(fileExists(scratch.file("A.TXT")));
  // Deleting a file that is already gone reports failure.
  EXPECT_NE(deleteFile(scratch.file("A.TXT")), 0);
}

struct DateCase {
  int year, month, day, hour, minute, second;
  uint16_t date, time;
};

// `timegm` reads the fields as UTC whatever TZ says, so the input stays the same while the tests
// change the zone. A `tm` counts years from 1900 and months from 0, hence the offsets.
long long utcSeconds(int year, int month, int day, int hour, int minute, int second) {
  struct tm fields {};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  return static_cast<long long>(timegm(&fields));
}

// Seven bits of years since 1980, four of month, five of day: 1980-01-01 is (0 << 9) | (1 << 5) |
// 1 = 0x0021.
constexpr uint16_t date(int year, int month, int day) {
  return static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}
// Seconds are kept in steps of two, so an odd second is rounded down: 31 / 2 = 15, which stands
// for second 30.
constexpr uint16_t timeOfDay(int hour, int minute, int second) {
  return static_cast<uint16_t>((hour << 11) | (minute << 5) | (second / 2));
}

// Seven bits of years reach 1980 + 127 = 2107. An earlier time becomes the first midnight of 1980,
// and a later one 2107-12-31 23:58:00, while 23:59:59 on that last day is still packed as itself.
TEST(DosDateTime, PacksLocalTimeAndClampsTheYears) {
  const char* oldZone = getenv("TZ");
  std::string saved = oldZone != nullptr ? oldZone : "";
  setenv("TZ", "UTC", 1);
  tzset();
  const DateCase cases[] = {
      {1975, 6, 15, 12, 30, 0, date(1980, 1, 1), timeOfDay(0, 0, 0)},
      {1979, 12, 31, 23, 59, 59, date(1980, 1, 1), timeOfDay(0, 0, 0)},
      {1980, 1, 1, 0, 0, 0, 0x0021, 0x0000},
      {2000, 2, 29, 13, 45, 31, date(2000, 2, 29), timeOfDay(13, 45, 30)},
      {2085, 7, 4, 9, 7, 2, date(2085, 7, 4), timeOfDay(9, 7, 2)},
      {2105, 12, 31, 23, 59, 58, date(2105, 12, 31), timeOfDay(23, 59, 58)},
      {2107, 12, 31, 23, 59, 59, date(2107, 12, 31), timeOfDay(23, 59, 58)},
      {2110, 1, 1, 0, 0, 0, date(2107, 12, 31), timeOfDay(23, 58, 0)},
  };
  for (const DateCase& c : cases) {
    uint16_t packedDate = 0, packedTime = 0;
    packDosDateTime(utcSeconds(c.year, c.month, c.day, c.hour, c.minute, c.second), packedDate,
                    packedTime);
    EXPECT_EQ(packedDate, c.date) << c.year;
    EXPECT_EQ(packedTime, c.time) << c.year;
  }
  // Local time, not UTC: one hour east moves the clock.
  setenv("TZ", "UTC-1", 1);
  // Makes the C library take up the new TZ. In this notation the sign is reversed: "UTC-1" is one
  // hour ahead of UTC.
  tzset();
  uint16_t packedDate = 0, packedTime = 0;
  // 23:30 UTC is 00:30 the next day in that zone, so the date must move along with the hour.
  packDosDateTime(utcSeconds(2000, 1, 1, 23, 30, 0), packedDate, packedTime);
  EXPECT_EQ(packedDate, date(2000, 1, 2));
  EXPECT_EQ(packedTime, timeOfDay(0, 30, 0));
  // A TZ that was unset before is unset again, since an empty value is not the same as none.
  if (oldZone != nullptr)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

}  // namespace
