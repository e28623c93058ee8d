// The own viewer: decoding off the key path, frames with their delays, the name row, the keys.
#include "browser/picture_viewer.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "platform/console/console.h"
#include "platform/console/display.h"
#include "platform/console/keyboard.h"
#include "platform/pictures/picture_job.h"
#include "platform/pictures/picture_terminal.h"
#include "platform/system/monotonic_clock.h"
#include "platform/system/signals.h"
#include "platform/text/cp437.h"
#include "platform/text/unicode_text.h"

namespace {

// A frame delay under this is shown as the slowest usual one, as browsers do.
constexpr int SHORTEST_DELAY_MS = 20, SHORT_DELAY_SHOWN_MS = 100;
// How often a wait looks whether the terminal was resized or the program stopped.
constexpr int LOOK_MS = 100;
constexpr char KEYS_HINT[] = "any key: next   Esc: back";

enum class After { next, back };

// CP437 text as the terminal's own characters: UTF-8, or ASCII stand-ins.
std::string terminalText(const std::string& cp437, bool unicode) {
  std::string out;
  for (unsigned char byte : cp437) {
    if (!unicode) {
      out += cp437ToAscii(byte);
      continue;
    }
    appendUtf8(out, cp437ToUnicode(byte));
  }
  return out;
}

class Viewer {
 public:
  Viewer(PictureTerminal& terminal, int count) : terminal_(terminal), count_(count) {}
  After show(const ViewedPicture& picture, int place);

 private:
  // The terminal blank (through the screen model), no image left on it.
  void blank();
  void drawFrame(const DecodedPicture& picture, std::size_t frame);
  void nameRow(const ViewedPicture& picture, int place, const std::string& facts);
  // A key read: Esc ends the run, any other key goes on.
  After keyAfter();
  // Waits for a key for good, drawing anew after a resize or a stop.
  After waitForKey(const std::function<void()>& draw);
  // True when the terminal changed under the picture since it was drawn.
  bool drawnAway();
  void takeState();

