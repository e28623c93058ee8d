// Draws the example pictures: patterns computed from the pixel's place, coded with LZW as GIF files.
#include "support/example_pictures.h"

#include <cmath>
#include <map>
#include <utility>

#include "support/gif_fixture.h"

namespace {

// Computes a fixed set of small GIF files in memory. Each recipe joins a pattern function, which
// gives a colour index for a pixel's place, to a palette and the format options. encode writes the
// header and tables, draws each frame, reorders its rows if interlaced, and hands the indexes to
// lzwImageData, which packs its codes through CodeWriter. Nothing depends on time or a random
// source, so the bytes repeat from run to run.
std::string word(unsigned value) {
  // Low byte first, as GIF stores its numbers: 96 becomes 0x60, 0x00. The brace list keeps zero
  // bytes that a C string would end at.
  return std::string{static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

// Codes packed from the least significant bit up, as GIF has them.
class CodeWriter {
 public:
  // Fewer than 8 bits wait between calls, so a 12-bit code fits easily. The code must be below
  // 2^size, or it would spill into the next one. Code 16 and then 6 at 5 bits give 208 in 10 bits:
  // byte 0xD0 goes out and 2 bits stay.
  void put(unsigned code, int size) {
    pending_ |= static_cast<unsigned long>(code) << bits_;
    bits_ += size;
    while (bits_ >= 8) {
      bytes_ += static_cast<char>(pending_ & 0xFF);
      pending_ >>= 8;
      bits_ -= 8;
    }
  }
  // Pads the last byte with zero bits. The pending bits are not cleared, so call it once, after
  // the last put.
  std::string finish() {
    if (bits_ > 0) bytes_ += static_cast<char>(pending_ & 0xFF);
    return bytes_;
  }

 private:
  std::string bytes_;
  unsigned long pending_ = 0;
  int bits_ = 0;
};

// rgb must hold exactly 3 * 2^bits bytes, because encode copies it unpadded and announces the size
// from bits.
struct Palette {
  int bits;  // 2^bits colours
  std::string rgb;
};

// Sixteen colours: the PC's, black to white.
Palette pcColours() {
  const unsigned char colours[16][3] = {
      {0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},  {170, 0, 0},   {170, 0, 170},
      {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},  {85, 255, 85}, {85, 255, 255},
      {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255}};
  Palette palette{4, {}};
  for (const auto& colour : colours)
    for (unsigned char part : colour) palette.rgb += static_cast<char>(part);
  return palette;
}

// 256 colours running from one colour to another through a third.
Palette ramp(int r0, int g0, int b0, int r1, int g1, int b1, int r2, int g2, int b2) {
  Palette palette{8, {}};
  for (int i = 0; i < 256; ++i) {
    // Each half has 128 steps and reaches both of its ends, so the middle colour stands at 127 and
    // again at 128. With red going from 20 to 230, entry 64 is 20 + 210 * 64 / 127, rounded to
    // 126.
    const bool first = i < 128;
    const double t = first ? i / 127.0 : (i - 128) / 127.0;
    const int from[3] = {first ? r0 : r1, first ? g0 : g1, first ? b0 : b1};
    const int to[3] = {first ? r1 : r2, first ? g1 : g2, first ? b1 : b2};
    for (int c = 0; c < 3; ++c)
      palette.rgb +=
          static_cast<char>(static_cast<int>(std::lround(from[c] + (to[c] - from[c]) * t)));
  }
  return palette;
}

using Pattern = int (*)(int x, int y, int width, int height, int frame);

// The remainder keeps each index inside the palette, but a pattern must not return a negative
// number, whose remainder would be negative too.
std::vector<uint8_t> draw(Pattern pattern, int width, int height, int colours, int frame) {
  std::vector<uint8_t> pixels;
  pixels.reserve(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels.push_back(static_cast<uint8_t>(pattern(x, y, width, height, frame) % colours));
  return pixels;
}

// The rows in the order an interlaced image stores them.
std::vector<uint8_t> interlace(const std::vector<uint8_t>& pixels, int width, int height) {
  std::vector<uint8_t> out;
  // For 8 rows the order is 0, 4, 2, 6, 1, 3, 5, 7; each row is copied once.
  const int starts[4] = {0, 4, 2, 1}, steps[4] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (int y = starts[pass]; y < height; y += steps[pass])
      out.insert(out.end(), pixels.begin() + y * width, pixels.begin() + (y + 1) * width);
  return out;
}

// recipes() fills this by position, so a field moved or inserted here changes the meaning of the
// flags there.
struct Recipe {
  std::string name;
  int width, height;
  Pattern pattern;
  Palette palette;
  bool version89 = false;
  bool localTable = false;  // the colour table in the image descriptor, none global
  bool interlaced = false;
  int frames = 1;  // more than one: animated, looping, 0.2 s a frame
};

std::string encode(const Recipe& recipe) {
  const int colours = 1 << recipe.palette.bits;
  // The format stores the table size as one less than its bits: 16 colours give 3, 256 give 7.
  const unsigned char tableBits = static_cast<unsigned char>(recipe.palette.bits - 1);
  const bool animated = recipe.frames > 1;
  // The looping and delay blocks belong to GIF89a, so an animation gets that signature whatever
  // version89 says.
  std::string out = (recipe.version89 || animated) ? "GIF89a" : "GIF87a";
  out += word(recipe.width) + word(recipe.height);
  // The table size stands in the screen descriptor even without a global
  // table, as many writers leave it.
  out += static_cast<char>((recipe.localTable ? 0x70 : 0xF0) | tableBits);
  out += '\0';  // background colour
  out += '\0';  // aspect ratio
  if (!recipe.localTable) out += recipe.palette.rgb;
  if (animated) {
    // Loops for good: NETSCAPE2.0, loop count 0.
    out += gif_fixture::applicationExtension("NETSCAPE2.0", std::string("\x01\x00\x00", 3));
  }
  for (int frame = 0; frame < recipe.frames; ++frame) {
    // The delay applies to the image that follows, so this block has to come before each
    // descriptor.
    if (animated) out += gif_fixture::graphicControlExtension(20);
    unsigned char packed = recipe.interlaced ? 0x40 : 0;
    if (recipe.localTable) packed |= 0x80 | tableBits;
    out += gif_fixture::imageDescriptor(0, 0, static_cast<uint16_t>(recipe.width),
                                        static_cast<uint16_t>(recipe.height), packed);
    if (recipe.localTable) out += recipe.palette.rgb;
    std::vector<uint8_t> pixels = draw(recipe.pattern, recipe.width, recipe.height, colours, frame);
    if (recipe.interlaced) pixels = interlace(pixels, recipe.width, recipe.height);
    // GIF allows no minimum code size below 2, even for a two-colour table.
    out += lzwImageData(pixels, recipe.palette.bits < 2 ? 2 : recipe.palette.bits);
  }
  out += ';';
  return out;
}

int distanceTo(int x, int y, double cx, double cy) {
  return static_cast<int>(std::lround(std::hypot(x - cx, y - cy)));
}

// A small pseudo-random number from a place, the same on every run.
unsigned scatter(int x, int y) {
  // Unsigned arithmetic wraps on overflow by definition, which keeps the result the same
  // everywhere.
  unsigned value = static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u;
  value ^= value >> 13;
  value *= 0x5bd1e995u;
  return value ^ (value >> 15);
}

int catFace(int x, int y, int w, int h, int) {
  const double cx = w / 2.0, cy = h * 0.55;
  const int d = distanceTo(x, y, cx, cy);
  const bool ear = y < h * 0.4 && std::abs(std::abs(x - cx) - w * 0.22) < (h * 0.4 - y) * 0.6;
  // The eyes lie inside the head's disc, so they are tested before it.
  if ((std::abs(x - (cx - w * 0.12)) < 2 || std::abs(x - (cx + w * 0.12)) < 2) &&
      std::abs(y - cy + h * 0.05) < 2)
    return 10;  // eyes
  if (d < h * 0.35 || ear) return 6;
  return 1;
}
int checker(int x, int y, int, int, int) { return ((x / 8 + y / 8) % 2) ? 15 : 8; }
int stripes(int x, int y, int, int, int) { return 9 + ((x + y) / 6) % 6; }
// Gives 1 to 14 from left to right, leaving out black and white: at width 96, column 95 gives 1 +
// 13.
int rainbow(int x, int, int w, int, int) { return 1 + (x * 14) / w; }
int sunset(int x, int y, int w, int h, int) {
  const int sun = distanceTo(x, y, w / 2.0, h * 0.62);
  // Tested before the sea, so the sun stays whole where it dips below the horizon. At height 64
  // its centre is at 39.68 and the sea starts at row 45.
  if (sun < h / 5) return 255;
  if (y > h * 0.7) return 40 + ((x + y * 3) % 7);  // the sea
  return (y * 200) / h;
}
int forest(int x, int y, int, int h, int) {
  const int tree = x % 16;
  // The hash takes the tree's number, not the pixel, so all 16 columns of a tree share one top. At
  // height 64 it falls in 16 to 31. A height below 4 would divide by zero.
  const int top = h / 4 + static_cast<int>(scatter(x / 16, 1) % (h / 4));
  // The tree widens by a pixel on each side every three rows: one pixel wide just below the top,
  // seven wide nine rows below it.
  if (y > top && std::abs(tree - 8) < (y - top) / 3 + 1) return 2 + (y / 8) % 2;
  return y > h * 0.85 ? 6 : 11;
}
int mountainLake(int x, int y, int w, int h, int) {
  // A smaller y is higher up. At 96 by 64 the ridge peaks at row 20 in columns 0 and 48 and drops
  // to row 32 in column 24.
  const int ridge = h / 2 - std::abs((x % (w / 2)) - w / 4) / 2;
  if (y > h * 0.65) return 160 + ((y + static_cast<int>(scatter(x, y) % 3)) % 16);
  if (y > ridge) return 100 + (y * 20) / h;
  return (y * 90) / h;
}
int holiday(int x, int y, int w, int h, int) {
  if (y > h * 0.7) return 14;                                 // sand
  if (distanceTo(x, y, w * 0.8, h * 0.2) < h / 8) return 15;  // sun
  if (y > h * 0.5) return 3;                                  // sea
  return 11;                                                  // sky
}
int stars(int x, int y, int, int, int) {
  const unsigned value = scatter(x, y) % 97;
  return value == 0 ? 15 : value == 1 ? 7 : 0;
}
int dog(int x, int y, int w, int h, int) {
  const double cx = w / 2.0, cy = h / 2.0;
  if (std::abs(x - cx) > w * 0.28 && y < h * 0.7 && y > h * 0.2) return 8;  // ears
  if (distanceTo(x, y, cx, cy) < h * 0.38) return distanceTo(x, y, cx, cy + h * 0.1) < 3 ? 0 : 7;
  return 2;
}
int target(int x, int y, int w, int h, int) {
  // Rings four pixels wide alternate between colours 4 and 15.
  return 4 + (distanceTo(x, y, w / 2.0, h / 2.0) / 4) % 2 * 11;
}
int bouncingBall(int x, int y, int w, int h, int frame) {
  // Ball centres as fractions of the height, one per frame. At height 48 the lowest is 38.4, which
  // leaves the ball just above the floor at row 45.
  const double heights[3] = {0.25, 0.55, 0.8};
  const int d = distanceTo(x, y, w / 2.0, h * heights[frame % 3]);
  if (d < h / 8) return 12;
  return y > h * 0.92 ? 8 : 1;
}

const std::vector<Recipe>& recipes() {
  // The flags after the palette are version89, localTable and interlaced, then the frame count.
  // Built on the first call and shared after that.
  static const std::vector<Recipe> all = {
      {"CAT.GIF", 64, 48, catFace, pcColours()},
      {"DOG.GIF", 64, 48, dog, pcColours(), true},
      {"CHECKER.GIF", 48, 48, checker, pcColours(), false, true},
      {"STRIPES.GIF", 80, 40, stripes, pcColours()},
      {"RAINBOW.GIF", 96, 24, rainbow, pcColours(), true},
      {"TARGET.GIF", 48, 48, target, pcColours(), true, true},
      {"SUNSET.GIF", 96, 64, sunset, ramp(20, 20, 90, 230, 90, 40, 255, 220, 120), true},
      {"FOREST.GIF", 96, 64, forest, pcColours(), false, false, true},
      {"holiday photo 2023.gif", 80, 48, holiday, pcColours(), true},
      {"Mountain lake at dawn.gif", 96, 64, mountainLake,
       ramp(250, 180, 150, 90, 100, 130, 30, 70, 120), true, false, true},
      {"night sky with many stars.gif", 96, 48, stars, pcColours()},
      {"Bouncing ball (animated).gif", 48, 48, bouncingBall, pcColours(), true, false, false, 3},
  };
  return all;
}

}  // namespace

// LZW as GIF codes it: a clear code first, codes one bit wider than the
// minimum code size to start, a bit wider each time the table reaches the
// next power of two, a clear code when it is full (4096 codes).
std::string lzwImageData(const std::vector<uint8_t>& pixels, int minCodeSize) {
  const unsigned clear = 1u << minCodeSize, end = clear + 1;
  CodeWriter codes;
  int codeSize = minCodeSize + 1;
  // The last code given out. New strings are numbered from end + 1, so 18 is the first with 16
  // colours.
  unsigned maxCode = end;
  std::map<std::pair<unsigned, uint8_t>, unsigned> table;
  codes.put(clear, codeSize);
  if (!pixels.empty()) {
    // The code of the longest known string matched so far, not yet written. Pixels 1, 1, 1, 1 at
    // minimum size 2 give the codes 4, 1, 6, 1, 5.
    unsigned current = pixels[0];
    for (std::size_t i = 1; i < pixels.size(); ++i) {
      const auto key = std::make_pair(current, pixels[i]);
      const auto found = table.find(key);
      if (found != table.end()) {
        current = found->second;
        continue;
      }
      codes.put(current, codeSize);
      table[key] = ++maxCode;
      // Widens only after the current code is out. With 16 colours, making code 32 turns 5 bits
      // into 6, in step with a decoder, whose table runs one entry behind.
      if (maxCode >= (1u << codeSize)) ++codeSize;
      // Stopping at 4095 keeps the width at 12 bits, the most GIF allows. The clear code goes out
      // at the old width, and both sides then start again.
      if (maxCode == 4095) {
        codes.put(clear, codeSize);
        table.clear();
        codeSize = minCodeSize + 1;
        maxCode = end;
      }
      current = pixels[i];
    }
    // The last matched string is still unwritten when the loop ends.
    codes.put(current, codeSize);
  }
  codes.put(end, codeSize);
  return std::string(1, static_cast<char>(minCodeSize)) + gif_fixture::subBlocks(codes.finish());
}

std::vector<ExamplePicture> examplePictures() {
  std::vector<ExamplePicture> pictures;
  for (const Recipe& recipe : recipes()) pictures.push_back({recipe.name, encode(recipe)});
  return pictures;
}
