// Making GIF files with real pixels for tests: frames, colour tables, transparency, disposal, loops.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One image of a GIF: its place on the screen, its colour indices (row by
// row), and its graphic control.
struct GifImage {
  uint16_t left = 0, top = 0, width = 1, height = 1;
  std::vector<uint8_t> indices;      // width * height
  std::vector<uint32_t> localTable;  // 0xRRGGBB; empty: the global table
  uint16_t delayCs = 0;              // hundredths of a second
  int disposal = 0;                  // 0..3
  int transparent = -1;              // an index, or -1
  bool interlaced = false;
  bool control = false;  // a graphic control extension before the image
};

struct GifPicture {
  uint16_t width = 1, height = 1;
  std::vector<uint32_t> globalTable;  // 0xRRGGBB; empty: none
  std::vector<GifImage> images;
  int loops = -1;  // the NETSCAPE2.0 repeat count; -1: no such block
};

// The file's bytes. The pixels are coded without compression (a clear code
// before the code width would grow), which every decoder reads.
std::string encodeGif(const GifPicture& picture);

// A picture whose left half is `left` and right half `right` (0xRRGGBB).
std::string twoHalvesGif(uint16_t width, uint16_t height, uint32_t left, uint32_t right);
// One image filling the screen with colour index `index` of the table.
GifImage filledImage(uint16_t width, uint16_t height, uint8_t index);
