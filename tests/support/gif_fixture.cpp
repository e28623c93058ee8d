// Making GIF files for tests and benchmarks.
#include "gif_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace gif_fixture {

namespace {

// The low byte comes first, as GIF stores its 16-bit numbers: 1024 (0x0400) becomes 00 04.
std::string word(uint16_t value) {
  return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

}  // namespace

// 600 bytes come out as blocks of 255, 255 and 90 bytes, each behind its length byte, then the
// closing zero. Empty data gives the closing zero alone.
std::string subBlocks(const std::string& data) {
  std::string out;
  for (std::size_t at = 0; at < data.size(); at += 255) {
    std::size_t length = std::min<std::size_t>(255, data.size() - at);
    out += static_cast<char>(length);
    out.append(data, at, length);
  }
  out += '\0';
  return out;
}

std::string extension(unsigned char label, const std::string& data) {
  return std::string{'\x21', static_cast<char>(label)} + subBlocks(data);
}

std::string commentExtension(const std::string& text) { return extension(0xFE, text); }

std::string applicationExtension(const std::string& identifier, const std::string& data) {
  std::string id = identifier;
  // Padded with blanks or cut to exactly 11 characters, because the 0x0B written before it
  // announces that length.
  id.resize(11, ' ');
  return std::string{'\x21', '\xFF', '\x0B'} + id + subBlocks(data);
}

std::string xmpExtension(std::size_t size) {
  // The commas matter: ',' is also the byte that starts an image descriptor, so a reader that
  // searched for it instead of stepping over sub-blocks would stop inside this packet.
  std::string packet =
      "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta xmlns:x='adobe:ns:meta/'>"
      "<rdf:Description dc:creator='Smith, J.' dc:rights='(c) 1994, all rights reserved'/>";
  while (packet.size() < size) packet += "<rdf:li>one, two, three</rdf:li>,";
  // Added once the size is reached, so the packet ends up longer than `size`.
  packet += "</x:xmpmeta><?xpacket end='w'?>";
  return applicationExtension("XMP DataXMP", packet);
}

std::string graphicControlExtension(uint16_t delay) {
  // This block has a fixed length of four bytes: flags, the delay in hundredths of a second, and a
  // transparent colour index. The last zero is the block terminator.
  return std::string{'\x21', '\xF9', '\x04', '\x00'} + word(delay) + std::string{'\x00', '\x00'};
}

std::string imageDescriptor(uint16_t left, uint16_t top, uint16_t width, uint16_t height,
                            unsigned char packed) {
  return std::string{','} + word(left) + word(top) + word(width) + word(height) +
         static_cast<char>(packed);
}

// One pixel gives the codes 4, 0, 5, packed from the low bit up into 44 01, so the result is 02 02
// 44 01 00. No pixels leave just the end code.
std::string imageData(uint32_t pixels) {
  // Code size 2: clear code 4, end code 5, three-bit codes. A clear code
  // before every pixel keeps the code table empty and the width at three.
  std::string packedCodes;
  unsigned bits = 0, pending = 0;
  auto put = [&](unsigned code) {
    // At most seven bits wait here between calls, so a three-bit code always fits.
    pending |= code << bits;
    bits += 3;
    while (bits >= 8) {
      packedCodes += static_cast<char>(pending & 0xFF);
      pending >>= 8;
      bits -= 8;
    }
  };
  for (uint32_t i = 0; i < pixels; ++i) {
    put(4);
    put(0);
  }
  put(5);
  // The last codes rarely fill a byte; its unused high bits stay zero.
  if (bits > 0) packedCodes += static_cast<char>(pending & 0xFF);
  return std::string{'\x02'} + subBlocks(packedCodes);
}

}  // namespace gif_fixture

namespace {

// makeGif and gifHeaderLength both build on this, so the length reported is that of the bytes
// written.
std::string headerPart(const GifLayout& layout) {
  std::string out = layout.signature;
  out += static_cast<char>(layout.width & 0xFF);
  out += static_cast<char>(layout.width >> 8);
  out += static_cast<char>(layout.height & 0xFF);
  out += static_cast<char>(layout.height >> 8);
  out += static_cast<char>(layout.packed);
  out += static_cast<char>(layout.background);
  out += static_cast<char>(layout.aspect);
  // A given table is written as it stands, whatever `packed` says about its presence or size.
  if (!layout.colourTable.empty()) {
    out += layout.colourTable;
  } else if (layout.packed & 0x80) {
    // For 0x83 the low bits are 3, so 1 << 4 = 16 colours and 48 bytes.
    int colours = 1 << ((layout.packed & 7) + 1);
    for (int i = 0; i < 3 * colours; ++i) out += static_cast<char>(i & 0xFF);
  }
  for (const std::string& block : layout.blocks) out += block;
  unsigned char imagePacked = layout.imagePacked | (layout.interlaced ? 0x40 : 0);
  out += gif_fixture::imageDescriptor(0, 0, layout.width, layout.height, imagePacked);
  return out;
}

}  // namespace

std::string makeGif(const GifLayout& layout) {
  std::string out = headerPart(layout);
  if (layout.withImageData) {
    // At most 4096 pixels are encoded, so a larger picture carries less image data than its
    // descriptor declares. Widening before the product keeps 65535 * 65535 within range.
    uint32_t pixels = std::min<uint32_t>(static_cast<uint32_t>(layout.width) * layout.height, 4096);
    out += gif_fixture::imageData(pixels);
    out += ';';
  }
  return out + layout.trailing;
}

std::size_t gifHeaderLength(const GifLayout& layout) { return headerPart(layout).size(); }

void writeFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closed before the check, since buffered bytes may fail only when they are flushed. A failed
  // open also leaves the stream in error, so one check covers both.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string readFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void setFileTime(const std::string& path, int year, int month, int day, int hour, int minute,
                 int second) {
  std::tm calendar{};
  calendar.tm_year = year - 1900;
  calendar.tm_mon = month - 1;
  calendar.tm_mday = day;
  calendar.tm_hour = hour;
  calendar.tm_min = minute;
  calendar.tm_sec = second;
  // Lets mktime work out whether daylight saving time applies on that date.
  calendar.tm_isdst = -1;
  std::time_t when = std::mktime(&calendar);
  struct timespec times[2] = {{when, 0}, {when, 0}};
  if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
    throw std::runtime_error("cannot set the time of " + path);
}
