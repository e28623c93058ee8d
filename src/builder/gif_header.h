// Reading what an entry line shows of a picture from its GIF header.
#pragma once

#include <cstdint>
#include <string>

struct DosFile;
struct PictureStart;

struct GifFacts {
  char signature[7] = {};
  uint16_t width = 0;
  uint16_t height = 0;
  int16_t colours = 0;
  char tableLetter = 'L';
  char interlaceLetter = 'S';
};

// 0 when the facts were read, -1 when they were not. Shows nothing.
int readGifFacts(const std::string& path, GifFacts& facts);
// The same for the picture `name` that the find in progress has just listed
// at `path`: read in the directory the find lists (openFoundFile).
int readFoundGifFacts(const std::string& name, const std::string& path, GifFacts& facts);
// The same for the picture `name` in the open `directory`.
int readGifFactsAt(int directory, const std::string& name, const std::string& path,
                   GifFacts& facts);
// The same over the first bytes of the picture `path` as a reader held
// them (its error 0), read on from the file the reader kept open, if it
// did (taken over and closed); HEADER_PAST_HELD when the header runs on
// past them and only a read of the file itself can tell.
constexpr int HEADER_PAST_HELD = 1;
int readHeldGifFacts(PictureStart& start, const std::string& path, GifFacts& facts);
uint16_t readWordLE(DosFile* file);
// The signature's characters after its first 'F'; printable only.
std::string versionText(const GifFacts& facts);
