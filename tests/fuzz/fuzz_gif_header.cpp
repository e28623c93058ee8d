// Fuzz target: the GIF header reader on arbitrary bytes, checked against a reference model of its rules and of the bytes it may read.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "builder/gif_header.h"
#include "fuzz_support.h"
#include "platform/files/dos_file_stream.h"
#include "platform/files/file_faults.h"

namespace {

// What the reader must give for a file of these bytes, worked out from the
// header's layout alone.
struct Expected {
  int result = -1;
  GifFacts facts;
  // How many leading bytes the reader needs to look at: up to the first
  // image descriptor's packed byte, or the whole file when it fails on a cut.
  std::size_t needed = 0;
};

Expected model(const uint8_t* data, std::size_t size) {
  Expected expected;
  auto byteAt = [&](std::size_t i) { return i < size ? data[i] : 0xFFu; };
  if (size == 0 || data[0] != 'G') {
    expected.needed = size == 0 ? 0 : 1;
    return expected;
  }
  expected.needed = size;  // every cut below reads to the end
  for (int i = 0; i < 6; ++i) expected.facts.signature[i] = static_cast<char>(byteAt(i));
  if (size < 11) return expected;  // no screen descriptor's packed byte
  expected.facts.width = static_cast<uint16_t>(data[6] | data[7] << 8);
  expected.facts.height = static_cast<uint16_t>(data[8] | data[9] << 8);
  const unsigned packed = data[10];
  expected.facts.colours = static_cast<int16_t>(2 << (packed & 7));
  expected.facts.tableLetter = (packed & 0x80) ? 'G' : 'L';

  // Background index and aspect ratio, then the global table.
  std::size_t at =
      11 + 2 + ((packed & 0x80) ? 3u * static_cast<unsigned>(expected.facts.colours) : 0);
  if (at > size) return expected;
  // Extensions are passed over whole; any other byte but ',' alone.
  for (;;) {
    if (at >= size) return expected;
    const uint8_t byte = data[at++];
    if (byte == ',') break;
    if (byte != 0x21) continue;
    if (at >= size) return expected;  // no label
    ++at;
    for (;;) {
      if (at >= size) return expected;  // no length byte
      const std::size_t length = data[at++];
      if (length == 0) break;
      if (at + length > size) return expected;  // a sub-block cut off
      at += length;
    }
  }
  // Left, top, width, height, then the packed byte; past the end it reads
  // as the end-of-file value, whose bit 6 is set.
  expected.facts.interlaceLetter = (byteAt(at + 8) & 0x40) ? 'I' : 'S';
  expected.needed = std::min(size, at + 9);
  expected.result = 0;
  return expected;
}

std::string versionModel(const char* signature) {
  int start = 3;
  for (int i = 0; i < 6 && signature[i] != '\0'; ++i)
    if (signature[i] == 'F') {
      start = i + 1;
      break;
    }
  std::string text;
  for (int i = start; i < 6 && signature[i] != '\0'; ++i) {
    const unsigned char c = static_cast<unsigned char>(signature[i]);
    text += (c < 0x20 || c > 0x7E) ? '?' : static_cast<char>(c);
  }
  return text;
}

std::size_t roundUpToBuffer(std::size_t count) {
  return (count + STREAM_BUFFER_SIZE - 1) / STREAM_BUFFER_SIZE * STREAM_BUFFER_SIZE;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const std::string path = fuzzDirectory() + "FUZZ.GIF";
  writeFuzzFile(path, data, size);
  resetFileFaults();

  GifFacts facts;
  const int result = readGifFacts(path, facts);
  const Expected expected = model(data, size);

  if (result != expected.result)
    fuzzFailure("readGifFacts gave %d, the header's rules %d (%zu bytes)", result, expected.result,
                size);
  // The stream reads whole buffers: the reader may have read the buffer that
  // holds the last byte it needs, never one beyond it.
  const unsigned long long read = pictureBytesRead();
  if (read < expected.needed || read > roundUpToBuffer(expected.needed))
    fuzzFailure("%llu bytes read from the file; the reader needs %zu", read, expected.needed);
  if (result != 0) return 0;

  const GifFacts& want = expected.facts;
  if (std::memcmp(facts.signature, want.signature, 6) != 0 || facts.signature[6] != '\0')
    fuzzFailure("signature differs");
  if (facts.width != want.width || facts.height != want.height)
    fuzzFailure("size %ux%u, expected %ux%u", facts.width, facts.height, want.width, want.height);
  if (facts.colours != want.colours || facts.tableLetter != want.tableLetter)
    fuzzFailure("colours %d%c, expected %d%c", facts.colours, facts.tableLetter, want.colours,
                want.tableLetter);
  if (facts.interlaceLetter != want.interlaceLetter)
    fuzzFailure("interlace letter %c, expected %c", facts.interlaceLetter, want.interlaceLetter);
  const std::string version = versionText(facts);
  if (version != versionModel(want.signature))
    fuzzFailure("version text \"%s\" differs", version.c_str());
  return 0;
}
