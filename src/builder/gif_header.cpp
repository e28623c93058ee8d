// Reading a picture's GIF header up to its first image descriptor's packed byte.
#include "builder/gif_header.h"

#include <algorithm>

#include "platform/files/dos_files.h"
#include "platform/files/picture_start.h"

namespace {

constexpr int IMAGE_SEPARATOR = ',';
constexpr int EXTENSION_INTRODUCER = 0x21;
constexpr long long SCREEN_DESCRIPTOR_END = 11;  // the signature, width, height, packed byte
// Real pictures start their first image within a few kilobytes, rarely a few
// megabytes. A file whose first 64 MiB hold no separator (a sparse file of
// zeros, say) is read no further: it counts as one that ends there.
constexpr long long SEARCH_LIMIT = 64LL * 1024 * 1024;

// The bytes after the screen descriptor, counted from the start of the file.
struct HeaderBytes {
  DosFile* file;
  long long position;
};

int nextByte(HeaderBytes& bytes) {
  if (bytes.position >= SEARCH_LIMIT) return END_OF_FILE;
  ++bytes.position;
  return readByte(bytes.file);
}

// Passes over `count` bytes, as many nextByte calls would; false when the
// data, or the search, ends first.
bool skipBytes(HeaderBytes& bytes, long count) {
  const long long allowed = std::min<long long>(count, SEARCH_LIMIT - bytes.position);
  const std::size_t skipped = ::skipBytes(bytes.file, static_cast<std::size_t>(allowed));
  bytes.position += static_cast<long long>(skipped);
  return static_cast<long long>(skipped) == count;
}

// Passes over an extension whose introducer has been read: the label, then
// sub-blocks up to the zero length byte. Their contents are not looked at, so
// a ',' in a comment or an XMP packet is no image separator. False when the
// data ends inside it.
bool skipExtension(HeaderBytes& bytes) {
  if (nextByte(bytes) == END_OF_FILE) return false;
  for (;;) {
    int length = nextByte(bytes);
    if (length == END_OF_FILE) return false;
    if (length == 0) return true;
    if (!skipBytes(bytes, length)) return false;
  }
}

// Passes over the bytes before the next separator or introducer, within the search.
void skipFiller(HeaderBytes& bytes) {
  static const char stops[] = {IMAGE_SEPARATOR, EXTENSION_INTRODUCER, '\0'};
  const std::size_t allowed = static_cast<std::size_t>(SEARCH_LIMIT - bytes.position);
  bytes.position += static_cast<long long>(skipBytesUntil(bytes.file, stops, allowed));
}

// Reads up to and including the image separator; false when the data ends first.
bool findImageSeparator(HeaderBytes& bytes) {
  for (;;) {
    skipFiller(bytes);
    int byte = nextByte(bytes);
    if (byte == END_OF_FILE) return false;
    if (byte == IMAGE_SEPARATOR) return true;
    if (byte == EXTENSION_INTRODUCER && !skipExtension(bytes)) return false;
  }
}

// The facts from the open file: the signature, the logical screen's size and
// colours, then past the global table and any extensions to the first image
// descriptor's packed byte. 0 or -1.
int readFacts(DosFile* file, GifFacts& facts) {
  int first = readByte(file);
  if (first != 'G') return -1;
  facts.signature[0] = 'G';
  for (int i = 1; i < 6; ++i) facts.signature[i] = static_cast<char>(readByte(file));
  facts.signature[6] = '\0';

  facts.width = readWordLE(file);
  facts.height = readWordLE(file);
  int packed = readByte(file);
  facts.tableLetter = (packed & 0x80) ? 'G' : 'L';
  facts.colours = static_cast<int16_t>(1 << ((packed & 7) + 1));

  // The background colour index, the aspect ratio and the global table.
  long skipped = 2 + ((packed & 0x80) ? 3L * facts.colours : 0);
  HeaderBytes rest{file, SCREEN_DESCRIPTOR_END};
  if (packed == END_OF_FILE || !skipBytes(rest, skipped)) return -1;
  if (!findImageSeparator(rest)) return -1;

  // Left, top, width and height are not kept; a read past the end yields
  // END_OF_FILE, whose low byte is taken as the packed byte.
  for (int i = 0; i < 8; ++i) readByte(file);
  int imagePacked = readByte(file);
  facts.interlaceLetter = (imagePacked & 0x40) ? 'I' : 'S';
  return 0;
}

int readOpenedFacts(DosFile* file, GifFacts& facts) {
  if (file == nullptr) return -1;
  int result = readFacts(file, facts);
  closeFile(file);
  return result;
}

char printable(char byte) {
  unsigned char value = static_cast<unsigned char>(byte);
  return (value < 0x20 || value > 0x7E) ? '?' : byte;
}

}  // namespace

uint16_t readWordLE(DosFile* file) {
  int low = readByte(file);
  int high = readByte(file);
  return static_cast<uint16_t>(low + 256 * high);
}

int readGifFacts(const std::string& path, GifFacts& facts) {
  return readOpenedFacts(openFile(path, "rb"), facts);
}

int readFoundGifFacts(const std::string& name, const std::string& path, GifFacts& facts) {
  return readOpenedFacts(openFoundFile(name, path), facts);
}

int readGifFactsAt(int directory, const std::string& name, const std::string& path,
                   GifFacts& facts) {
  return readOpenedFacts(openFileAt(directory, name, path), facts);
}

int readHeldGifFacts(PictureStart& start, const std::string& path, GifFacts& facts) {
  DosFile* held = openHeldBytes(path, start.bytes.get(), start.held, start.whole, start.rest);
  start.rest = -1;  // the stream's now, closed with it
  const int result = readFacts(held, facts);
  const bool past = heldBytesRanOut(held);
  closeFile(held);
  return past ? HEADER_PAST_HELD : result;
}

std::string versionText(const GifFacts& facts) {
  const char* signature = facts.signature;
  int start = 3;  // without an 'F': the fourth to sixth bytes
  for (int i = 0; i < 6 && signature[i] != '\0'; ++i) {
    if (signature[i] == 'F') {
      start = i + 1;
      break;
    }
  }
  std::string text;
  for (int i = start; i < 6 && signature[i] != '\0'; ++i) text += printable(signature[i]);
  return text;
}
