// Generating directories of GIF pictures of every kind the header reader meets.
#include "support/picture_set.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

#include "support/gif_fixture.h"

namespace {

constexpr std::uint64_t MEGABYTE = 1024 * 1024;

// The header (and, for icons, the whole picture) of kind `index % 5`, and
// the size the file is stretched to (0: as it stands).
GifLayout layoutFor(int index, std::uint64_t& size) {
  GifLayout layout;
  size = 0;
  switch (index % 5) {
    case 0:  // a GIF87a icon with 16 colours
      layout.signature = "GIF87a";
      layout.width = layout.height = 16;
      layout.packed = 0x83;
      break;
    case 1:  // a GIF89a icon, interlaced, with a graphic control extension
      layout.width = layout.height = 16;
      layout.packed = 0x81;
      layout.blocks = {gif_fixture::graphicControlExtension(10)};
      layout.interlaced = true;
      break;
    case 2:  // a large GIF89a picture with a comment
      layout.width = 1024;
      layout.height = 768;
      layout.packed = 0x87;
      layout.blocks = {gif_fixture::commentExtension("Scanned, retouched, and catalogued.")};
      layout.withImageData = false;
      size = (2 + static_cast<std::uint64_t>(index % 8)) * MEGABYTE;
      break;
    case 3:  // the first image descriptor past the first 4096 bytes
      layout.width = 640;
      layout.height = 480;
      layout.packed = 0x87;
      layout.blocks = {gif_fixture::xmpExtension(5000), gif_fixture::graphicControlExtension(0)};
      layout.withImageData = false;
      size = 3 * MEGABYTE;
      break;
    default:  // a 50 MB GIF87a picture without a global table
      layout.signature = "GIF87a";
      layout.width = 4000;
      layout.height = 3000;
      layout.packed = 0x07;
      layout.withImageData = false;
      size = 50 * MEGABYTE;
      break;
  }
  return layout;
}

void writePicture(const std::string& path, const std::string& bytes, std::uint64_t size) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot create " + path);
  bool written = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  if (written && size > bytes.size()) written = ftruncate(fd, static_cast<off_t>(size)) == 0;
  if (close(fd) != 0 || !written) throw std::runtime_error("cannot write " + path);
}

}  // namespace

std::string pictureSetName(int index, SetNames names) {
  char name[32];
  std::snprintf(name, sizeof name, names == SetNames::dos ? "P%07d.GIF" : "holiday photo %05d.gif",
                index);
  return name;
}

PictureSetCounts writePictureSet(const std::string& directory, int count, SetNames names) {
  PictureSetCounts counts;
  for (int index = 0; index < count; ++index) {
    std::uint64_t size = 0;
    const GifLayout layout = layoutFor(index, size);
    const std::string bytes = makeGif(layout);
    const std::string path = directory + pictureSetName(index, names);
    writePicture(path, bytes, size);
    setFileTime(path, 2001, 2, 3 + index / 1440 % 25, index / 60 % 24, index % 60, 0);
    if (size == 0)
      ++counts.icons;
    else
      ++counts.large;
    if (gifHeaderLength(layout) > 4096) ++counts.lateImage;
    counts.bytes += size > bytes.size() ? size : bytes.size();
  }
  return counts;
}
