// Long-named pictures: which names are listed, under which aliases, and the way back from an alias to the file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/files/dos_files.h"
#include "platform/files/long_named_pictures.h"
#include "platform/files/picture_names.h"
#include "support/gif_fixture.h"
#include "support/process_settings.h"
#include "support/scratch_directory.h"
#include "support/unprivileged.h"

namespace {

// Turns the result of findLongNamedPictures into lines of the form "long name ALIAS", which can be
// compared as a whole. The order is kept as found and not sorted here, so a comparison checks the
// order as well. The result code is checked with EXPECT because ASSERT cannot be used in a
// function that returns a value.
std::vector<std::string> listed(const std::string& directory) {
  std::vector<LongNamedPicture> pictures;
  EXPECT_EQ(findLongNamedPictures(directory, pictures), 0);
  std::vector<std::string> lines;
  for (const LongNamedPicture& picture : pictures)
    lines.push_back(picture.longName + " " + picture.found.name);
  return lines;
}

const char HOLIDAY[] = "holiday photo 2023.gif";
// The two escaped bytes are a single letter in UTF-8, so this name is not plain ASCII.
const char CAFE[] = "caf\xC3\xA9.gif";

// The names of a folder as a user has it: DOS names and long names, hidden
// ones, and names of things that are no pictures.
void fillFolder(const ScratchDirectory& folder, bool reversed) {
  // CAT.GIF, cat.gif, x.GIF and ho~vhzcw.gif fit DOS names and need no alias; the names that begin
  // with a dot are hidden; the two .txt names are not pictures. ho~vhzcw.gif also occupies a name
  // in the style of an alias, so the holiday photo has to get a different one, HO~VHZCX.GIF.
  std::vector<std::string> files = {
      "CAT.GIF",         "cat.gif",         HOLIDAY,         CAFE,
      "CMakeLogo.gif",   "folder.open.gif", "A B.GIF",       "TAB\t.GIF",
      "x.GIF",           ".hidden a.gif",   "notes.txt",     "long name.gif.txt",
      "ho~vhzcw.gif",    "IMG_28902.gif",   "IMG_16499.gif", ".gif",
      "\xFF\xFE\x80.gif"};
  // Creation order can change the order in which a directory is read, which must affect neither
  // the listing nor the aliases.
  if (reversed) std::reverse(files.begin(), files.end());
  for (const std::string& name : files) writeWholeFile(folder.file(name), "GIF89a");
  // These four have long picture names but are not regular files. Only the last, a link that leads
  // to a regular file, may be listed.
  ASSERT_EQ(mkdir(folder.file("a folder.gif").c_str(), 0755), 0);
  ASSERT_EQ(mkfifo(folder.file("a fifo.gif").c_str(), 0644), 0);
  ASSERT_EQ(symlink("nowhere", folder.file("broken link.gif").c_str()), 0);
  ASSERT_EQ(symlink("CAT.GIF", folder.file("a link.gif").c_str()), 0);
}

TEST(LongNamedPictures, RegularFilesAndLinksToThemUnderAliasesInByteOrder) {
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "made in reverse order" : "made in order");
    ScratchDirectory folder;
    fillFolder(folder, reversed);
    // Byte order puts capitals before small letters and the 0xFF name last, so bytes compare as
    // unsigned. The two IMG names differ only in the last character of their aliases, and
    // IMG_16499 gets the 0 in both rounds although the files are made in opposite orders. The last
    // name has no character fit for an alias, so its alias begins with the tilde.
    EXPECT_EQ(listed(folder.path()), (std::vector<std::string>{
                                         "A B.GIF AB~WGZ9U.GIF",
                                         "CMakeLogo.gif CM~R51OR.GIF",
                                         "IMG_16499.gif IM~FF8Z0.GIF",
                                         "IMG_28902.gif IM~FF8Z1.GIF",
                                         "TAB\t.GIF TA~096E3.GIF",
                                         "a link.gif AL~L2NVK.GIF",
                                         "caf\xC3\xA9.gif CA~1F4IP.GIF",
                                         "folder.open.gif FO~3EZFP.GIF",
                                         "holiday photo 2023.gif HO~VHZCX.GIF",
                                         "\xFF\xFE\x80.gif ~WQF0K.GIF",
                                     }));
  }
}

