// Loading ZANTOR.CAT into the EntryTable, files of any size, running out of blocks, and releasing.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_frame.h"
#include "catalogue/catalogue_store.h"
#include "catalogue/saving.h"
#include "platform/console/keyboard.h"
#include "platform/files/dos_file_stream.h"
#include "platform/files/file_faults.h"
#include "platform/system/container_room.h"
#include "platform/system/heap_blocks.h"
#include "support/catalogue_fixture.h"
#include "support/catalogue_test.h"
#include "support/message_log.h"
#include "support/recorders.h"
#include "support/scratch_directory.h"
#include "support/screen_reader.h"
#include "support/scripted_keys.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

std::string blockText(const char* block) { return std::string(block, strnlen(block, LINE_SIZE)); }

Pairs loadedPairs() {
  Pairs pairs;
  for (int n = 0; n < catalogue.entryCount; ++n)
    pairs.emplace_back(blockText(entryAt(n).entryBlock), blockText(entryAt(n).descriptionBlock));
  return pairs;
}

std::string frameCount() { return screenText(65, 24, 3); }

class LoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetForCatalogueTest(directory);
    setKeySource(&keys);
    // A frame with another count, so a redraw by the load shows.
    catalogue.entryCount = 123;
    drawCatalogueFrame();
    catalogue.entryCount = 0;
  }
  void TearDown() override {
    setKeySource(nullptr);
    resetCatalogueStore();
    setBlockLimit(-1);
    setContainerRoomLimit(-1);
    resetFileFaults();
  }
  ScratchDirectory directory;
  ScriptedKeys keys;
  MessageLog log;
  SpeakerRecorder speaker;
  PauseRecorder pauses;
};

struct LoadCase {
  const char* name;
  std::string bytes;
  Pairs pairs;
};

class LoadCases : public LoadTest, public ::testing::WithParamInterface<LoadCase> {};

const std::string X79(79, 'x');

