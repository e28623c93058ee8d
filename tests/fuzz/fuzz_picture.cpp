// Fuzz target: decoding a picture and drawing its frames for each protocol, checked for bounds and well-formed terminal bytes.
//
// The first byte picks the protocol and the cells drawn into; the rest is
// the file.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "platform/pictures/gif_frames.h"
#include "platform/pictures/picture_drawing.h"

namespace {

// Small bounds, so that each input runs in milliseconds; the same checks
// hold at any bounds.
DecodeLimits fuzzLimits() {
  DecodeLimits limits;
  limits.framePixels = 1u << 20;
  limits.totalBytes = 16u << 20;
  limits.timeMs = 2000;
  limits.frames = 32;
  return limits;
}

// Every escape begins a control sequence that ends in one of `finals`; no
// other control byte but ESC is written.
void checkControlSequences(const std::string& bytes, const std::string& finals) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(bytes[i]);
    if (byte != 0x1B) {
      if (byte < 0x20 || byte == 0x7F) fuzzFailure("control byte 0x%02x at %zu", byte, i);
      continue;
    }
    if (i + 1 >= bytes.size() || bytes[i + 1] != '[') fuzzFailure("escape without '[' at %zu", i);
    std::size_t end = i + 2;
    while (end < bytes.size() &&
           (std::isdigit(static_cast<unsigned char>(bytes[end])) || bytes[end] == ';'))
      ++end;
    if (end >= bytes.size() || finals.find(bytes[end]) == std::string::npos)
      fuzzFailure("control sequence at %zu ends badly", i);
    i = end;
  }
}

// The bytes between the leading cursor move and the closing reset.
std::string body(const std::string& bytes) {
  const std::size_t start = bytes.find('H');
  if (!bytes.starts_with("\x1b[") || start == std::string::npos || !bytes.ends_with("\x1b[0m"))
    fuzzFailure("no cursor move before or reset after the image");
  return bytes.substr(start + 1, bytes.size() - start - 1 - 4);
}

void checkDrawing(GraphicsProtocol protocol, const std::string& bytes, const CellArea& cells) {
  if (protocol == GraphicsProtocol::symbols) {
    checkControlSequences(bytes, "mH");
    std::size_t moves = 0;
    for (std::size_t at = bytes.find('H'); at != std::string::npos; at = bytes.find('H', at + 1))
      ++moves;  // 'H' is never a symbol: the drawing uses blocks and blanks
    if (moves > static_cast<std::size_t>(cells.rows)) fuzzFailure("%zu rows drawn", moves);
    return;
  }
  const std::string image = body(bytes);
  if (protocol == GraphicsProtocol::kitty) {
    // Nothing but APC G commands, each ended by ST, with base64 payloads.
    std::size_t at = 0;
    while (at < image.size()) {
      if (image.compare(at, 3, "\x1b_G") != 0) fuzzFailure("kitty: no command at %zu", at);
      const std::size_t end = image.find("\x1b\\", at);
      if (end == std::string::npos) fuzzFailure("kitty: command not ended");
      for (std::size_t i = at + 3; i < end; ++i)
        if (static_cast<unsigned char>(image[i]) < 0x20) fuzzFailure("kitty: control in command");
      at = end + 2;
    }
    return;
  }
  const std::string open = protocol == GraphicsProtocol::sixel ? "\x1bP" : "\x1b]1337;File=";
  if (!image.starts_with(open)) fuzzFailure("image does not begin its sequence");
  const bool endsWithSt = image.ends_with("\x1b\\");
  const bool endsWithBel = protocol == GraphicsProtocol::iterm && image.ends_with("\a");
  if (!endsWithSt && !endsWithBel) fuzzFailure("image sequence not ended");
  // Exactly one sequence: no escape inside it before its end.
  const std::size_t closing = endsWithSt ? image.size() - 2 : image.size() - 1;
  if (image.find('\x1b', 1) < closing) fuzzFailure("escape inside the image");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const unsigned pick = data[0];
  const DecodeLimits limits = fuzzLimits();
  const DecodeResult result = decodeGifBytes(data + 1, size - 1, limits);
  if (result.outcome != DecodeOutcome::decoded) {
    if (!result.picture.frames.empty()) fuzzFailure("frames kept of a picture not decoded");
    return 0;
  }
  const DecodedPicture& picture = result.picture;
  if (picture.width <= 0 || picture.height <= 0 || picture.frames.empty())
    fuzzFailure("decoded without a screen or a frame");
  const uint64_t frameBytes = static_cast<uint64_t>(picture.width) * picture.height * 4;
  if (frameBytes > limits.framePixels * 4) fuzzFailure("screen past the bound");
  if (picture.frames.size() > limits.frames) fuzzFailure("%zu frames", picture.frames.size());
  if (frameBytes * picture.frames.size() > limits.totalBytes) fuzzFailure("frames past the bound");
  for (const PictureFrame& frame : picture.frames)
    if (frame.rgba.size() != frameBytes) fuzzFailure("a frame of %zu bytes", frame.rgba.size());

  static const GraphicsProtocol protocols[] = {GraphicsProtocol::symbols, GraphicsProtocol::kitty,
                                               GraphicsProtocol::sixel, GraphicsProtocol::iterm};
  DrawRequest request;
  request.width = picture.width;
  request.height = picture.height;
  request.graphics.protocol = protocols[pick & 3];
  request.graphics.colours = static_cast<SymbolColours>((pick >> 2) % 3);
  request.cellPixels = CellPixels{static_cast<int>(pick >> 4) % 3 * 4, 16};
  const CellArea area{1 + static_cast<int>(pick >> 5), 1 + static_cast<int>(pick % 7)};
  request.cells = fitPicture(picture.width, picture.height, area, request.cellPixels);
  if (request.cells.columns < 1 || request.cells.columns > area.columns || request.cells.rows < 1 ||
      request.cells.rows > area.rows)
    fuzzFailure("fit %dx%d in %dx%d", request.cells.columns, request.cells.rows, area.columns,
                area.rows);
  request.column = 2;
  request.row = 3;
  for (std::size_t frame : {std::size_t{0}, picture.frames.size() - 1}) {
    request.rgba = picture.frames[frame].rgba.data();
    checkDrawing(request.graphics.protocol, drawPicture(request), request.cells);
  }
  return 0;
}
