// The GIF header reader over pictures the tests make: facts, the three failures, the bytes it reads.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "builder/gif_header.h"
#include "builder_fixture.h"
#include "platform/files/dos_file_stream.h"
#include "platform/files/file_faults.h"

namespace {

using namespace gif_fixture;

// One row of the table: the file is written from `bytes`, and `result` is what the reader must
// return for it. The other fields are the facts it must then report.
struct HeaderCase {
  const char* name;
  std::string bytes;
  int result;
  // Checked only when result is 0.
  const char* version;
  uint16_t width, height;
  int colours;
  // 'G' or 'L' follows bit 0x80 of the header's packed byte, 'I' or 'S' the image's interlace
  // flag. Packed 0xF7 gives 'G' and 256 colours, 0x03 gives 'L' and 16.
  char tableLetter, interlaceLetter;
};

GifLayout layout87(uint16_t width, uint16_t height, unsigned char packed) {
  GifLayout layout;
  layout.signature = "GIF87a";
  layout.width = width;
  layout.height = height;
  layout.packed = packed;
  return layout;
}

// The layout is taken by value, so the rows that share one base layout do not change it for each
// other.
std::string withBlocks(GifLayout layout, std::vector<std::string> blocks, bool interlaced) {
  layout.blocks = std::move(blocks);
  layout.interlaced = interlaced;
  return makeGif(layout);
}

std::vector<HeaderCase> headerCases() {
  GifLayout gif89;                             // 2x2, two colours, global table
  GifLayout noTable = layout87(16, 16, 0x03);  // 16 colours announced, no table
  noTable.interlaced = true;
  noTable.withImageData = false;
  noTable.trailing = std::string(100, '\x01');  // no ',' if 48 table bytes were skipped
  GifLayout commaTable = gif89;
  // Two colours of three bytes each, every byte a ','. The table has to be skipped by its length,
  // or its first byte would pass for the image separator.
  commaTable.colourTable = std::string(6, '\x2C');
  commaTable.interlaced = true;
  // If a comma in the comment were taken for the separator, the ninth byte after it, '8' (0x38),
  // would be read as the packed byte and give 'S' where these rows expect 'I'.
  const std::string digits = ",0123456789,0123456789";  // no bit 0x40 in these bytes
  GifLayout big = layout87(65535, 32768, 0x80);
  GifLayout cutAfterSeparator = gif89;
  cutAfterSeparator.withImageData = false;
  std::string cut = makeGif(cutAfterSeparator);
  // The packed byte is no longer in the file, yet the row expects success and 'I', although the
  // whole picture is not interlaced.
  cut.resize(cut.size() - 6);  // ',' and three of its nine bytes
  const char noGifBytes[] = "GARBAG\x10\x00\x08\x00\x00xyjunk.,";
  // The length is given because the bytes hold zeros, at which a plain conversion would stop.
  // After the six letters come width 16, height 8 and a packed byte of 0: two colours and no
  // global table.
  std::string noGif(noGifBytes, sizeof noGifBytes - 1);
  noGif += std::string(9, '\x00');
  std::string tableCut = makeGif(layout87(8, 8, 0xF7));  // 768 table bytes
  // The 13 header bytes and 500 of the 768 table bytes, so the file ends while the table is being
  // skipped.
  tableCut.resize(13 + 500);
  // The first 19 bytes are the header's 13 and the 6 of a two-colour table. The commas in the
  // unfinished comment must not count as a separator.
  std::string extensionCut = makeGif(gif89).substr(0, 19) + commentExtension(digits);
  extensionCut.resize(extensionCut.size() - 3);
  GifLayout controls = gif89;
  controls.signature = std::string("GIF8\n\x1A", 6);
  GifLayout nul = gif89;
  nul.signature = std::string("GIF8\0a", 6);
  GifLayout high = gif89;
  // Written as two literals because a hex escape takes every hex digit that follows, and would
  // swallow the 9 and the a.
  high.signature =
      "GIF\xFF"
      "9a";
  GifLayout noF = gif89;
  noF.signature = "GABCDE";
  GifLayout twice = gif89;
  twice.signature = "GIFGIF";

  // Only a wrong first byte makes a signature fail: "gIF89a" gives -1, while "GARBAG" and "GABCDE"
  // are read and show their last three bytes. Control and high bytes show as '?', and a zero ends
  // the text.
  return {
      {"gif87a", makeGif(layout87(640, 480, 0xF7)), 0, "87a", 640, 480, 256, 'G', 'S'},
      {"gif89a", withBlocks(gif89, {graphicControlExtension(10)}, true), 0, "89a", 2, 2, 2, 'G',
       'I'},
      {"noGlobalTable", makeGif(noTable), 0, "87a", 16, 16, 16, 'L', 'I'},
      {"commaInColourTable", makeGif(commaTable), 0, "89a", 2, 2, 2, 'G', 'I'},
      {"commaInComment", withBlocks(gif89, {commentExtension(digits)}, true), 0, "89a", 2, 2, 2,
       'G', 'I'},
      {"longXmpPacket", withBlocks(gif89, {xmpExtension(5000), graphicControlExtension()}, false),
       0, "89a", 2, 2, 2, 'G', 'S'},
      {"xmpThenComment", withBlocks(gif89, {xmpExtension(4100), commentExtension(digits)}, true), 0,
       "89a", 2, 2, 2, 'G', 'I'},
      {"endsWithinImageDescriptor", cut, 0, "89a", 2, 2, 2, 'G', 'I'},
      {"largeWidthAndHeight", makeGif(big), 0, "87a", 65535, 32768, 2, 'G', 'S'},
      {"gButNoGif", noGif, 0, "BAG", 16, 8, 2, 'L', 'S'},
      {"emptyFile", "", -1, "", 0, 0, 0, 0, 0},
      {"firstByteNotG", "gIF89a" + makeGif(gif89).substr(6), -1, "", 0, 0, 0, 0, 0},
      {"cutInsideColourTable", tableCut, -1, "", 0, 0, 0, 0, 0},
      {"cutInsideExtension", extensionCut, -1, "", 0, 0, 0, 0, 0},
      {"noSeparator", makeGif(gif89).substr(0, 19) + std::string(40, 'x'), -1, "", 0, 0, 0, 0, 0},
      {"controlBytesInSignature", makeGif(controls), 0, "8??", 2, 2, 2, 'G', 'S'},
      {"nulInSignature", makeGif(nul), 0, "8", 2, 2, 2, 'G', 'S'},
      {"highByteInSignature", makeGif(high), 0, "?9a", 2, 2, 2, 'G', 'S'},
      {"signatureWithoutF", makeGif(noF), 0, "CDE", 2, 2, 2, 'G', 'S'},
      {"textAfterTheFirstF", makeGif(twice), 0, "GIF", 2, 2, 2, 'G', 'S'},
  };
}

class GifHeaderTest : public BuilderTest {};

TEST_F(GifHeaderTest, ReadsTheFactsOrFailsAsTabled) {
  for (const HeaderCase& c : headerCases()) {
    SCOPED_TRACE(c.name);
    const std::string path = scratch.file(std::string(c.name) + ".GIF");
    writeFileBytes(path, c.bytes);
    GifFacts facts;
    ASSERT_EQ(readGifFacts(path, facts), c.result);
    if (c.result != 0) continue;
    EXPECT_EQ(versionText(facts), c.version);
    EXPECT_EQ(facts.width, c.width);
    EXPECT_EQ(facts.height, c.height);
    EXPECT_EQ(facts.colours, c.colours);
    EXPECT_EQ(facts.tableLetter, c.tableLetter);
    EXPECT_EQ(facts.interlaceLetter, c.interlaceLetter);
  }
}

TEST_F(GifHeaderTest, SignatureKeepsTheSixBytesAndAZero) {
  GifLayout layout;
  writeFileBytes(scratch.file("A.GIF"), makeGif(layout));
  GifFacts facts;
  ASSERT_EQ(readGifFacts(scratch.file("A.GIF"), facts), 0);
  // Seven bytes are compared with an explicit length, so that the closing zero is checked too.
  EXPECT_EQ(std::string(facts.signature, 7), std::string("GIF89a\0", 7));
}

TEST_F(GifHeaderTest, AMissingFileOrADirectoryCannotBeRead) {
  GifFacts facts;
  EXPECT_EQ(readGifFacts(scratch.file("NONE.GIF"), facts), -1);
  EXPECT_EQ(readGifFacts(scratch.path(), facts), -1);
}

// The bytes 34 12 make 0x1234. FF FF must come back as 65535, not as a negative number or an
// end-of-file mark.
TEST_F(GifHeaderTest, ReadWordIsLowByteFirst) {
  writeFileBytes(scratch.file("W.BIN"), std::string("\x34\x12\xFF\xFF", 4));
  DosFile* file = openFile(scratch.file("W.BIN"), "rb");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(readWordLE(file), 0x1234);
  EXPECT_EQ(readWordLE(file), 0xFFFF);
  closeFile(file);
}

// The stream reads STREAM_BUFFER_SIZE bytes at a time. With the image
// descriptor's packed byte as the last byte of a buffer, one more byte taken
// would cost a further read of the file.
TEST_F(GifHeaderTest, ReadsNoByteAfterTheImageDescriptorsPackedByte) {
  for (std::size_t end : {STREAM_BUFFER_SIZE, 3 * STREAM_BUFFER_SIZE}) {
    SCOPED_TRACE(end);
    GifLayout layout;
    layout.interlaced = true;
    layout.blocks.clear();
    const std::size_t bare = gifHeaderLength(layout);
    // A comment of c bytes takes c + c / 255 + 4 bytes or a little more.
    std::size_t comment = end - bare - 4 - (end - bare) / 255 - 2;
    // The first guess is low and grows a byte at a time. A byte that opens a new sub-block adds a
    // length byte as well, so the header can step past `end`; the assertion below catches that.
    for (;; ++comment) {
      layout.blocks = {commentExtension(std::string(comment, ','))};
      if (gifHeaderLength(layout) >= end) break;
    }
    ASSERT_EQ(gifHeaderLength(layout), end);
    // Plenty of bytes follow the header, so a read too many would find data and raise the count.
    layout.trailing = std::string(200000, ',');
    writeFileBytes(scratch.file("EXACT.GIF"), makeGif(layout));
    // The byte count starts again here, so it covers this one read and not the previous round.
    resetFileFaults();
    GifFacts facts;
    ASSERT_EQ(readGifFacts(scratch.file("EXACT.GIF"), facts), 0);
    EXPECT_EQ(facts.interlaceLetter, 'I');
    // `end` is a whole number of buffers, so the count is exact: taking one more byte would fetch
    // another buffer.
    EXPECT_EQ(pictureBytesRead(), end);
  }
}

TEST_F(GifHeaderTest, ALargePictureCostsOnlyItsHeader) {
  GifLayout layout = layout87(4000, 3000, 0xF7);
  layout.trailing = std::string(5 * 1024 * 1024, '\x5A');
  writeFileBytes(scratch.file("LARGE.GIF"), makeGif(layout));
  resetFileFaults();
  GifFacts facts;
  ASSERT_EQ(readGifFacts(scratch.file("LARGE.GIF"), facts), 0);
  // The header and its 768 table bytes fit in one buffer, and the 5 MiB after them must not be
  // touched.
  EXPECT_LE(pictureBytesRead(), STREAM_BUFFER_SIZE);
}

// A picture's first image starts within a few megabytes at most; one whose
// first 64 MiB hold no separator is no picture the build waits for. Sparse
// files: the zeros cost no disk, and an 8 TB one must not cost hours either.
TEST_F(GifHeaderTest, TheSeparatorIsLookedForInTheFirst64MiBOnly) {
  constexpr long long LIMIT = 64LL * 1024 * 1024;
  // Cut right after the colour table (13 + 768 = 781 bytes), so that only zeros lie between the
  // table and the separator.
  const std::string header = makeGif(layout87(8, 8, 0xF7)).substr(0, 13 + 768);
  struct SparseCase {
    const char* name;
    long long separatorAt;  // the file offset of ',' (-1: none)
    long long size;
    int result;
  };
  // Offsets count from 0, so LIMIT - 1 is the last byte searched. Each size leaves room for the
  // separator and its nine descriptor bytes, LIMIT - 1 + 10 = LIMIT + 9, so the second case fails
  // by position alone.
  const SparseCase cases[] = {
      {"lastByteWithin", LIMIT - 1, LIMIT + 9, 0},
      {"firstByteBeyond", LIMIT, LIMIT + 10, -1},
      {"eightTerabytesOfZeros", -1, 8'000'000'000'000LL, -1},
  };
  for (const SparseCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = scratch.file(std::string(c.name) + ".GIF");
    writeFileBytes(path, header);
    // Lengthening the file this way leaves a hole that reads as zeros. The separator is then
    // written inside it without changing the size.
    ASSERT_EQ(truncate(path.c_str(), c.size), 0);
    if (c.separatorAt >= 0) {
      int descriptor = open(path.c_str(), O_WRONLY);
      ASSERT_GE(descriptor, 0);
      ASSERT_EQ(pwrite(descriptor, ",", 1, c.separatorAt), 1);
      close(descriptor);
    }
    resetFileFaults();
    GifFacts facts;
    EXPECT_EQ(readGifFacts(path, facts), c.result);
    // The stream reads whole buffers, so it may pass the limit by up to one, as it does for a
    // descriptor that lies across it.
    EXPECT_LE(pictureBytesRead(), static_cast<unsigned long long>(LIMIT) + STREAM_BUFFER_SIZE);
    std::remove(path.c_str());
  }
}

}  // namespace
