// Decoding a GIF frame by frame with giflib, every bound checked before the memory is taken.
//
// The file is read through giflib's read callback, record by record, so a
// file that claims a huge screen or holds endless frames is refused before
// its pixels are allocated, and a stop or the time bound is seen between
// any two reads.
#include "platform/pictures/gif_frames.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

// The processor time the calling thread has had, in milliseconds: what the
// time bound counts, since a decoding runs on one thread from start to
// end. A stop of the job (Ctrl-Z until fg) or a busy machine gives it none,
// so neither makes a picture too slow that decodes in good time.
long long decodingMilliseconds() {
  struct timespec now {};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Where the bytes come from, and why reading them stopped.
struct Source {
  std::function<int(GifByteType*, int)> read;
  const DecodeLimits* limits = nullptr;
  const std::atomic<bool>* stop = nullptr;
  long long deadline = 0;
  DecodeOutcome cut = DecodeOutcome::decoded;  // set when the source refused to go on

  bool mustStop() {
    if (stop != nullptr && stop->load(std::memory_order_relaxed)) {
      cut = DecodeOutcome::abandoned;
      return true;
    }
    if (decodingMilliseconds() > deadline) {
      cut = DecodeOutcome::tooSlow;
      return true;
    }
    return false;
  }
};

int readCallback(GifFileType* gif, GifByteType* bytes, int length) {
  Source* source = static_cast<Source*>(gif->UserData);
  if (source->mustStop()) return 0;
  int got = 0;
  while (got < length) {
    int count = source->read(bytes + got, length - got);
    if (count <= 0) break;
    got += count;
  }
  return got;
}

struct GifCloser {
  GifFileType* gif;
  ~GifCloser() {
    int error = 0;
    if (gif != nullptr) DGifCloseFile(gif, &error);
  }
};

// The graphic control of the next image.
struct Control {
  int delayMs = 0;
  int disposal = DISPOSAL_UNSPECIFIED;
  int transparent = NO_TRANSPARENT_COLOR;
};

bool readExtension(GifFileType* gif, Control& control, int& loopCount) {
  int code = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
  bool netscape = false;
  bool first = true;
  while (block != nullptr) {
    const int length = block[0];
    if (code == GRAPHICS_EXT_FUNC_CODE && first && length >= 4) {
      GraphicsControlBlock gcb{};
      if (DGifExtensionToGCB(4, block + 1, &gcb) == GIF_OK) {
        control.delayMs = gcb.DelayTime * 10;
        control.disposal = gcb.DisposalMode;
        control.transparent = gcb.TransparentColor;
      }
    } else if (code == APPLICATION_EXT_FUNC_CODE && first && length == 11) {
      netscape = std::memcmp(block + 1, "NETSCAPE2.0", 11) == 0 ||
                 std::memcmp(block + 1, "ANIMEXTS1.0", 11) == 0;
    } else if (netscape && length >= 3 && block[1] == 1) {
      // Repetitions after the first showing; 0: without end.
      const int repeats = block[2] | (block[3] << 8);
      loopCount = repeats == 0 ? 0 : std::min(repeats + 1, 65536);
    }
    first = false;
    if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
  }
  return true;
}

// A table for an image that has none of its own and no global one: grey steps.
const ColorMapObject* fallbackMap() {
  static GifColorType colours[256];
  static ColorMapObject map{256, 8, false, colours};
  for (int i = 0; i < 256; ++i)
    colours[i] = GifColorType{static_cast<GifByteType>(i), static_cast<GifByteType>(i),
                              static_cast<GifByteType>(i)};
  return &map;
}

class Decoder {
 public:
  Decoder(GifFileType* gif, Source& source, const DecodeLimits& limits)
      : gif_(gif), source_(source), limits_(limits) {}

  DecodeResult run();

 private:
  // False when the image cannot be read whole; `anyLine` tells whether it began.
  bool readImage(bool& anyLine);
  void composeRows(const std::vector<GifByteType>& indices, int rowsRead);
  bool room(uint64_t bytes) const { return used_ + bytes <= limits_.totalBytes; }

  GifFileType* gif_;
  Source& source_;
  const DecodeLimits& limits_;
  DecodedPicture picture_;
  std::vector<uint8_t> canvas_;
  Control control_;
  uint64_t used_ = 0;
  DecodeOutcome refused_ = DecodeOutcome::decoded;
};

DecodeResult Decoder::run() {
  DecodeResult result;
  const uint64_t width = static_cast<uint64_t>(std::max(gif_->SWidth, 0));
  const uint64_t height = static_cast<uint64_t>(std::max(gif_->SHeight, 0));
  if (width == 0 || height == 0) return result;
  if (width * height > limits_.framePixels || !room(width * height * 4)) {
    result.outcome = DecodeOutcome::tooLarge;
    return result;
  }
  picture_.width = static_cast<int>(width);
  picture_.height = static_cast<int>(height);
  canvas_.assign(width * height * 4, 0);
  bool brokenEnd = false;
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif_, &type) == GIF_ERROR) {
      brokenEnd = true;
      break;
    }
    if (type == TERMINATE_RECORD_TYPE) break;
    if (type == EXTENSION_RECORD_TYPE) {
      if (!readExtension(gif_, control_, picture_.loopCount)) {
        brokenEnd = true;
        break;
      }
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) {
      brokenEnd = true;
      break;
    }
    if (picture_.frames.size() >= limits_.frames) break;
    bool anyLine = false;
    const bool whole = readImage(anyLine);
    if (refused_ != DecodeOutcome::decoded) break;
    control_ = Control{};
    if (!whole) {
      brokenEnd = true;
      break;
    }
  }
  (void)brokenEnd;  // a cut or broken end shows what came before it
  if (refused_ == DecodeOutcome::decoded && source_.cut != DecodeOutcome::decoded)
    refused_ = source_.cut;
  if (refused_ != DecodeOutcome::decoded) {
    result.outcome = refused_;
    return result;
  }
  if (picture_.frames.empty()) return result;
  result.outcome = DecodeOutcome::decoded;
  result.picture = std::move(picture_);
  return result;
}

