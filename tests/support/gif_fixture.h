// Making GIF files for tests and benchmarks: headers, colour tables, extensions, image descriptors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gif_fixture {

// GIF sub-blocks of `data` (at most 255 bytes each) and the zero length byte.
std::string subBlocks(const std::string& data);
// 0x21, the label, and `data` as sub-blocks.
std::string extension(unsigned char label, const std::string& data);
std::string commentExtension(const std::string& text);
// An application extension: the 11-byte identifier block, then `data` as sub-blocks.
std::string applicationExtension(const std::string& identifier, const std::string& data);
// An XMP packet of at least `size` bytes, holding ',' bytes, as an application extension.
std::string xmpExtension(std::size_t size);
std::string graphicControlExtension(uint16_t delay = 0);
// ',' and the nine bytes of an image descriptor.
std::string imageDescriptor(uint16_t left, uint16_t top, uint16_t width, uint16_t height,
                            unsigned char packed);
// Image data for width*height pixels of colour 0: code size 2, uncompressed codes.
std::string imageData(uint32_t pixels);

}  // namespace gif_fixture

// A whole GIF file, made from its parts in order.
struct GifLayout {
  std::string signature = "GIF89a";  // the first six bytes as they stand
  uint16_t width = 2;
  uint16_t height = 2;
  // The screen descriptor's packed byte: 0x80 global table, low bits the size.
  unsigned char packed = 0x80;
  unsigned char background = 0;
  unsigned char aspect = 0;
  // The global table's bytes; empty: 3 * colours bytes counting up from 0 when
  // bit 7 of `packed` is set.
  std::string colourTable;
  std::vector<std::string> blocks;  // extensions (or any bytes) before the image
  bool interlaced = false;
  // Further bits of the image descriptor's packed byte besides 0x40.
  unsigned char imagePacked = 0;
  bool withImageData = true;  // image data and the trailer ';'
  std::string trailing;       // bytes after everything else
};

std::string makeGif(const GifLayout& layout);
// The number of bytes of `makeGif(layout)` up to and including the image descriptor's packed byte.
std::size_t gifHeaderLength(const GifLayout& layout);

// Writes the bytes to the file (created or emptied); throws on failure.
void writeFileBytes(const std::string& path, const std::string& bytes);
std::string readFileBytes(const std::string& path);
// Sets the file's modification time to the given local calendar time.
void setFileTime(const std::string& path, int year, int month, int day, int hour, int minute,
                 int second = 0);
