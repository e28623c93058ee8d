// Sixteen bytes of a line compared at once: where its zero is, where a byte in either letter case is.
//
// A search over the lines of a large catalogue reads every byte of them;
// compared one by one they cost more than reading them. Here sixteen are
// compared in one step of the machine's vector unit (SSE2 on x86-64, NEON
// on ARM, plain words where there is neither) and the answer is a bit mask,
// bit k for byte k, that says where to look closer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

constexpr std::size_t CHUNK_BYTES = 16;

// A chunk of sixteen bytes as the compiler's vector type.
using ByteChunk = unsigned char __attribute__((vector_size(CHUNK_BYTES)));

// The sixteen bytes from `at`, aligned or not.
inline ByteChunk chunkAt(const char* at) {
  ByteChunk chunk;
  std::memcpy(&chunk, at, CHUNK_BYTES);
  return chunk;
}

// The same byte sixteen times.
inline ByteChunk everyByte(unsigned char byte) { return ByteChunk{} + byte; }

// Bit k set where byte k of a comparison's result holds (all its bits set),
// byte by byte: the answer of maskOf on a machine with no single step for it.
inline std::uint32_t maskByBytes(ByteChunk compared) {
  std::uint32_t mask = 0;
  for (std::size_t k = 0; k < CHUNK_BYTES; ++k)
    mask |= static_cast<std::uint32_t>(compared[k] & 1u) << k;
  return mask;
}

// Bit k set where byte k of a comparison's result holds (all its bits set).
inline std::uint32_t maskOf(ByteChunk compared) {
#if defined(__SSE2__)
  using Signed = char __attribute__((vector_size(CHUNK_BYTES)));
  return static_cast<std::uint32_t>(__builtin_ia32_pmovmskb128(reinterpret_cast<Signed>(compared)));
#else
  return maskByBytes(compared);
#endif
}

// Bit k set where byte k of the chunk is zero.
inline std::uint32_t zeroBytes(ByteChunk chunk) {
  return maskOf(reinterpret_cast<ByteChunk>(chunk == 0));
}

// Bit k set where byte k of the chunk, with the bits of `fold` set in it,
// is `folded`. With a fold of 0x20 and an ASCII letter's lower case as
// `folded`, these are the bytes that are that letter in either case (no
// other byte becomes it so); with a fold of 0, the bytes equal to `folded`.
inline std::uint32_t foldedBytes(ByteChunk chunk, ByteChunk fold, ByteChunk folded) {
  return maskOf(reinterpret_cast<ByteChunk>((chunk | fold) == folded));
}

// Bit k set where byte k of the chunk is zero or is one that foldedBytes
// finds, in one comparison instead of two, for a loop that mostly finds
// neither: the bytes sought become zero, and the smaller byte of each pair
// is zero where either is.
inline std::uint32_t zeroOrFoldedBytes(ByteChunk chunk, ByteChunk fold, ByteChunk folded) {
  const ByteChunk sought = (chunk | fold) ^ folded;
  return zeroBytes(sought < chunk ? sought : chunk);
}

// The bits of `mask` below the lowest set bit of `limit`; all of them when
// `limit` is 0. For the bytes of a chunk before its first zero.
constexpr std::uint32_t bitsBelowFirst(std::uint32_t mask, std::uint32_t limit) {
  return mask & ((limit & (~limit + 1)) - 1);
}

// Asks memory for the first two chunks from `at` without waiting for them:
// for a line that will be read soon, so that its read does not wait.
inline void prefetchTwoChunks(const char* at) {
  __builtin_prefetch(at);
  __builtin_prefetch(at + 2 * CHUNK_BYTES - 1);
}