TEST(LongNamedPictures, EachHasTheSizeAndTimeOfItsFile) {
  // Date and time are compared as fixed local values, so the zone must not depend on the machine.
  useUtcTimeZone();
  ScratchDirectory folder;
  writeWholeFile(folder.file("REAL.BIN"), std::string(1234, 'x'));
  setFileTime(folder.file("REAL.BIN"), 2000, 1, 1, 12, 0);
  ASSERT_EQ(symlink("REAL.BIN", folder.file("a link.gif").c_str()), 0);
  writeWholeFile(folder.file(HOLIDAY), "GIF");
  setFileTime(folder.file(HOLIDAY), 1994, 3, 15, 14, 7, 30);
  std::vector<LongNamedPicture> pictures;
  ASSERT_EQ(findLongNamedPictures(folder.path(), pictures), 0);
  // REAL.BIN is not listed itself, only through the link, which must show the size and time of the
  // file it leads to.
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_EQ(pictures[0].longName, "a link.gif");
  EXPECT_EQ(pictures[0].found.size, 1234u);
  EXPECT_EQ(pictures[0].found.date, (20 << 9) | (1 << 5) | 1);
  EXPECT_EQ(pictures[0].found.time, 12 << 11);
  EXPECT_EQ(pictures[1].longName, HOLIDAY);
  EXPECT_EQ(pictures[1].found.size, 3u);
  // The year counts from 1980, so 1994 is stored as 14, above the month and the day.
  EXPECT_EQ(pictures[1].found.date, (14 << 9) | (3 << 5) | 15);
  // Seconds are stored in steps of two, so 30 becomes 15.
  EXPECT_EQ(pictures[1].found.time, (14 << 11) | (7 << 5) | 15);
}

TEST(LongNamedPictures, MissingAndUnreadableDirectoriesAreTold) {
  ScratchDirectory folder;
  std::vector<LongNamedPicture> pictures;
  EXPECT_EQ(findLongNamedPictures(folder.file("none/"), pictures), FIND_PATH_NOT_FOUND);
  writeWholeFile(folder.file("FILE.GIF"), "GIF89a");
  // A regular file used as a directory is reported like a missing path.
  EXPECT_EQ(findLongNamedPictures(folder.file("FILE.GIF/"), pictures), FIND_PATH_NOT_FOUND);
  ASSERT_EQ(mkdir(folder.file("closed").c_str(), 0700), 0);
  writeWholeFile(folder.file("closed/long name.gif"), "GIF89a");
  // 0333 lets a user enter the directory and create files in it but not list it. The file inside
  // is written first, while the mode is still 0700.
  ASSERT_EQ(chmod(folder.file("closed").c_str(), 0333), 0);
  // Root could list the directory in spite of its mode, so the search runs as another user.
  EXPECT_EQ(runAsUnprivileged([&] {
              std::vector<LongNamedPicture> found;
              return findLongNamedPictures(folder.file("closed/"), found);
            }),
            FIND_CANNOT_READ);
  EXPECT_TRUE(pictures.empty());
}

TEST(PictureNames, ANameFieldLeadsToItsOwnFileOrToTheLongNameOfItsAlias) {
  ScratchDirectory folder;
  fillFolder(folder, false);
  // The alias expected for this name below begins with MK: the signs in front of the letters are
  // passed over.
  writeWholeFile(folder.file("$(MK) 'x'.gif"), "GIF89a");
  PictureNames names(folder.path());
  // Pairs a name as it is asked for with the name on disk; an empty onDisk means that it leads to
  // no picture.
  struct Case {
    const char* name;
    std::string onDisk;
  } cases[] = {
      {"CAT.GIF", "CAT.GIF"},
      {"cat.gif", "cat.gif"},
      {"ho~vhzcw.gif", "ho~vhzcw.gif"},  // a DOS name before any alias
      {"HO~VHZCX.GIF", HOLIDAY},
      {"ho~vhzcx.gif", HOLIDAY},  // DOS names know no case
      {"IM~FF8Z1.GIF", "IMG_28902.gif"},
      {"AL~L2NVK.GIF", "a link.gif"},
      {"MK~SDMJC.GIF", "$(MK) 'x'.gif"},
      {"GONE.GIF", ""},
      {"IM~FF8Z2.GIF", ""},
      {"a folder.gif", ""},  // no picture, by either name
      {"a fifo.gif", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An exact name on disk wins, which is why CAT.GIF and cat.gif each lead to their own file;
    // otherwise the name is taken as an alias in either case. IM~FF8Z2.GIF is one past the last
    // alias given out and must not lead to a neighbour.
    EXPECT_EQ(names.nameOnDisk(c.name), c.onDisk);
  }
}

}  // namespace
