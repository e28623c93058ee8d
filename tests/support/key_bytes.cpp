// Feeding a whole byte string to the key decoder.
#include "support/key_bytes.h"

#include "platform/terminal/key_decoder.h"

// Runs the bytes through a decoder of its own, so no half-read key carries over between calls; the
// timeout must follow the last byte to settle an unfinished sequence.
std::vector<int> decodeKeyBytes(std::span<const unsigned char> bytes) {
  KeyDecoder decoder;
  std::vector<int> codes;
  for (unsigned char byte : bytes) decoder.feed(byte, codes);
  decoder.timeout(codes);
  return codes;
}

std::vector<int> decodeKeyBytes(const std::string& bytes) {
  return decodeKeyBytes(std::span<const unsigned char>(
      reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
}
