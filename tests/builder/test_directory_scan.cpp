// The directory scan: scan file in the current directory, counter, backup copy, and its failures.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "builder/build_sequence.h"
#include "builder/directory_scan.h"
#include "builder/sort_merge.h"
#include "builder_fixture.h"
#include "catalogue/catalogue_store.h"
#include "catalogue/picture_directory.h"
#include "platform/files/dos_files.h"
#include "platform/files/file_faults.h"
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

// Names DOS could not hold are scanned too, under their aliases, after the
// DOS names; the hidden one stays out. The long name ends the line, cut at
// 78 characters.
TEST_F(DirectoryScanTest, LongNamedPicturesAreScannedUnderTheirAliases) {
  writePicture("ONE.GIF");
  writePicture("holiday photo 2023.gif", 2000, 1, 1, 0, 5, 1500);
  writePicture("ho~vhzcw.gif");  // a DOS name that holds the first alias
  writePicture("caf\xC3\xA9.gif");
  writeFileBytes(scratch.file("folder.open.gif"), "not a picture");
  setFileTime(scratch.file("folder.open.gif"), 1994, 3, 15, 14, 7);
  writePicture(".secret photo.gif");
  writePicture("notes.gif.txt");

  const ScanResult made = scanForBuild();
  const std::string scan = readWholeFile(scratch.file("TMP1.$$$"));
  std::vector<std::string> expected = {
      pictureLine("ONE.GIF") + "\r\n",
      pictureLine("ho~vhzcw.gif") + "\r\n",
      pictureLine("HO~VHZCX.GIF", "01-01-00  12:05a", 1500) + "  holiday photo 20\r\n",
      pictureLine("CA~1F4IP.GIF") + "  caf\x82.gif\r\n",
      "FO~3EZFP GIF  ERROR in GIF file         13  03-15-94   2:07p  folder.open.gif\r\n",
  };
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(sortedLines(scan), expected);
  EXPECT_EQ(box.texts.back(), "       Building Catalogue...005");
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

// A scan that fails leaves the old catalogue as it was and says why, each
// message waiting for its key: a scan file that cannot be made or written,
// or a backup copy that cannot be made. Without a fresh backup copy the old
// catalogue would be gone, and the merge would take descriptions from an
// older backup copy.
struct ScanFault {
  const char* name;
  FileOperation operation;
  int error;
  int count;  // the faulty calls; -1: every one
  const char* file;
  std::vector<std::string> failures;  // every message that says "Cannot", in order
  Descriptions descriptions;
  // What the scan says of the backup copy; none when it never tried one.
  // Only a copy made rewrites ZANTOR.TMP.
  std::optional<BackupResult> backup;
};

const std::string CANNOT_OPEN = "       Cannot open ZANTOR.CAT";
const std::string CANNOT_WRITE = "       Cannot write ZANTOR.CAT";
const std::string CANNOT_CREATE = "      Cannot create ZANTOR.TMP";

// A sink that, after the first line, moves the picture directory away and
// puts another one of the same names in its place.
class DirectorySwapSink : public EntryLineSink {
 public:
  DirectorySwapSink(const std::string& listed, const std::string& movedTo)
      : listed_(listed), movedTo_(movedTo) {}
  bool take(const std::string& line) override {
    lines.push_back(line);
    if (lines.size() == 1 && rename(listed_.c_str(), movedTo_.c_str()) == 0 &&
        mkdir(listed_.c_str(), 0700) == 0) {
      writeWholeFile(listed_ + "A.GIF", "not a picture");
      writeWholeFile(listed_ + "B.GIF", "not a picture");
    }
    return true;
  }
  std::vector<std::string> lines;

 private:
  std::string listed_, movedTo_;
};

// Each line's facts come from the directory the find lists, as its size and
// date do, even when that directory's path has come to name another one.
TEST_F(DirectoryScanTest, ReadsEachPictureInTheDirectoryItLists) {
  ScratchDirectory root;
  const std::string listed = root.file("pictures/");
  ASSERT_EQ(mkdir(listed.c_str(), 0700), 0);
  writeFileBytes(listed + "A.GIF", makeGif(GifLayout{}));
  writeFileBytes(listed + "B.GIF", makeGif(GifLayout{}));
  settlePictureDirectory(listed.c_str());
  DirectorySwapSink sink(listed, root.file("moved"));

  EXPECT_EQ(scanPictureDirectory(sink), ScanOutcome::complete);

  ASSERT_EQ(sink.lines.size(), 2u);
  for (const std::string& line : sink.lines)
    EXPECT_NE(line.find("89a    2x  2x2   GS"), std::string::npos) << line;
}

class ScanFaults : public DirectoryScanTest, public ::testing::WithParamInterface<ScanFault> {};

const ScanFault SCAN_FAULTS[] = {
    {"ScanFileNotMade",
     FileOperation::open,
     EACCES,
     -1,
     ".$$$",
     {CANNOT_OPEN, CANNOT_OPEN},
     Descriptions::empty,
     std::nullopt},
    {"ScanFileNotWritten",
     FileOperation::write,
     ENOSPC,
     -1,
     ".$$$",
     {CANNOT_WRITE, CANNOT_OPEN},
     Descriptions::empty,
     BackupResult::copied},
    {"BackupCopyNotMade",
     FileOperation::open,
     EACCES,
     1,
     "ZANTOR.TMP",
     {CANNOT_CREATE},
     Descriptions::kept,
     BackupResult::backupFailed},
};

void PrintTo(const ScanFault& fault, std::ostream* out) { *out << fault.name; }

INSTANTIATE_TEST_SUITE_P(Faults, ScanFaults, ::testing::ValuesIn(SCAN_FAULTS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(ScanFaults, LeaveTheCatalogueAlone) {
  const ScanFault& fault = GetParam();
  const std::string old = crlfLines({pictureLine("NEW.GIF"), "  current description"});
  const std::string stale = crlfLines({pictureLine("NEW.GIF"), "  stale"});
  writeCatalogue(old);
  writeWholeFile(scratch.file("ZANTOR.TMP"), stale);
  writePicture("NEW.GIF");
  writePicture("OTHER.GIF");
  injectFileFault(fault.operation, fault.error, 0, fault.count, fault.file);
  for (std::size_t i = 0; i < fault.failures.size(); ++i) keys.add(' ');
  ScanResult scan = scanForBuild();
  if (fault.backup) {
    EXPECT_EQ(scan.backup, *fault.backup);
  }
  sortAndMerge(std::move(scan), fault.descriptions);
  EXPECT_EQ(catalogueBytes(), old);
  const bool copied = fault.backup == BackupResult::copied;
  EXPECT_EQ(readWholeFile(scratch.file("ZANTOR.TMP")), copied ? old : stale);
  std::vector<std::string> failures;
  for (const std::string& message : box.messages())
    if (message.find("Cannot") != std::string::npos) failures.push_back(message);
  EXPECT_EQ(failures, fault.failures);
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(leftovers().empty()) << leftovers().front();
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