bool Decoder::readImage(bool& anyLine) {
  if (DGifGetImageDesc(gif_) == GIF_ERROR) return false;
  // giflib keeps every image's descriptor, growing its list by one each
  // time: ten thousand frames would cost it seconds. Only this one matters.
  if (gif_->ImageCount > 1) {
    SavedImage last = gif_->SavedImages[gif_->ImageCount - 1];
    gif_->SavedImages[gif_->ImageCount - 1] = SavedImage{};
    GifFreeSavedImages(gif_);
    gif_->SavedImages = static_cast<SavedImage*>(calloc(1, sizeof(SavedImage)));
    gif_->ImageCount = gif_->SavedImages != nullptr ? 1 : 0;
    if (gif_->SavedImages != nullptr)
      gif_->SavedImages[0] = last;
    else
      GifFreeMapObject(last.ImageDesc.ColorMap);
  }
  const GifImageDesc& image = gif_->Image;
  const uint64_t width = static_cast<uint64_t>(std::max(image.Width, 0));
  const uint64_t height = static_cast<uint64_t>(std::max(image.Height, 0));
  const uint64_t frameBytes = canvas_.size();
  // The image's own indices, and the frame kept; both count.
  if (width * height > limits_.framePixels || !room(frameBytes + width * height)) {
    refused_ = DecodeOutcome::tooLarge;
    return false;
  }
  std::vector<GifByteType> indices(width * height, 0);
  int rowsRead = 0;
  bool whole = true;
  if (width > 0) {
    // Interlaced rows come in four passes; they are put where they belong.
    static const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
    const int passes = image.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes && whole; ++pass) {
      const int first = image.Interlace ? start[pass] : 0;
      const int stride = image.Interlace ? step[pass] : 1;
      for (uint64_t row = first; row < height; row += stride) {
        if (DGifGetLine(gif_, indices.data() + row * width, static_cast<int>(width)) == GIF_ERROR) {
          whole = false;
          break;
        }
        ++rowsRead;
        anyLine = true;
      }
    }
  }
  if (!whole && !picture_.frames.empty()) return false;  // a cut last frame is left out
  if (!whole && !anyLine) return false;
  composeRows(indices, rowsRead);
  return whole;
}