INSTANTIATE_TEST_SUITE_P(
    SmallFiles, LoadCases,
    ::testing::Values(
        LoadCase{"Empty", "", {}},
        LoadCase{"TwoLines", "CAT      GIF\r\n  A cat\r\n", {{"CAT      GIF\n", "  A cat\n"}}},
        LoadCase{"LineFeedOnly", "A\nB\nC\nD\n", {{"A\n", "B\n"}, {"C\n", "D\n"}}},
        LoadCase{"CtrlZEndsTheData",
                 "A\r\nB\r\n\x1a"
                 "C\r\nD\r\n",
                 {{"A\n", "B\n"}}},
        LoadCase{"NulDroppedLikeCr", std::string("AB\0CD\r\nE\0\r\n", 11), {{"ABCD\n", "E\n"}}},
        // 79 characters fill the buffer: the line end is read as a line of its
        // own, and the pairing shifts from there on.
        LoadCase{"SeventyNineCharacters", X79 + "\r\nD\r\n", {{X79, "\n"}, {"D\n", "  \n"}}},
        LoadCase{
            "SeventyEightCharacters", X79.substr(1) + "\r\nD\r\n", {{X79.substr(1) + "\n", "D\n"}}},
        LoadCase{"LastLineWithoutLineEnd", "A\r\nB", {{"A\n", "B"}}},
        LoadCase{
            "EntryLineWithoutDescription", "A\r\nB\r\nC\r\n", {{"A\n", "B\n"}, {"C\n", "  \n"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(LoadCases, FillsTheTableAndRedrawsTheFrame) {
  writeCatalogueFile(directory, GetParam().bytes);
  // A marked cell of an earlier table.
  appendEntry(CatalogueEntry{});
  catalogue.markTable[0] = MARKED;
  EXPECT_EQ(loadCatalogue(), StageOutcome::done);
  EXPECT_EQ(catalogue.entryTable.size(), GetParam().pairs.size());
  EXPECT_EQ(loadedPairs(), GetParam().pairs);
  EXPECT_EQ(blocksInUse(), 2 * catalogue.entryCount);
  for (int n = 0; n < catalogue.entryCount; ++n) EXPECT_EQ(catalogue.markTable[n], UNMARKED) << n;
  char count[8];
  std::snprintf(count, sizeof count, "%03d", catalogue.entryCount);
  EXPECT_EQ(frameCount(), count);
  EXPECT_TRUE(log.messages.empty());
  EXPECT_TRUE(dosFiles.openStreams.empty());
  EXPECT_TRUE(catalogue.tail.empty());
}

TEST_F(LoadTest, TwentyOnePairsFillThreePages) {
  writeCatalogueFile(directory, catalogueText(21));
  ASSERT_EQ(loadCatalogue(), StageOutcome::done);
  EXPECT_EQ(catalogue.entryCount, 21);
  EXPECT_EQ(frameCount(), "021");
  EXPECT_EQ(blockText(entryAt(9).entryBlock), entryLineFor(9) + "\n");
  EXPECT_EQ(blockText(entryAt(10).entryBlock), entryLineFor(10) + "\n");
  EXPECT_EQ(blockText(entryAt(20).entryBlock), entryLineFor(20) + "\n");
  EXPECT_EQ(blockText(entryAt(20).descriptionBlock), descriptionLineFor(20) + "\n");
  EXPECT_EQ(catalogue.entryTable.size(), 21u);
  EXPECT_EQ(catalogue.markTable.size(), 21u);
}

TEST_F(LoadTest, MissingFileIsReported) {
  keys.add('x');
  EXPECT_EQ(loadCatalogue(), StageOutcome::notFound);
  EXPECT_EQ(catalogue.entryCount, 0);
  EXPECT_EQ(log.messages, std::vector<std::string>{"     File ZANTOR.CAT not found."});
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(frameCount(), "123");
  EXPECT_EQ(catalogue.pathBuffer, directory.file("ZANTOR.CAT"));
}

// A read that fails half-way is not the end of the catalogue: the load says
// so, and the frame does not show the part that was read as the whole.
TEST_F(LoadTest, ReadErrorIsNotTakenForTheEnd) {
  writeCatalogueFile(directory, catalogueText(200));
  injectFileFault(FileOperation::read, EIO, 1);
  keys.add('x');
  EXPECT_EQ(loadCatalogue(), StageOutcome::notFound);
  EXPECT_GT(catalogue.entryCount, 0);
  EXPECT_LT(catalogue.entryCount, 200);
  EXPECT_EQ(log.messages, std::vector<std::string>{"     File ZANTOR.CAT not found."});
  EXPECT_EQ(frameCount(), "123");
  EXPECT_TRUE(dosFiles.openStreams.empty());

  // Saving the part that was read would lose the rest of the catalogue.
  resetFileFaults();
  keys.add('x');
  EXPECT_EQ(writeCatalogue(), StageOutcome::cannotWrite);
  EXPECT_EQ(log.messages.back(), "       Cannot write ZANTOR.CAT");
  EXPECT_EQ(readWholeFile(directory.file("ZANTOR.CAT")), catalogueText(200));
}

struct BlockLimitCase {
  const char* name;
  int pairs;
  long limit;
  int loaded;  // the whole entries that found their blocks
};

class BlockLimitCases : public LoadTest, public ::testing::WithParamInterface<BlockLimitCase> {};

// The limit leaves room for the entries loaded and then refuses the next
// one's entry block (an even limit) or its description block (an odd one).
INSTANTIATE_TEST_SUITE_P(
    HalfMadeEntry, BlockLimitCases,
    ::testing::Values(BlockLimitCase{"OnEntryBlock", 3, 2, 1},
                      BlockLimitCase{"OnDescriptionBlock", 3, 3, 1},
                      BlockLimitCase{"OnTheThousandthEntryBlock", 1200, 1998, 999},
                      BlockLimitCase{"OnTheThousandthDescriptionBlock", 1200, 1999, 999}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(BlockLimitCases, KeepsTheWholeEntriesAndTheRestOfTheFile) {
  const BlockLimitCase& c = GetParam();
  writeCatalogueFile(directory, catalogueText(c.pairs));
  setBlockLimit(c.limit);
  keys.add('x');
  EXPECT_EQ(loadCatalogue(), StageOutcome::outOfMemory);
  EXPECT_EQ(catalogue.entryCount, c.loaded);
  EXPECT_EQ(catalogue.entryTable.size(), static_cast<std::size_t>(c.loaded));
  EXPECT_EQ(blocksInUse(), 2 * c.loaded);
  const Pairs loaded = loadedPairs();
  ASSERT_EQ(loaded.size(), static_cast<std::size_t>(c.loaded));
  EXPECT_EQ(loaded.back(), std::make_pair(entryLineFor(c.loaded - 1) + "\n",
                                          descriptionLineFor(c.loaded - 1) + "\n"));
  EXPECT_EQ(log.messages, std::vector<std::string>{"           Out of memory."});
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(frameCount(), "123");
  EXPECT_TRUE(dosFiles.openStreams.empty());

  // The pairs that found no blocks are kept as read, so a save loses none.
  std::string rest;
  for (int n = c.loaded; n < c.pairs; ++n)
    rest += entryLineFor(n) + "\n" + descriptionLineFor(n) + "\n";
  EXPECT_EQ(catalogue.tail, rest);
  EXPECT_EQ(saveChanges(), StageOutcome::done);
  EXPECT_EQ(readWholeFile(directory.file("ZANTOR.CAT")), catalogueText(c.pairs));
}

// The tables and the tail growing past the memory there is (a limit of 256
// bytes for any one of them: 16 entries of the table). The entries that
// found room stay; the rest of the file is kept as read, in memory and,
// past the tail's room, in a temporary file, and a save writes it whole.
// Where no temporary file can be made either, no save writes over the
// file, which stays as it is.
TEST_F(LoadTest, TablesWithoutRoomKeepTheRestOfTheFileOrRefuseToWriteOverIt) {
  struct Case {
    int pairs;
    const char* temporaryDirectory;
    bool restKept;
  };
  const std::string missing = directory.file("missing");
  for (const Case& c : {Case{17, "/tmp", true}, Case{40, "/tmp", true},
                        Case{17, missing.c_str(), true}, Case{40, missing.c_str(), false}}) {
    SCOPED_TRACE(std::to_string(c.pairs) + " pairs, TMPDIR " + c.temporaryDirectory);
    resetCatalogueStore();
    log.messages.clear();
    writeCatalogueFile(directory, catalogueText(c.pairs));
    ASSERT_EQ(setenv("TMPDIR", c.temporaryDirectory, 1), 0);
    setContainerRoomLimit(256);
    keys.add('x');
    EXPECT_EQ(loadCatalogue(), StageOutcome::outOfMemory);
    unsetenv("TMPDIR");
    EXPECT_EQ(catalogue.entryCount, 16);
    EXPECT_EQ(catalogue.markTable.size(), 16u);
    EXPECT_EQ(blocksInUse(), 2 * 16) << "the pair without room gave its blocks back";
    EXPECT_EQ(loadedPairs().back(),
              std::make_pair(entryLineFor(15) + "\n", descriptionLineFor(15) + "\n"));
    EXPECT_EQ(log.messages, std::vector<std::string>{"           Out of memory."});
    EXPECT_TRUE(dosFiles.openStreams.empty());
    EXPECT_EQ(catalogue.partial, !c.restKept);
    std::string rest, kept = catalogue.tail;
    for (int n = 16; n < c.pairs && c.restKept; ++n)
      rest += entryLineFor(n) + "\n" + descriptionLineFor(n) + "\n";
    EXPECT_TRUE(catalogue.tailSpill.forEachPiece([&](const char* bytes, std::size_t count) {
      kept.append(bytes, count);
      return true;
    }));
    EXPECT_EQ(kept, rest);
    EXPECT_LE(catalogue.tail.size(), 256u);

    setContainerRoomLimit(-1);
    keys.add('x');
    EXPECT_EQ(saveChanges(), c.restKept ? StageOutcome::done : StageOutcome::cannotWrite);
    EXPECT_EQ(readWholeFile(directory.file("ZANTOR.CAT")), catalogueText(c.pairs));
    if (!c.restKept) {
      EXPECT_EQ(log.messages.back(), "       Cannot write ZANTOR.CAT");
    }
  }
}

// No table limit: every pair of a file is an entry, a hand-edited file's too
// (a line longer than a buffer, a last line without its end).
TEST_F(LoadTest, EveryPairOfALargeFileIsAnEntry) {
  const std::string rest = entryLineFor(700) + "\r\n" + std::string(100, 'y') + "\r\nlast";
  writeCatalogueFile(directory, catalogueText(700) + rest);
  EXPECT_EQ(loadCatalogue(), StageOutcome::done);
  EXPECT_EQ(catalogue.entryCount, 702);
  EXPECT_EQ(blocksInUse(), 2 * 702);
  EXPECT_EQ(blockText(entryAt(699).descriptionBlock), descriptionLineFor(699) + "\n");
  EXPECT_EQ(loadedPairs()[700], std::make_pair(entryLineFor(700) + "\n", std::string(79, 'y')));
  EXPECT_EQ(loadedPairs()[701], std::make_pair(std::string(21, 'y') + "\n", std::string("last")));
  EXPECT_TRUE(catalogue.tail.empty());
  EXPECT_EQ(frameCount(), "702");
  EXPECT_TRUE(log.messages.empty());
  EXPECT_EQ(writeCatalogue(), StageOutcome::done);
  EXPECT_EQ(readWholeFile(directory.file("ZANTOR.CAT")), catalogueText(700) + rest);
}

// The rebuild's road: release, a new (smaller) file, load again, and again.
TEST_F(LoadTest, ReleaseAndReloadLoseNoBlock) {
  const int sizes[] = {12, 5, 1, 7};
  for (int pairs : sizes) {
    writeCatalogueFile(directory, catalogueText(pairs));
    ASSERT_EQ(loadCatalogue(), StageOutcome::done);
    EXPECT_EQ(blocksInUse(), 2 * pairs);
    catalogue.markTable[0] = MARKED;
    releaseEntries();
    EXPECT_EQ(blocksInUse(), 0);
    EXPECT_EQ(catalogue.entryCount, pairs);
    for (int n = 0; n < pairs; ++n) EXPECT_EQ(entryAt(n).entryBlock, nullptr);
  }
  writeCatalogueFile(directory, catalogueText(2));
  ASSERT_EQ(loadCatalogue(), StageOutcome::done);
  EXPECT_EQ(catalogue.markTable[0], UNMARKED);
}

TEST(BlockCopies, MoveRawBytesPastTerminators) {
  char block[LINE_SIZE] = {};
  const char buffer[6] = {'a', '\0', 'b', '\n', 'c', 'd'};
  copyToBlock(buffer, block + 10, sizeof buffer);
  EXPECT_EQ(std::string(block + 10, 6), std::string(buffer, 6));
  EXPECT_EQ(block[9], '\0');
  EXPECT_EQ(block[16], '\0');
  char out[6] = {};
  copyFromBlock(block + 10, out, 5);
  EXPECT_EQ(std::string(out, 5), std::string(buffer, 5));
  EXPECT_EQ(out[5], '\0');
}

TEST(CataloguePath, JoinedFromThePictureDirectory) {
  ScratchDirectory directory;
  resetForCatalogueTest(directory);
  EXPECT_EQ(catalogueFilePath(".TMP"), directory.path() + "ZANTOR.TMP");
  EXPECT_EQ(catalogue.pathBuffer, directory.path() + "ZANTOR.TMP");
  EXPECT_EQ(catalogueFilePath(".CAT"), directory.path() + "ZANTOR.CAT");
}

}  // namespace
