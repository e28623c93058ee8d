// Decoding pictures into frames: pixels, interlacing, tables, transparency, disposal, loops, and hostile files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/pictures/gif_frames.h"
#include "support/gif_encoder.h"
#include "support/scratch_directory.h"

namespace {

constexpr uint32_t RED = 0xFF0000, BLUE = 0x0000FF, GREEN = 0x00FF00, WHITE = 0xFFFFFF;

uint32_t pixelAt(const DecodedPicture& picture, std::size_t frame, int x, int y) {
  const uint8_t* p =
      &picture.frames[frame].rgba[(static_cast<std::size_t>(y) * picture.width + x) * 4];
  if (p[3] == 0) return 0xFF000000;  // nothing drawn there
  return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
}

DecodeResult decode(const std::string& bytes, const DecodeLimits& limits = {}) {
  return decodeGifBytes(bytes.data(), bytes.size(), limits);
}

TEST(GifFrames, TwoHalvesGiveTheirColoursWhereTheyAre) {
  const DecodeResult result = decode(twoHalvesGif(8, 4, RED, BLUE));
  ASSERT_EQ(result.outcome, DecodeOutcome::decoded);
  EXPECT_EQ(result.picture.width, 8);
  EXPECT_EQ(result.picture.height, 4);
  ASSERT_EQ(result.picture.frames.size(), 1u);
  EXPECT_EQ(pixelAt(result.picture, 0, 0, 0), RED);
  EXPECT_EQ(pixelAt(result.picture, 0, 3, 3), RED);
  EXPECT_EQ(pixelAt(result.picture, 0, 4, 0), BLUE);
  EXPECT_EQ(pixelAt(result.picture, 0, 7, 3), BLUE);
  EXPECT_EQ(result.picture.loopCount, 1);
}

TEST(GifFrames, InterlacedRowsAndALocalTableLandWhereTheyBelong) {
  // Row y has colour y % 3 of its local table; the global table is all white.
  GifPicture picture;
  picture.width = 3;
  picture.height = 11;
  picture.globalTable = {WHITE, WHITE, WHITE, WHITE};
  GifImage image = filledImage(3, 11, 0);
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 3; ++x) image.indices[y * 3 + x] = static_cast<uint8_t>(y % 3);
  image.interlaced = true;
  image.localTable = {RED, GREEN, BLUE, WHITE};
  picture.images.push_back(image);
  const DecodeResult result = decode(encodeGif(picture));
  ASSERT_EQ(result.outcome, DecodeOutcome::decoded);
  const uint32_t expected[] = {RED, GREEN, BLUE};
  for (int y = 0; y < 11; ++y) EXPECT_EQ(pixelAt(result.picture, 0, 1, y), expected[y % 3]) << y;
}

TEST(GifFrames, FramesKeepDelaysLoopsTransparencyAndDisposal) {
  GifPicture picture;
  picture.width = 4;
  picture.height = 4;
  picture.globalTable = {RED, BLUE, GREEN, WHITE};
  picture.loops = 3;  // three repetitions: four showings
  GifImage first = filledImage(4, 4, 0);
  first.delayCs = 7;
  // A blue square at (1,1), its top-left pixel transparent, cleared afterwards.
  GifImage second = filledImage(2, 2, 1);
  second.left = 1;
  second.top = 1;
  second.indices[0] = 3;
  second.transparent = 3;
  second.disposal = 2;
  second.delayCs = 1;
  // A green pixel at (0,0), then the screen before it comes back.
  GifImage third = filledImage(1, 1, 2);
  third.disposal = 3;
  GifImage fourth = filledImage(1, 1, 3);
  fourth.left = 3;
  picture.images = {first, second, third, fourth};
  const DecodeResult result = decode(encodeGif(picture));
  ASSERT_EQ(result.outcome, DecodeOutcome::decoded);
  const DecodedPicture& p = result.picture;
  ASSERT_EQ(p.frames.size(), 4u);
  EXPECT_EQ(p.loopCount, 4);
  EXPECT_EQ(p.frames[0].delayMs, 70);
  EXPECT_EQ(p.frames[1].delayMs, 10);
  EXPECT_EQ(pixelAt(p, 1, 1, 1), RED);  // transparent: the frame below shows
  EXPECT_EQ(pixelAt(p, 1, 2, 2), BLUE);
  EXPECT_EQ(pixelAt(p, 2, 2, 2), 0xFF000000u);  // disposed to the background
  EXPECT_EQ(pixelAt(p, 2, 0, 0), GREEN);
  EXPECT_EQ(pixelAt(p, 3, 0, 0), RED);  // the green pixel was taken back
  EXPECT_EQ(pixelAt(p, 3, 3, 0), WHITE);
  EXPECT_EQ(pixelAt(p, 3, 2, 2), 0xFF000000u);
}

