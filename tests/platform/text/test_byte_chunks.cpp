// Sixteen bytes compared at once: the masks against a byte-by-byte reading of every byte value.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "platform/text/byte_chunks.h"

namespace {

// Every byte value once, in sixteen chunks, then the same shifted by one so
// that each value is seen at two places of a chunk.
std::array<char, 272> everyValue() {
  std::array<char, 272> bytes{};
  for (std::size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<char>((k + k / 256) & 0xFF);
  return bytes;
}

struct Sought {
  const char* name;
  unsigned char fold, folded;
  std::string matching;  // the byte values that are sought, and no other
};

class ChunkMasks : public ::testing::TestWithParam<Sought> {};

INSTANTIATE_TEST_SUITE_P(ByFold, ChunkMasks,
                         ::testing::Values(Sought{"LetterInEitherCase", 0x20, 'q', "Qq"},
                                           // Bit 5 set on a byte that is no letter would take in
                                           // another one: '@' and '`', 0x82 and 0xA2 stay apart.
                                           Sought{"SignAsItIs", 0, '@', "@"},
                                           Sought{"HighByteAsItIs", 0, 0x82, "\x82"},
                                           Sought{"BlankAsItIs", 0, ' ', " "}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(ChunkMasks, FindTheBytesSoughtAndTheZeros) {
  const Sought& sought = GetParam();
  const std::array<char, 272> bytes = everyValue();
  const ByteChunk fold = everyByte(sought.fold), folded = everyByte(sought.folded);
  for (std::size_t at = 0; at + CHUNK_BYTES <= bytes.size(); at += CHUNK_BYTES) {
    std::uint32_t zeros = 0, found = 0;
    for (std::size_t k = 0; k < CHUNK_BYTES; ++k) {
      const char byte = bytes[at + k];
      if (byte == '\0') zeros |= 1u << k;
      if (sought.matching.find(byte) != std::string::npos) found |= 1u << k;
    }
    const ByteChunk chunk = chunkAt(bytes.data() + at);
    EXPECT_EQ(zeroBytes(chunk), zeros) << "chunk at " << at;
    EXPECT_EQ(foldedBytes(chunk, fold, folded), found) << "chunk at " << at;
    EXPECT_EQ(zeroOrFoldedBytes(chunk, fold, folded), zeros | found) << "chunk at " << at;
    // The machine's own step and the byte-by-byte reading agree.
    EXPECT_EQ(maskOf(reinterpret_cast<ByteChunk>(chunk == folded)),
              maskByBytes(reinterpret_cast<ByteChunk>(chunk == folded)))
        << "chunk at " << at;
  }
}

TEST(BitsBelowFirst, KeepsOnlyTheBitsBeforeTheLimit) {
  EXPECT_EQ(bitsBelowFirst(0b1011'0110, 0b0001'0000), 0b0000'0110u);
  EXPECT_EQ(bitsBelowFirst(0b1011'0110, 0b0001'1000), 0b0000'0110u);  // the lowest limit counts
  EXPECT_EQ(bitsBelowFirst(0b1011'0110, 0), 0b1011'0110u);            // no limit
  EXPECT_EQ(bitsBelowFirst(0b1011'0110, 1), 0u);                      // a zero at once
  EXPECT_EQ(bitsBelowFirst(0xFFFF, 0x8000), 0x7FFFu);
}

}  // namespace
