// A GIF picture decoded into whole frames: RGBA pixels of the logical screen, delays, loop count.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One frame as it shows: the logical screen after the frame's image was put
// on it (earlier frames' disposal applied), 4 bytes a pixel (R, G, B, A;
// alpha 0 where nothing was drawn).
struct PictureFrame {
  std::vector<uint8_t> rgba;
  int delayMs = 0;  // as the file gives it (hundredths of a second times ten)
};

struct DecodedPicture {
  int width = 0, height = 0;
  std::vector<PictureFrame> frames;
  int loopCount = 1;  // times to play; 0: without end
};

// What a hostile file may cost before decoding gives up on it.
struct DecodeLimits {
  uint64_t framePixels = 64ull * 1024 * 1024;  // the logical screen's pixels
  uint64_t totalBytes = 256ull * 1024 * 1024;  // the frames' pixel bytes together
  long long timeMs = 5000;                     // the decoding thread's processor time
  std::size_t frames = 10000;                  // frames kept; those after are left out
};

enum class DecodeOutcome {
  decoded,     // every frame, or all up to a cut or broken end (shown as far as it goes)
  unreadable,  // no file, no GIF, or not one line of an image
  tooLarge,    // past the pixel or byte bound
  tooSlow,     // past the time bound
  abandoned,   // the caller's stop flag was set
};

struct DecodeResult {
  DecodeOutcome outcome = DecodeOutcome::unreadable;
  DecodedPicture picture;  // empty unless decoded
};

// Decodes from the open descriptor (read from where it stands; it stays
// the caller's). `stop`, when given, is looked at between reads: once set,
// decoding ends as abandoned.
DecodeResult decodeGif(int descriptor, const DecodeLimits& limits = {},
                       const std::atomic<bool>* stop = nullptr);
DecodeResult decodeGifBytes(const void* bytes, std::size_t size, const DecodeLimits& limits = {},
                            const std::atomic<bool>* stop = nullptr);
// Opens the file without following it to a device or a directory.
DecodeResult decodeGifFile(const std::string& path, const DecodeLimits& limits = {},
                           const std::atomic<bool>* stop = nullptr);