TEST(GifFrames, LoopCountZeroMeansWithoutEnd) {
  GifPicture picture;
  picture.globalTable = {RED, BLUE};
  picture.loops = 0;
  picture.images = {filledImage(1, 1, 0), filledImage(1, 1, 1)};
  const DecodeResult result = decode(encodeGif(picture));
  ASSERT_EQ(result.outcome, DecodeOutcome::decoded);
  EXPECT_EQ(result.picture.loopCount, 0);
}

// Hostile files: each ends within its bound, with an outcome the caller can say.
TEST(GifFrames, HostileFilesEndWithinTheirBounds) {
  GifPicture huge;
  huge.width = 65535;
  huge.height = 65535;
  huge.globalTable = {RED, BLUE};
  huge.images = {filledImage(1, 1, 0)};

  GifPicture tall;  // a screen of 1x1 with an image that claims 65535x65535
  tall.globalTable = {RED, BLUE};
  GifImage big = filledImage(1, 1, 0);
  big.width = 65535;
  big.height = 65535;
  big.indices.clear();
  tall.images = {big};

  GifPicture outside;  // an image that lies mostly off the screen
  outside.width = 2;
  outside.height = 2;
  outside.globalTable = {RED, BLUE};
  GifImage off = filledImage(4, 4, 1);
  off.left = 1;
  off.top = 1;
  outside.images = {off};

  GifPicture shortTable;  // indices past a two-colour table
  shortTable.width = 2;
  shortTable.globalTable = {RED, BLUE};
  GifImage past = filledImage(2, 1, 0);
  past.indices[1] = 3;
  shortTable.images = {past};

  const std::string halves = twoHalvesGif(64, 64, RED, BLUE);
  const std::string cut = halves.substr(0, halves.size() / 2);

  struct Case {
    const char* name;
    std::string bytes;
    DecodeOutcome outcome;
  } cases[] = {
      {"65535x65535 screen", encodeGif(huge), DecodeOutcome::tooLarge},
      {"65535x65535 image", encodeGif(tall), DecodeOutcome::tooLarge},
      {"cut in the image data", cut, DecodeOutcome::decoded},
      {"cut in the header", halves.substr(0, 10), DecodeOutcome::unreadable},
      {"no GIF", "PNG\x89 not a picture", DecodeOutcome::unreadable},
      {"image outside the screen", encodeGif(outside), DecodeOutcome::decoded},
      {"index past the table", encodeGif(shortTable), DecodeOutcome::decoded},
      {"empty", "", DecodeOutcome::unreadable},
  };
  for (const Case& c : cases) {
    const DecodeResult result = decode(c.bytes);
    EXPECT_EQ(result.outcome, c.outcome) << c.name;
    if (c.outcome != DecodeOutcome::decoded) {
      EXPECT_TRUE(result.picture.frames.empty()) << c.name;
    }
  }
  const DecodedPicture off2 = decode(encodeGif(outside)).picture;
  EXPECT_EQ(pixelAt(off2, 0, 0, 0), 0xFF000000u);
  EXPECT_EQ(pixelAt(off2, 0, 1, 1), BLUE);
  const DecodedPicture half = decode(cut).picture;
  EXPECT_EQ(pixelAt(half, 0, 0, 0), RED);  // the rows before the cut show
  EXPECT_EQ(pixelAt(decode(encodeGif(shortTable)).picture, 0, 1, 0), 0u);  // black
}