  PictureTerminal& terminal_;
  int count_;
  TerminalGeometry geometry_;
  unsigned long suspends_ = 0;
};

void Viewer::takeState() {
  geometry_ = terminal_.geometry();
  suspends_ = suspendCount();
}

bool Viewer::drawnAway() {
  const TerminalGeometry now = terminal_.geometry();
  return suspendCount() != suspends_ || now.cells.columns != geometry_.cells.columns ||
         now.cells.rows != geometry_.cells.rows ||
         now.cellPixels.width != geometry_.cellPixels.width ||
         now.cellPixels.height != geometry_.cellPixels.height;
}

void Viewer::blank() {
  if (terminal_.graphics().protocol == GraphicsProtocol::kitty)
    terminal_.write(kittyDeleteImages());
  display().drawAnew();
  display().flush(console);
  takeState();
}

void Viewer::drawFrame(const DecodedPicture& picture, std::size_t frame) {
  const CellArea area{geometry_.cells.columns, geometry_.cells.rows - 1};
  DrawRequest request;
  request.rgba = picture.frames[frame].rgba.data();
  request.width = picture.width;
  request.height = picture.height;
  request.cellPixels = geometry_.cellPixels;
  request.cells = fitPicture(picture.width, picture.height, area, geometry_.cellPixels);
  request.column = 1 + (area.columns - request.cells.columns) / 2;
  request.row = 1 + (area.rows - request.cells.rows) / 2;
  request.graphics = terminal_.graphics();
  std::string bytes;
  // One image at a time: the frame before goes.
  if (request.graphics.protocol == GraphicsProtocol::kitty) bytes = kittyDeleteImages();
  terminal_.write(bytes + drawPicture(request));
}

void Viewer::nameRow(const ViewedPicture& picture, int place, const std::string& facts) {
  const std::string text = picture.name + "  " + std::to_string(place) + "/" +
                           std::to_string(count_) + "  " + facts + "   " + KEYS_HINT;
  // Short of the last column, so that the row never wraps or scrolls.
  const std::size_t room = static_cast<std::size_t>(std::max(geometry_.cells.columns - 1, 0));
  const std::string shown = text.substr(0, std::min(text.size(), room));
  terminal_.write("\x1b[" + std::to_string(std::max(geometry_.cells.rows, 1)) + ";1H\x1b[0m" +
                  terminalText(shown, terminal_.graphics().unicode) + "\x1b[K");
}

After Viewer::keyAfter() {
  const int code = readKey();
  if (code == 0) {
    readKey();  // an extended key's scan code
    return After::next;
  }
  return code == KEY_ESC ? After::back : After::next;
}

After Viewer::waitForKey(const std::function<void()>& draw) {
  for (;;) {
    if (keyWithin(LOOK_MS)) return keyAfter();
    if (drawnAway()) {
      blank();
      draw();
    }
  }
}

After Viewer::show(const ViewedPicture& picture, int place) {
  blank();
  if (picture.path.empty()) {
    const auto draw = [&] { nameRow(picture, place, "is gone"); };
    draw();
    return waitForKey(draw);
  }
  DecodeResult result;
  {
    // Decoded on its own thread; a key meanwhile goes on (or back) at once.
    PictureJob job(picture.path);
    while (!job.done())
      if (keyWithin(LOOK_MS / 5)) return keyAfter();
    result = job.take();
  }
  if (result.outcome != DecodeOutcome::decoded) {
    const char* why =
        result.outcome == DecodeOutcome::unreadable ? "cannot be decoded" : "cannot be shown";
    const auto draw = [&] { nameRow(picture, place, why); };
    draw();
    return waitForKey(draw);
  }
  const DecodedPicture& decoded = result.picture;
  const std::string size = std::to_string(decoded.width) + "x" + std::to_string(decoded.height);
  std::size_t frame = 0;
  const auto draw = [&] {
    drawFrame(decoded, frame);
    nameRow(picture, place, size);
  };
  draw();
  const std::size_t frames = decoded.frames.size();
  int shown = 1;  // showings of the whole animation begun
  for (;;) {
    const bool last = frame + 1 == frames && decoded.loopCount != 0 && shown >= decoded.loopCount;
    if (frames == 1 || last) return waitForKey(draw);
    int delay = decoded.frames[frame].delayMs;
    if (delay < SHORTEST_DELAY_MS) delay = SHORT_DELAY_SHOWN_MS;
    const long long until = monotonicMilliseconds() + delay;
    for (long long left = delay; left > 0; left = until - monotonicMilliseconds()) {
      if (keyWithin(static_cast<int>(std::min<long long>(left, LOOK_MS)))) return keyAfter();
      if (drawnAway()) {
        blank();
        draw();
      }
    }
    if (++frame == frames) {
      frame = 0;
      ++shown;
    }
    drawFrame(decoded, frame);
  }
}

}  // namespace

bool canShowPictures() {
  PictureTerminal* terminal = pictureTerminal();
  return terminal != nullptr && terminal->graphics().protocol != GraphicsProtocol::none;
}

void showPictures(const std::vector<ViewedPicture>& pictures) {
  PictureTerminal* terminal = pictureTerminal();
  if (terminal == nullptr) return;
  // The model blank under the pictures: whatever redraws it (a resize, a
  // stop and fg) shows a blank terminal, and the picture is drawn again.
  setTextMode3();
  setAttribute(7);
  clearWindow();
  setCursorShape(CURSOR_HIDDEN);
  Viewer viewer(*terminal, static_cast<int>(pictures.size()));
  for (std::size_t i = 0; i < pictures.size(); ++i)
    if (viewer.show(pictures[i], static_cast<int>(i) + 1) == After::back) break;
  if (terminal->graphics().protocol == GraphicsProtocol::kitty)
    terminal->write(kittyDeleteImages());
  // The terminal shows what the model does not know of.
  display().drawAnew();
}