void Decoder::composeRows(const std::vector<GifByteType>& indices, int rowsRead) {
  (void)rowsRead;
  const GifImageDesc& image = gif_->Image;
  const ColorMapObject* map = image.ColorMap != nullptr ? image.ColorMap : gif_->SColorMap;
  if (map == nullptr || map->Colors == nullptr) map = fallbackMap();
  const int screenWidth = picture_.width, screenHeight = picture_.height;
  std::vector<uint8_t> before;
  if (control_.disposal == DISPOSE_PREVIOUS) before = canvas_;
  // The part of the image on the screen; the rest of a frame outside it is cut off.
  const int left = std::max(image.Left, 0), top = std::max(image.Top, 0);
  const int right = std::min(image.Left + image.Width, screenWidth);
  const int bottom = std::min(image.Top + image.Height, screenHeight);
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      const int index = indices[static_cast<std::size_t>(y - image.Top) * image.Width +
                                static_cast<std::size_t>(x - image.Left)];
      if (index == control_.transparent) continue;
      uint8_t* pixel = &canvas_[(static_cast<std::size_t>(y) * screenWidth + x) * 4];
      if (index < map->ColorCount) {
        pixel[0] = map->Colors[index].Red;
        pixel[1] = map->Colors[index].Green;
        pixel[2] = map->Colors[index].Blue;
      } else {
        pixel[0] = pixel[1] = pixel[2] = 0;  // past a short table: black
      }
      pixel[3] = 255;
    }
  }
  picture_.frames.push_back(PictureFrame{canvas_, control_.delayMs});
  used_ += canvas_.size();
  // What the next frame starts from.
  if (control_.disposal == DISPOSE_BACKGROUND) {
    for (int y = top; y < bottom; ++y)
      std::fill_n(&canvas_[(static_cast<std::size_t>(y) * screenWidth + left) * 4],
                  static_cast<std::size_t>(std::max(right - left, 0)) * 4, 0);
  } else if (control_.disposal == DISPOSE_PREVIOUS) {
    canvas_ = std::move(before);
  }
}

DecodeResult decodeFrom(Source& source, const DecodeLimits& limits) {
  source.limits = &limits;
  source.deadline = decodingMilliseconds() + limits.timeMs;
  int error = 0;
  GifFileType* gif = DGifOpen(&source, readCallback, &error);
  GifCloser closer{gif};
  if (gif == nullptr) {
    DecodeResult result;
    if (source.cut != DecodeOutcome::decoded) result.outcome = source.cut;
    return result;
  }
  return Decoder(gif, source, limits).run();
}

}  // namespace

DecodeResult decodeGif(int descriptor, const DecodeLimits& limits, const std::atomic<bool>* stop) {
  Source source;
  source.stop = stop;
  source.read = [descriptor](GifByteType* bytes, int length) {
    for (;;) {
      ssize_t got = ::read(descriptor, bytes, static_cast<std::size_t>(length));
      if (got < 0 && errno == EINTR) continue;
      return static_cast<int>(got);
    }
  };
  return decodeFrom(source, limits);
}

DecodeResult decodeGifBytes(const void* bytes, std::size_t size, const DecodeLimits& limits,
                            const std::atomic<bool>* stop) {
  Source source;
  source.stop = stop;
  const auto* data = static_cast<const GifByteType*>(bytes);
  std::size_t at = 0;
  source.read = [data, size, &at](GifByteType* into, int length) {
    const std::size_t count = std::min(size - at, static_cast<std::size_t>(length));
    if (count > 0) std::memcpy(into, data + at, count);
    at += count;
    return static_cast<int>(count);
  };
  return decodeFrom(source, limits);
}

DecodeResult decodeGifFile(const std::string& path, const DecodeLimits& limits,
                           const std::atomic<bool>* stop) {
  // Not blocking: a FIFO planted under a picture's name must not hold the
  // decoding; anything but a regular file is no picture.
  const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (descriptor < 0) return {};
  struct stat status {};
  DecodeResult result;
  if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
    result = decodeGif(descriptor, limits, stop);
  }
  close(descriptor);
  return result;
}
