// Making GIF files with real pixels for tests.
#include "gif_encoder.h"

#include <algorithm>

namespace {

// Turns picture descriptions into GIF bytes. encodeGif writes the screen header, the global table
// and the loop block, then for each image its control block, descriptor, own table and pixel data.
// imageData writes every pixel as a plain code and clears often enough that the code width stays
// fixed. Nothing is checked: indices must hold width * height entries, each inside the table in
// use.
void word(std::string& out, unsigned value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

// The size bits of a table of `count` colours (2 to 256 entries).
int tableBits(std::size_t count) {
  // Starts at 1 because the smallest GIF table has two entries. Three colours need 2 bits, five
  // need 3.
  int bits = 1;
  while ((std::size_t{1} << bits) < count) ++bits;
  return bits;
}

void table(std::string& out, const std::vector<uint32_t>& colours) {
  const std::size_t size = std::size_t{1} << tableBits(colours.size());
  for (std::size_t i = 0; i < size; ++i) {
    // The format only knows tables of 2^n entries, so the rest is filled with black: three colours
    // are written as four, 12 bytes.
    const uint32_t colour = i < colours.size() ? colours[i] : 0;
    out += static_cast<char>((colour >> 16) & 0xFF);
    out += static_cast<char>((colour >> 8) & 0xFF);
    out += static_cast<char>(colour & 0xFF);
  }
}

class BitWriter {
 public:
  // At most 7 bits are left over and a code has at most 9, so 32 bits are enough.
  void put(unsigned code, int width) {
    buffer_ |= static_cast<uint32_t>(code) << bits_;
    bits_ += width;
    while (bits_ >= 8) {
      bytes_ += static_cast<char>(buffer_ & 0xFF);
      buffer_ >>= 8;
      bits_ -= 8;
    }
  }
  std::string finish() {
    if (bits_ > 0) bytes_ += static_cast<char>(buffer_ & 0xFF);
    return bytes_;
  }

 private:
  uint32_t buffer_ = 0;
  int bits_ = 0;
  std::string bytes_;
};

std::string imageData(const std::vector<uint8_t>& indices, int colourBits) {
  const int minimum = std::max(2, colourBits);
  // Pixel indices must be below clear, or a decoder would take them for control codes.
  const unsigned clear = 1u << minimum, end = clear + 1;
  const int width = minimum + 1;
  BitWriter writer;
  writer.put(clear, width);
  unsigned sinceClear = 0;
  for (uint8_t index : indices) {
    // A decoder adds a table entry for nearly every code and widens its codes as the table fills.
    // Clearing after clear - 2 pixels comes before that: every 2 pixels at minimum size 2, every
    // 254 at size 8.
    if (sinceClear == clear - 2) {
      writer.put(clear, width);
      sinceClear = 0;
    }
    writer.put(index, width);
    ++sinceClear;
  }
  writer.put(end, width);
  const std::string data = writer.finish();
  std::string out(1, static_cast<char>(minimum));
  // A sub-block's length is one byte, so 300 bytes are split into 255 and 45.
  for (std::size_t at = 0; at < data.size(); at += 255) {
    const std::size_t length = std::min<std::size_t>(255, data.size() - at);
    out += static_cast<char>(length);
    out.append(data, at, length);
  }
  out += '\0';
  return out;
}

std::vector<uint8_t> interlacedOrder(const GifImage& image) {
  std::vector<uint8_t> out;
  static const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
  // Passes that start below the image add nothing: four rows come out as 0, 2, 1, 3.
  for (int pass = 0; pass < 4; ++pass)
    for (int row = start[pass]; row < image.height; row += step[pass])
      out.insert(out.end(), image.indices.begin() + row * image.width,
                 image.indices.begin() + (row + 1) * image.width);
  return out;
}

}  // namespace

std::string encodeGif(const GifPicture& picture) {
  std::string out = "GIF89a";
  word(out, picture.width);
  word(out, picture.height);
  const bool global = !picture.globalTable.empty();
  // Without any table the pixels are still coded, at the minimum size of 2.
  const int globalBits = global ? tableBits(picture.globalTable.size()) : 1;
  out += static_cast<char>(global ? 0x80 | 0x70 | (globalBits - 1) : 0);
  out += '\0';  // background
  out += '\0';  // aspect
  if (global) table(out, picture.globalTable);
  if (picture.loops >= 0) {
    // The literal stops before the loop count, whose zero bytes would end it early.
    out += "\x21\xFF\x0BNETSCAPE2.0\x03\x01";
    word(out, static_cast<unsigned>(picture.loops));
    out += '\0';
  }
  for (const GifImage& image : picture.images) {
    if (image.control || image.transparent >= 0 || image.delayCs != 0 || image.disposal != 0) {
      out += "\x21\xF9\x04";
      // Disposal sits above the two lowest bits: disposal 2 with transparency gives 9.
      out += static_cast<char>((image.disposal << 2) | (image.transparent >= 0 ? 1 : 0));
      word(out, image.delayCs);
      out += static_cast<char>(image.transparent >= 0 ? image.transparent : 0);
      out += '\0';
    }
    out += ',';
    word(out, image.left);
    word(out, image.top);
    word(out, image.width);
    word(out, image.height);
    const bool local = !image.localTable.empty();
    const int localBits = local ? tableBits(image.localTable.size()) : 0;
    out += static_cast<char>((local ? 0x80 | (localBits - 1) : 0) | (image.interlaced ? 0x40 : 0));
    if (local) table(out, image.localTable);
    // The code size must follow the table this image really uses.
    const int bits = local ? localBits : globalBits;
    out += imageData(image.interlaced ? interlacedOrder(image) : image.indices, bits);
  }
  out += ';';
  return out;
}

GifImage filledImage(uint16_t width, uint16_t height, uint8_t index) {
  GifImage image;
  image.width = width;
  image.height = height;
  image.indices.assign(static_cast<std::size_t>(width) * height, index);
  return image;
}

std::string twoHalvesGif(uint16_t width, uint16_t height, uint32_t left, uint32_t right) {
  GifPicture picture;
  picture.width = width;
  picture.height = height;
  picture.globalTable = {left, right};
  GifImage image = filledImage(width, height, 0);
  // With an odd width the middle column goes to the right: width 5 gives 2 and 3 columns.
  for (int y = 0; y < height; ++y)
    for (int x = width / 2; x < width; ++x) image.indices[y * width + x] = 1;
  picture.images.push_back(image);
  return encodeGif(picture);
}
