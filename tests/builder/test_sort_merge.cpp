// Sorting the scan file's lines and merging the kept descriptions into the new catalogue file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>

#include "builder/entry_line.h"
#include "builder/entry_sort.h"
#include "builder/renamed_pictures.h"
#include "builder/sort_merge.h"
#include "builder_fixture.h"
#include "catalogue/catalogue_store.h"
#include "platform/files/dos_file_stream.h"
#include "platform/files/dos_files.h"
#include "platform/files/file_faults.h"
#include "platform/system/heap_blocks.h"

namespace {

const char SORTING[] = "         Sorting entries";
const char BUILDING[] = "       Building Catalogue";
const char EMPTY[] = "  ";

class SortMergeTest : public BuilderTest {
 protected:
  // A scan file of these entry lines, as the scan leaves it for sortAndMerge.
  // A line that ends in a long name shown whole stands for a picture of
  // that name; `longNames` gives those of the lines whose names are cut.
  void writeScanFile(const std::vector<std::string>& lines,
                     BackupResult backup = BackupResult::copied, const LongNames& longNames = {}) {
    scan = ScanResult{};
    ASSERT_TRUE(scan.file.create());
    for (const std::string& line : lines) {
      ASSERT_TRUE(scan.file.take(line + "\n"));
      const std::string_view tail = entryTail(line);
      if (tail.size() > 2 && line.size() < ENTRY_LINE_LIMIT)
        scan.longNames[std::string(nameField(line))] = tail.substr(2);
    }
    for (const auto& [field, name] : longNames) scan.longNames[field] = name;
    ASSERT_TRUE(scan.file.turnToReading());
    scan.backup = backup;
  }
  // sortAndMerge on the scan written last (none when no scan file was written).
  void merge(Descriptions descriptions = Descriptions::empty) {
    sortAndMerge(std::move(scan), descriptions);
  }
  void writeBackup(const std::string& bytes) { writeWholeFile(scratch.file("ZANTOR.TMP"), bytes); }
  // A backup and a scan of these lines, merged with Y: the catalogue's lines.
  struct KeptCase {
    const char* name;
    std::vector<std::string> backup, scan, expected;
    LongNames longNames = {};
  };
  void expectKept(const KeptCase& c) {
    SCOPED_TRACE(c.name);
    writeBackup(crlfLines(c.backup));
    writeScanFile(c.scan, BackupResult::copied, c.longNames);
    merge(Descriptions::kept);
    EXPECT_EQ(catalogueBytes(), crlfLines(c.expected));
  }
  ScanResult scan;
};

std::string line(const std::string& name) { return pictureLine(name); }

TEST(CompareKeys, ComparesTheNameFieldAsUnsignedBytes) {
  struct Case {
    const char *first, *second;
    int sign;
  } cases[] = {
      {"A        GIF  87a", "AB       GIF  87a", -1},  // the filling blank sorts first
      {"CAT      GIF  1", "CAT      gif  1", -1},      // the extension is part of the key
      {"CAT      GIF  1", "CAT      Gif  1", -1},      // all of it
      {"CAT      GIf  1", "CAT      GIF  1", 1},
      {"CAT      GIF  87a 1", "CAT      GIF  89a 2", 0},  // nothing after the name field
      {"CAT      GIF", "CAT      GIF", 0},
      {"\xFF\xFF", "ZZZZZZZZ GIF", 1},  // the end marker follows every entry line
      {"\xE9T\xE9     GIF", "ZZZZZZZZ GIF", 1},
      {"AB", "A", 1},  // stops after the second line's zero
      {"A", "AB", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " | " + c.second);
    int result = compareKeys(c.first, c.second);
    EXPECT_EQ((result > 0) - (result < 0), c.sign);
  }
}

TEST_F(SortMergeTest, SortsByNameWhateverTheScanOrder) {
  writeScanFile({line("ZEBRA.GIF"), line("AB.GIF"), line("APPLE.GIF"), line("A.GIF"),
                 line("CAT.gif"), line("CAT.Gif"), line("CAT.GIF")});
  merge();
  EXPECT_EQ(catalogueBytes(),
            crlfLines({line("A.GIF"), EMPTY, line("AB.GIF"), EMPTY, line("APPLE.GIF"), EMPTY,
                       line("CAT.GIF"), EMPTY, line("CAT.Gif"), EMPTY, line("CAT.gif"), EMPTY,
                       line("ZEBRA.GIF"), EMPTY}));
  EXPECT_TRUE(leftovers().empty());
  EXPECT_EQ(blocksInUse(), 0);
  EXPECT_TRUE(leftovers().empty());
}

TEST_F(SortMergeTest, KeepsDescriptionsOfPicturesStillThereAndOnlyThose) {
  const std::string kept = "         Kept, byte for byte: \xB0\xFB ~ 100%";
  writeBackup(crlfLines({line("CAT.GIF"), "  big cat", line("CAT.GIf"), "  cat", line("CAT.Gif"),
                         "  small cat", line("CAT.gif"), "  kitten", line("GONE.GIF"), "  vanished",
                         line("KEEP.GIF"), kept}));
  // NEW.GIF is no GONE.GIF renamed: its date is another.
  const std::string fresh = pictureLine("NEW.GIF", "02-03-01   4:05a");
  writeScanFile({fresh, line("KEEP.GIF"), line("CAT.Gif"), line("CAT.gif"), line("CAT.GIF"),
                 line("CAT.GIf")});
  merge(Descriptions::kept);
  EXPECT_EQ(catalogueBytes(), crlfLines({line("CAT.GIF"), "  big cat", line("CAT.GIf"), "  cat",
                                         line("CAT.Gif"), "  small cat", line("CAT.gif"),
                                         "  kitten", line("KEEP.GIF"), kept, fresh, EMPTY}));
}

TEST_F(SortMergeTest, WithoutIncludeCurrentEveryDescriptionIsEmpty) {
  writeBackup(crlfLines({line("KEEP.GIF"), "  old"}));
  writeScanFile({line("KEEP.GIF")});
  merge(Descriptions::empty);
  EXPECT_EQ(catalogueBytes(), crlfLines({line("KEEP.GIF"), EMPTY}));
}

TEST_F(SortMergeTest, NoBackupCopyLeavesEveryDescriptionEmpty) {
  writeScanFile({line("KEEP.GIF")}, BackupResult::noCatalogue);
  merge(Descriptions::kept);
  EXPECT_EQ(catalogueBytes(), crlfLines({line("KEEP.GIF"), EMPTY}));
}

// Only a hand-edited file has these; every entry still gets exactly one description line.
TEST_F(SortMergeTest, AHandEditedBackupStillGivesOneDescriptionPerEntry) {
  struct Case {
    const char* name;
    std::string backup;
    std::string expected;
  } cases[] = {
      {"twoEntriesWithOneKey",
       crlfLines({line("A.GIF"), "  first", line("A.GIF"), "  second", line("B.GIF"), "  bee"}),
       crlfLines({line("A.GIF"), "  first", line("B.GIF"), "  bee", line("C.GIF"), EMPTY})},
      {"lastEntryWithoutDescription", crlfLines({line("A.GIF"), "  a", line("B.GIF")}),
       crlfLines({line("A.GIF"), "  a", line("B.GIF"), EMPTY, line("C.GIF"), EMPTY})},
      {"descriptionWithoutLineEnd", crlfLines({line("A.GIF")}) + "  a, no line end",
       crlfLines({line("A.GIF"), "  a, no line end", line("B.GIF"), EMPTY, line("C.GIF"), EMPTY})},
      {"outOfOrder", crlfLines({line("C.GIF"), "  c", line("A.GIF"), "  a"}),
       crlfLines({line("A.GIF"), EMPTY, line("B.GIF"), EMPTY, line("C.GIF"), "  c"})},
      {"empty", "", crlfLines({line("A.GIF"), EMPTY, line("B.GIF"), EMPTY, line("C.GIF"), EMPTY})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeBackup(c.backup);
    writeScanFile({line("C.GIF"), line("A.GIF"), line("B.GIF")});
    merge(Descriptions::kept);
    EXPECT_EQ(catalogueBytes(), c.expected);
  }
}

// The entry line of a long-named picture: its alias's line, then its long name.
std::string longLine(const std::string& alias, const std::string& tail,
                     const char* dateTime = "03-15-94   2:07p", std::size_t size = 1000) {
  return pictureLine(alias, dateTime, size) + "  " + tail;
}

// A picture renamed between two builds keeps its description when its
// facts (everything after the name field but a long name) are those of
// exactly one vanished entry and of exactly one new entry without one.
TEST_F(SortMergeTest, ADescriptionFollowsARenamedPicture) {
  const char* LATER = "03-15-94   2:09p";
  const KeptCase cases[] = {
      {"aDosNameRenamed",
       {line("CAT.GIF"), "  a cat", line("KEEP.GIF"), "  kept"},
       {line("KEEP.GIF"), pictureLine("TIGER.GIF", LATER), line("TABBY.GIF")},
       {line("KEEP.GIF"), "  kept", line("TABBY.GIF"), "  a cat", pictureLine("TIGER.GIF", LATER),
        EMPTY}},
      {"aLongNameRenamedToADosName",
       {longLine("HO~VHZCX.GIF", "holiday photo 20"), "  the beach"},
       {line("BEACH.GIF")},
       {line("BEACH.GIF"), "  the beach"}},
      {"andBackToALongName",
       {line("BEACH.GIF"), "  the beach"},
       {longLine("HO~VHZCX.GIF", "holiday photo 20")},
       {longLine("HO~VHZCX.GIF", "holiday photo 20"), "  the beach"}},
      {"aLongNameRenamedToAnother",
       {longLine("HO~VHZCX.GIF", "holiday photo 20"), "  the beach"},
       {longLine("BE~1DQ2T.GIF", "beach 2023.gif")},
       {longLine("BE~1DQ2T.GIF", "beach 2023.gif"), "  the beach"}},
      {"aLineWidenedByItsYear",
       {longLine("HO~VHZCX.GIF", "holiday photo", "07-04-105   9:07a"), "  in 2105"},
       {pictureLine("BEACH.GIF", "07-04-105   9:07a")},
       {pictureLine("BEACH.GIF", "07-04-105   9:07a"), "  in 2105"}},
      {"aFaultyPictureRenamed",
       {"A        GIF  ERROR in GIF file        300  01-01-00  12:05a", "  broken"},
       {"B        GIF  ERROR in GIF file        300  01-01-00  12:05a"},
       {"B        GIF  ERROR in GIF file        300  01-01-00  12:05a", "  broken"}},
      {"theVanishedEntrySortsAfterEveryNewOne",
       {line("ZEBRA.GIF"), "  stripes"},
       {line("APPLE.GIF")},
       {line("APPLE.GIF"), "  stripes"}},
      {"renamedAndEditedCarriesNothing",
       {line("CAT.GIF"), "  a cat"},
       {pictureLine("TIGER.GIF", "03-15-94   2:07p", 1001)},
       {pictureLine("TIGER.GIF", "03-15-94   2:07p", 1001), EMPTY}},
      {"anotherTimeCarriesNothing",
       {line("CAT.GIF"), "  a cat"},
       {pictureLine("TIGER.GIF", LATER)},
       {pictureLine("TIGER.GIF", LATER), EMPTY}},
      {"twoIdenticalPicturesRenamedCarryNothing",
       {line("A.GIF"), "  first", line("B.GIF"), "  second"},
       {line("C.GIF"), line("D.GIF")},
       {line("C.GIF"), EMPTY, line("D.GIF"), EMPTY}},
      {"twoVanishedForOneNewCarryNothing",
       {line("A.GIF"), "  first", line("B.GIF"), "  second"},
       {line("C.GIF")},
       {line("C.GIF"), EMPTY}},
      {"oneVanishedForTwoNewCarriesNothing",
       {line("A.GIF"), "  first"},
       {line("C.GIF"), line("D.GIF")},
       {line("C.GIF"), EMPTY, line("D.GIF"), EMPTY}},
      {"aDescribedPictureWithTheSameFactsDoesNotCount",
       {line("A.GIF"), "  first", line("KEEP.GIF"), "  kept"},
       {line("KEEP.GIF"), line("NEW.GIF")},
       {line("KEEP.GIF"), "  kept", line("NEW.GIF"), "  first"}},
      {"aVanishedEntryWithoutItsDescriptionLine",
       {line("A.GIF"), "  a", line("Z.GIF")},
       {line("A.GIF"), line("B.GIF")},
       {line("A.GIF"), "  a", line("B.GIF"), EMPTY}},
  };
  for (const KeptCase& c : cases) expectKept(c);
  // Without Y the build keeps no description, a renamed picture's neither.
  writeBackup(crlfLines({line("CAT.GIF"), "  a cat"}));
  writeScanFile({line("TIGER.GIF")});
  merge(Descriptions::empty);
  EXPECT_EQ(catalogueBytes(), crlfLines({line("TIGER.GIF"), EMPTY}));
}

// Two long names whose aliases collide: when the first in byte order goes,
// the second takes over its alias. The long names at the lines' ends tell
// the two pictures apart, so each description stays with its own picture.
TEST_F(SortMergeTest, AnAliasThatPassesToAnotherPictureTakesNoDescriptionWithIt) {
  const char* OTHER = "07-04-05   1:30p";
  const std::string sixteen = longLine("IM~FF8Z0.GIF", "IMG_16499.gif");
  const std::string twentyEight = longLine("IM~FF8Z1.GIF", "IMG_28902.gif", OTHER);
  const std::string moved = longLine("IM~FF8Z0.GIF", "IMG_28902.gif", OTHER);
  const KeptCase cases[] = {
      {"theFirstDeleted",
       {sixteen, "  sixteen", twentyEight, "  twenty-eight"},
       {moved},
       {moved, "  twenty-eight"}},
      {"theFirstAdded",
       {moved, "  twenty-eight"},
       {sixteen, twentyEight},
       {sixteen, EMPTY, twentyEight, "  twenty-eight"}},
      // A line without a long name (a DOS name, or one cut by hand) keeps
      // its description by its name field alone, as every line did before.
      {"oneLineWithoutItsLongName",
       {pictureLine("IM~FF8Z0.GIF"), "  by the name field"},
       {sixteen},
       {sixteen, "  by the name field"}},
      // The other way round, a long name's description never goes to a
      // line without one: the alias is another picture's DOS name now.
      {"aDosNameTakesTheAlias",
       {sixteen, "  sixteen"},
       {pictureLine("IM~FF8Z0.GIF", OTHER), longLine("IM~FF8Z1.GIF", "IMG_16499.gif")},
       {pictureLine("IM~FF8Z0.GIF", OTHER), EMPTY, longLine("IM~FF8Z1.GIF", "IMG_16499.gif"),
        "  sixteen"}},
      // A DOS name that held the alias has gone and the long name takes it
      // back: the long name's own description outweighs the DOS name's.
      {"aDosNameGivesTheAliasBack",
       {pictureLine("IM~FF8Z0.GIF", OTHER), "  dos", longLine("IM~FF8Z1.GIF", "IMG_16499.gif"),
        "  sixteen"},
       {sixteen},
       {sixteen, "  sixteen"}},
      // Names cut at the line's end: the scan's whole names tell them apart.
      {"cutNamesToldApartByTheirWholeNames",
       {longLine("HO~3LC6K.GIF", "holiday photo 20"), "  ours"},
       {longLine("HO~3LC6K.GIF", "holiday photo 20", OTHER),
        longLine("HO~3LC6L.GIF", "holiday photo 20")},
       {longLine("HO~3LC6K.GIF", "holiday photo 20", OTHER), EMPTY,
        longLine("HO~3LC6L.GIF", "holiday photo 20"), "  ours"},
       {{"HO~3LC6K GIF", "holiday photo 2023 046499.gif"},
        {"HO~3LC6L GIF", "holiday photo 2023 078902.gif"}}},
  };
  for (const KeptCase& c : cases) expectKept(c);
}

std::vector<int> exchangeProgress(int n) {
  std::vector<int> values;
  for (int i = 0; i < n; ++i) values.push_back(static_cast<int>(static_cast<long>(i) * 100 / n));
  return values;
}

TEST_F(SortMergeTest, ShowsProgressOncePerPassAndPerLine) {
  for (int n : {1, 2, 700}) {
    SCOPED_TRACE(n);
    box.texts.clear();
    std::vector<std::string> lines;
    for (int i = n - 1; i >= 0; --i) lines.push_back(line("P" + std::to_string(1000 + i) + ".GIF"));
    writeScanFile(lines);
    merge();
    // The message itself shows 00, then one print per pass (per line written).
    std::vector<int> expected = {0};
    for (int value : exchangeProgress(n)) expected.push_back(value);
    const std::vector<int> sorting = box.progress(SORTING);
    const std::vector<int> building = box.progress(BUILDING);
    EXPECT_EQ(sorting, expected);
    EXPECT_EQ(building, expected);
    EXPECT_EQ(sorting.back(), (n - 1) * 100 / n);
  }
}

TEST_F(SortMergeTest, AnEmptyScanKeepsItsZeroPercentAndWritesAnEmptyCatalogue) {
  writeCatalogue(crlfLines({line("OLD.GIF"), "  old"}));
  writeScanFile({});
  merge();
  EXPECT_EQ(box.progress(SORTING), std::vector<int>{0});
  EXPECT_EQ(box.progress(BUILDING), std::vector<int>{0});
  EXPECT_EQ(box.texts.back(), "       Building Catalogue..00%");
  EXPECT_EQ(catalogueBytes(), "");
}

// The plain exchange sort over the lines' texts: the order every sort of the
// build must give.
void exchangeSort(std::vector<std::string>& lines) {
  const int n = static_cast<int>(lines.size());
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      if (compareKeys(lines[i].c_str(), lines[j].c_str()) < 0) std::swap(lines[i], lines[j]);
}

std::vector<std::string> randomNames(int count, unsigned seed) {
  std::mt19937 random(seed);
  const std::string letters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-!#$%&'()@^`{}~abcdefghijklmnopqrstuvwxyz";
  std::vector<std::string> names;
  std::vector<std::string> seen;
  while (static_cast<int>(names.size()) < count) {
    std::string base;
    int length = 1 + static_cast<int>(random() % 8);
    for (int k = 0; k < length; ++k) base += letters[random() % letters.size()];
    std::string extension = (random() % 3 == 0) ? "gif" : (random() % 2 ? "GIF" : "Gif");
    std::string name = base + "." + extension;
    if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
    seen.push_back(name);
    names.push_back(name);
    // Prefixes and case twins, so neighbours differ late in the name field.
    if (length < 8 && static_cast<int>(names.size()) < count) names.push_back(base + "A.GIF");
    if (static_cast<int>(names.size()) < count) names.push_back(base + ".gIF");
  }
  names.resize(count);
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  std::shuffle(names.begin(), names.end(), random);
  return names;
}

TEST_F(SortMergeTest, MoreLinesThanTheExchangeSortTakesAreAllKeptInTheSameOrder) {
  std::vector<std::string> lines;
  for (const std::string& name : randomNames(2000, 5)) lines.push_back(line(name));
  ASSERT_GT(lines.size(), 1900u);
  std::vector<std::string> expected = lines;
  exchangeSort(expected);

  writeScanFile(lines);
  merge();
  std::vector<std::string> pairs;
  for (const std::string& entry : expected) {
    pairs.push_back(entry);
    pairs.push_back(EMPTY);
  }
  EXPECT_EQ(catalogueBytes(), crlfLines(pairs));
  // A hundredth of the work at a time, from 00 up to 99.
  std::vector<int> sorting = box.progress(SORTING);
  std::vector<int> hundredths;
  for (int value = 0; value < 100; ++value) hundredths.push_back(value);
  ASSERT_FALSE(sorting.empty());
  sorting.erase(sorting.begin());  // the message's own 00
  EXPECT_EQ(sorting, hundredths);
}

// sortEntryLines on these lines in the sort table gives the order the
// exchange sort of every pair of places gives them.
void expectSortedAsTheExchangeSortDoes(const std::vector<std::string>& lines) {
  std::vector<LineBlock> sortTable;
  for (const std::string& text : lines) {
    LineBlock block = LineBlock::allocate();
    std::strncpy(block, text.c_str(), BLOCK_SIZE - 1);
    sortTable.push_back(std::move(block));
  }
  std::vector<std::string> expected = lines;
  exchangeSort(expected);
  sortEntryLines(sortTable);
  std::vector<std::string> sorted;
  for (const LineBlock& block : sortTable) sorted.push_back(std::string(block));
  EXPECT_EQ(sorted, expected);
}

TEST_F(SortMergeTest, SortEntryLinesOrdersTheSortTableAroundTheLimit) {
  for (int n : {699, 700, 701, 1024, 1025}) {
    SCOPED_TRACE(n);
    std::vector<std::string> lines;
    for (const std::string& name : randomNames(n, static_cast<unsigned>(n)))
      lines.push_back(line(name) + "\n");
    expectSortedAsTheExchangeSortDoes(lines);
  }
}

// Lines whose keys are equal, lines shorter than the key, and bytes above
// 0x7F: the exchange sort leaves them where the comparison of every pair of
// places on compareKeys does, equal keys in the order its swaps give.
TEST_F(SortMergeTest, TheExchangeSortKeepsTheOrderOfItsComparisonsOnHandEditedLines) {
  const std::vector<std::string> lines = {
      "CAT      GIF  87a 1\n",
      "\xFF\xFF",
      "AB\n",
      "CAT      GIF  89a 2\n",
      "A\n",
      "\xE9T\xE9     GIF",
      "AB",
      "CAT      GIF  87a 3\n",
      "A",
      "CAT      Gif\n",
      "ZZZZZZZZ GIF\n",
      "CAT      GIF  x 4\n",
  };
  expectSortedAsTheExchangeSortDoes(lines);
}

TEST_F(SortMergeTest, RunningOutOfMemoryLeavesTheCatalogueAlone) {
  const std::string old = crlfLines({line("OLD.GIF"), "  old"});
  writeCatalogue(old);
  writeScanFile({line("A.GIF"), line("B.GIF"), line("C.GIF")});
  setBlockLimit(2);
  keys.add(' ');
  merge();
  EXPECT_TRUE(box.showed("           Out of memory."));
  EXPECT_EQ(catalogueBytes(), old);
  EXPECT_EQ(blocksInUse(), 0);
  EXPECT_TRUE(leftovers().empty());
}

TEST_F(SortMergeTest, AFailedWriteLeavesTheOldCatalogueWhole) {
  // Entry lines alone that fill more than two write blocks, so the second
  // write comes before the last.
  const int severalWrites = static_cast<int>(2 * FILE_WRITE_BLOCK / line("P0.GIF").size()) + 1;
  struct Case {
    const char* name;
    FileOperation operation;
    int skip;
    int lines;
    const char* message;
  } cases[] = {
      {"cannotOpen", FileOperation::open, 0, 3, "       Cannot open ZANTOR.CAT"},
      {"writeAtClose", FileOperation::write, 0, 3, "       Cannot write ZANTOR.CAT"},
      {"writeMidway", FileOperation::write, 1, severalWrites, "       Cannot write ZANTOR.CAT"},
      {"sync", FileOperation::sync, 0, 3, "       Cannot write ZANTOR.CAT"},
      {"rename", FileOperation::rename, 0, 3, "       Cannot write ZANTOR.CAT"},
  };
  const std::string old = crlfLines({line("OLD.GIF"), "  old description"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeCatalogue(old);
    std::vector<std::string> lines;
    for (int i = 0; i < c.lines; ++i) lines.push_back(line("P" + std::to_string(i) + ".GIF"));
    writeScanFile(lines);
    resetFileFaults();
    injectFileFault(c.operation, ENOSPC, c.skip, -1, "ZANTOR.CAT");
    box.texts.clear();
    keys.add(' ');
    merge();
    resetFileFaults();
    EXPECT_TRUE(box.showed(c.message));
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(catalogueBytes(), old);
    EXPECT_EQ(blocksInUse(), 0);
    EXPECT_TRUE(leftovers().empty());
  }
}

TEST_F(SortMergeTest, ABackupCopyThatCannotBeReadWholeLeavesTheCatalogueAlone) {
  const std::string old = crlfLines({line("A.GIF"), "  a"});
  writeCatalogue(old);
  writeBackup(old);
  writeScanFile({line("A.GIF"), line("B.GIF")});
  injectFileFault(FileOperation::read, EIO, 0, -1, "ZANTOR.TMP");
  keys.add(' ');
  merge(Descriptions::kept);
  EXPECT_TRUE(box.showed("       Cannot open ZANTOR.CAT"));
  EXPECT_EQ(catalogueBytes(), old);
  EXPECT_TRUE(leftovers().empty());
}

TEST_F(SortMergeTest, NoScanFileToReadShowsCannotOpenAndChangesNothing) {
  const std::string old = crlfLines({line("A.GIF"), "  a"});
  for (bool made : {false, true}) {
    SCOPED_TRACE(made ? "madeButUnreadable" : "notMade");
    writeCatalogue(old);
    if (made) {
      writeScanFile({line("A.GIF")});
      injectFileFault(FileOperation::read, EIO, 0, 1, ".$$$");
    }
    keys.add(' ');
    merge();
    resetFileFaults();
    EXPECT_EQ(box.messages().back(), "       Cannot open ZANTOR.CAT");
    EXPECT_FALSE(box.showed("       Building Catalogue..00%"));
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(catalogueBytes(), old);
    EXPECT_TRUE(leftovers().empty()) << leftovers().front();
  }
}

}  // namespace