TEST(GifFrames, ManyFramesStopAtTheByteBoundAndTheFrameBound) {
  GifPicture many;
  many.width = 16;
  many.height = 16;
  many.globalTable = {RED, BLUE};
  for (int i = 0; i < 10000; ++i) many.images.push_back(filledImage(1, 1, i % 2));
  const std::string bytes = encodeGif(many);
  DecodeLimits limits;
  limits.totalBytes = 16 * 16 * 4 * 100;  // a hundred frames' worth
  EXPECT_EQ(decode(bytes, limits).outcome, DecodeOutcome::tooLarge);
  limits = DecodeLimits{};
  limits.frames = 50;
  const DecodeResult kept = decode(bytes, limits);
  ASSERT_EQ(kept.outcome, DecodeOutcome::decoded);
  EXPECT_EQ(kept.picture.frames.size(), 50u);
  // With the default bounds all ten thousand fit (10 MB of frames).
  EXPECT_EQ(decode(bytes).picture.frames.size(), 10000u);
}

TEST(GifFrames, TheTimeBoundAndTheStopFlagEndDecoding) {
  const std::string bytes = twoHalvesGif(64, 64, RED, BLUE);
  DecodeLimits limits;
  limits.timeMs = -1;  // already past
  EXPECT_EQ(decode(bytes, limits).outcome, DecodeOutcome::tooSlow);
  std::atomic<bool> stop{true};
  EXPECT_EQ(decodeGifBytes(bytes.data(), bytes.size(), {}, &stop).outcome,
            DecodeOutcome::abandoned);
}

// The time bound is the decoding's own work: a decoding stopped with its
// job (Ctrl-Z, then fg) for longer than the bound, or waiting for its
// bytes, still decodes once it goes on. Decoded in a child, stopped half
// way through its bytes for twice the bound.
TEST(GifFrames, TheTimeBoundLeavesOutTheTimeTheDecodingWasStopped) {
  const std::string bytes = twoHalvesGif(64, 64, RED, BLUE);
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeEnds[1]);
    DecodeLimits limits;
    limits.timeMs = 300;
    _exit(static_cast<int>(decodeGif(pipeEnds[0], limits).outcome));
  }
  const std::size_t half = bytes.size() / 2;
  ASSERT_EQ(write(pipeEnds[1], bytes.data(), half), static_cast<ssize_t>(half));
  // Stopped once it has read the first half: decoding has begun.
  for (int unread = 1; unread > 0;) {
    ASSERT_EQ(ioctl(pipeEnds[0], FIONREAD, &unread), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  close(pipeEnds[0]);
  int status = 0;
  ASSERT_EQ(kill(child, SIGSTOP), 0);
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status));
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  ASSERT_EQ(kill(child, SIGCONT), 0);
  ASSERT_EQ(write(pipeEnds[1], bytes.data() + half, bytes.size() - half),
            static_cast<ssize_t>(bytes.size() - half));
  close(pipeEnds[1]);
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(DecodeOutcome::decoded));
}

TEST(GifFrames, FilesAreReadOnlyWhenRegularAndA2GBFileCostsLittle) {
  ScratchDirectory dir;
  const std::string good = dir.path() + "/good.gif";
  const std::string bytes = twoHalvesGif(8, 8, RED, BLUE);
  {
    const int out = open(good.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(out, 0);
    ASSERT_EQ(write(out, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    // A sparse 2 GB tail of zeros after the trailer.
    ASSERT_EQ(ftruncate(out, 2LL << 30), 0);
    close(out);
  }
  const DecodeResult result = decodeGifFile(good);
  EXPECT_EQ(result.outcome, DecodeOutcome::decoded);
  EXPECT_EQ(pixelAt(result.picture, 0, 7, 7), BLUE);
  const std::string fifo = dir.path() + "/fifo.gif";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(decodeGifFile(fifo).outcome, DecodeOutcome::unreadable);
  EXPECT_EQ(decodeGifFile(dir.path()).outcome, DecodeOutcome::unreadable);
  EXPECT_EQ(decodeGifFile(dir.path() + "/gone.gif").outcome, DecodeOutcome::unreadable);
}

}  // namespace
