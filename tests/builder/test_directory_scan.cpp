// The directory scan: scan file in the current directory, counter, backup copy, and its failures.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "builder/build_sequence.h"
#include "builder/directory_scan.h"
#include "builder/sort_merge.h"
#include "builder_fixture.h"
#include "catalogue/catalogue_store.h"
#include "catalogue/picture_directory.h"
#include "platform/dos_files.h"
#include "platform/file_faults.h"
#include "support/scratch_directory.h"
#include "support/screen_reader.h"
#include "support/unprivileged.h"

namespace {

std::vector<std::string> sortedLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  while (start < text.size()) {
    std::string::size_type end = text.find('\n', start);
    lines.push_back(text.substr(start, end + 1 - start));
    start = end + 1;
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

class DirectoryScanTest : public BuilderTest {};

TEST_F(DirectoryScanTest, WritesOneEntryLinePerPictureIntoAScanFileInTheCurrentDirectory) {
  ScratchDirectory pictures;
  settlePictureDirectory(pictures.path().c_str());
  GifLayout layout;
  writeFileBytes(pictures.file("ONE.GIF"), makeGif(layout));
  setFileTime(pictures.file("ONE.GIF"), 1994, 3, 15, 14, 7);
  writeFileBytes(pictures.file("bad.gif"), "not a picture");
  setFileTime(pictures.file("bad.gif"), 2000, 1, 1, 0, 5);
  layout.signature = "GIF87a";
  layout.interlaced = true;
  layout.packed = 0x07;
  writeFileBytes(pictures.file("Two.Gif"), makeGif(layout));
  setFileTime(pictures.file("Two.Gif"), 2105, 7, 4, 9, 7);
  writeFileBytes(pictures.file("NOTES.TXT"), "GIF89a");
  writeFileBytes(pictures.file(".HIDDEN.GIF"), makeGif(layout));
  const std::string oneSize = std::to_string(makeGif(GifLayout{}).size());
  const std::string twoSize = std::to_string(makeGif(layout).size());

  const ScanResult made = scanForBuild();

  EXPECT_EQ(made.file.name(), "TMP1.$$$");
  EXPECT_FALSE(fileExists(pictures.file("TMP1.$$$")));
  const std::string scan = readWholeFile(scratch.file("TMP1.$$$"));
  std::vector<std::string> expected = {
      "ONE      GIF  89a    2x  2x2   GS  " + std::string(7 - oneSize.size(), ' ') + oneSize +
          "  03-15-94   2:07p\r\n",
      "bad      gif  ERROR in GIF file         13  01-01-00  12:05a\r\n",
      "Two      Gif  87a    2x  2x256 LI  " + std::string(7 - twoSize.size(), ' ') + twoSize +
          "  07-04-105   9:07a\r\n",
  };
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(sortedLines(scan), expected);
  EXPECT_EQ(box.messages().front(), "       Building Catalogue");
  EXPECT_TRUE(box.showed("       Building Catalogue...000"));
  EXPECT_TRUE(box.showed("       Building Catalogue...002"));
  EXPECT_EQ(box.texts.back(), "       Building Catalogue...003");
}

// From the 1000th file on the count takes four digits, then five: each
// update goes back over every digit of the one before, so the box shows one
// count at a time and its frame stays whole.
TEST_F(DirectoryScanTest, TheCountStaysOneCountInsideTheBox) {
  const std::string prefix = "       Building Catalogue...";
  writePicture("P0.GIF");
  int made = 1;
  for (int files : {999, 1000, 10000}) {
    SCOPED_TRACE(files);
    for (; made < files; ++made)
      ASSERT_EQ(link(scratch.file("P0.GIF").c_str(),
                     scratch.file("P" + std::to_string(made) + ".GIF").c_str()),
                0);
    box.texts.clear();
    const ScanResult scan = scanForBuild();
    ASSERT_TRUE(scan.file.isOpen());

    std::vector<std::string> counts;
    for (const std::string& text : box.texts)
      if (text.rfind(prefix, 0) == 0) counts.push_back(text.substr(prefix.size()));
    ASSERT_EQ(counts.size(), static_cast<std::size_t>(files) + 1);
    for (int n = 0; n <= files; ++n) {
      char shown[16];
      std::snprintf(shown, sizeof shown, "%03d", n);
      ASSERT_EQ(counts[n], shown) << "count " << n;
    }

    const std::string finalText = prefix + std::to_string(files);
    EXPECT_EQ(screenText(20, 12, 41),
              "\xBA " + finalText + std::string(38 - finalText.size(), ' ') + "\xBA");
    EXPECT_EQ(screenText(20, 10, 41), "\xC9" + std::string(39, '\xCD') + "\xBB");
    for (int row : {11, 13})
      EXPECT_EQ(screenText(20, row, 41), "\xBA" + std::string(39, ' ') + "\xBA") << row;
    EXPECT_EQ(screenText(20, 14, 41), "\xC8" + std::string(39, '\xCD') + "\xBC");
  }
}

TEST_F(DirectoryScanTest, CopiesTheCatalogueToTheBackupWithoutItsBoxOrFlag) {
  writeCatalogue("OLD      GIF  entry\n  described\n");
  const ScanResult scan = scanForBuild();
  EXPECT_EQ(readWholeFile(scratch.file("ZANTOR.TMP")), "OLD      GIF  entry\r\n  described\r\n");
  EXPECT_EQ(scan.backup, BackupResult::copied);
  EXPECT_EQ(catalogue.backupMade, 0);
  for (const std::string& message : box.messages())
    EXPECT_EQ(message.find("Copying"), std::string::npos) << message;
  EXPECT_EQ(box.texts.back(), "       Building Catalogue...000");
}

TEST_F(DirectoryScanTest, AScanFileThatCannotBeMadeLeavesTheCatalogueAlone) {
  const std::string old = crlfLines({"OLD      GIF  entry", "  described"});
  writeCatalogue(old);
  writePicture("NEW.GIF");
  injectFileFault(FileOperation::open, EACCES, 0, -1, ".$$$");
  keys.addText("xx");
  buildCatalogue(Descriptions::empty);
  EXPECT_EQ(catalogueBytes(), old);
  EXPECT_FALSE(fileExists(scratch.file("ZANTOR.TMP")));
  EXPECT_EQ(
      std::count(box.messages().begin(), box.messages().end(), "       Cannot open ZANTOR.CAT"), 2);
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(leftovers().empty());
}

TEST_F(DirectoryScanTest, AScanFileThatCannotBeWrittenLeavesTheCatalogueAlone) {
  const std::string old = crlfLines({"OLD      GIF  entry", "  described"});
  writeCatalogue(old);
  writePicture("NEW.GIF");
  injectFileFault(FileOperation::write, ENOSPC, 0, -1, ".$$$");
  keys.addText("xx");
  buildCatalogue(Descriptions::empty);
  EXPECT_EQ(catalogueBytes(), old);
  EXPECT_TRUE(box.showed("       Cannot write ZANTOR.CAT"));
  EXPECT_TRUE(box.showed("       Cannot open ZANTOR.CAT"));
  EXPECT_TRUE(leftovers().empty()) << leftovers().front();
}

// Without a fresh backup copy the old catalogue would be gone, and the merge
// would take descriptions from an older backup copy.
TEST_F(DirectoryScanTest, ABackupCopyThatCannotBeMadeLeavesTheCatalogueAlone) {
  const std::string old = crlfLines({pictureLine("NEW.GIF"), "  current description"});
  writeCatalogue(old);
  writeWholeFile(scratch.file("ZANTOR.TMP"), crlfLines({pictureLine("NEW.GIF"), "  stale"}));
  writePicture("NEW.GIF");
  writePicture("OTHER.GIF");
  injectFileFault(FileOperation::open, EACCES, 0, 1, "ZANTOR.TMP");
  keys.addText("xx");
  ScanResult scan = scanForBuild();
  EXPECT_EQ(scan.backup, BackupResult::backupFailed);
  sortAndMerge(std::move(scan), Descriptions::kept);
  EXPECT_EQ(catalogueBytes(), old);
  // The message names the cause; no second one follows.
  const std::vector<std::string> expected = {"      Cannot create ZANTOR.TMP"};
  std::vector<std::string> failures;
  for (const std::string& message : box.messages())
    if (message.find("Cannot") != std::string::npos) failures.push_back(message);
  EXPECT_EQ(failures, expected);
  EXPECT_TRUE(leftovers().empty());
}

// Anyone who may write the current directory may replace the scan file by
// its name between the scan and the merge: as root with a link to a file
// only root may read, as another user with a file of someone else's. The
// merge still reads what the scan wrote, and nobody else may write it.
struct Swap {
  const char* name;
  uid_t runner;
  bool byLink;
};

class ScanFileSwap : public DirectoryScanTest, public ::testing::WithParamInterface<Swap> {};

INSTANTIATE_TEST_SUITE_P(Racers, ScanFileSwap,
                         ::testing::Values(Swap{"RootAndALinkToAPrivateFile", 0, true},
                                           Swap{"NobodyAndAnotherUsersFile", 65534, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(ScanFileSwap, TheMergeReadsOnlyWhatTheScanWrote) {
  writePicture("REAL.GIF");
  ScratchDirectory elsewhere;
  const std::string planted = elsewhere.file("planted");
  writeWholeFile(planted, crlfLines({pictureLine("SECRET.GIF"), "  a line of someone else's"}));
  chmod(planted.c_str(), GetParam().byLink ? 0600 : 0644);
  const mode_t umaskBefore = umask(0);
  auto build = [&] {
    int result = 0;
    ScanResult scan = scanForBuild();
    const std::string name = scan.file.name();
    struct stat status {};
    if (name.empty() || stat(name.c_str(), &status) != 0) return 1;
    if ((status.st_mode & 077) != 0) result |= 2;  // others could rewrite its lines
    bool swapped = GetParam().byLink
                       ? unlink(name.c_str()) == 0 && symlink(planted.c_str(), name.c_str()) == 0
                       : rename(planted.c_str(), name.c_str()) == 0;
    if (!swapped) return 4;
    sortAndMerge(std::move(scan), Descriptions::empty);
    return result;
  };
  const int status = GetParam().runner == 0 ? build() : runAsUnprivileged(build);
  umask(umaskBefore);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(catalogueBytes(), crlfLines({pictureLine("REAL.GIF"), "  "}));
}

}  // namespace
