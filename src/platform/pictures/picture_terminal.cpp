// The picture terminal seam, and the real one on /dev/tty.
#include "platform/pictures/picture_terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <memory>

#include "platform/terminal/cell_size_query.h"
#include "platform/terminal/sequence_output.h"

namespace {

class TtyPictureTerminal : public PictureTerminal {
 public:
  explicit TtyPictureTerminal(int descriptor)
      : descriptor_(descriptor), graphics_(chooseGraphics()) {}
  ~TtyPictureTerminal() override {
    // Kitty keeps an image until it is deleted, also once the screen is cleared.
    if (kittyUsed_) write(kittyDeleteImages());
    close(descriptor_);
  }

  GraphicsChoice graphics() override { return graphics_; }

  TerminalGeometry geometry() override {
    TerminalGeometry geometry;
    struct winsize size {};
    if (ioctl(descriptor_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
      geometry.cells = CellArea{size.ws_col, size.ws_row};
      if (size.ws_xpixel > 0 && size.ws_ypixel > 0) {
        geometry.cellPixels =
            CellPixels{size.ws_xpixel / size.ws_col, size.ws_ypixel / size.ws_row};
      } else {
        const CellSizeAnswer answered = answeredCellSize();
        geometry.cellPixels = CellPixels{answered.width, answered.height};
      }
    }
    return geometry;
  }

  // A terminal that does not tell its pixels with its size is asked for
  // its cell's, where a picture is drawn in pixels: a wrong guess would
  // draw it past its cells, or out of proportion.
  void askCellSizeWhereUnknown() {
    const GraphicsProtocol protocol = graphics_.protocol;
    if (protocol != GraphicsProtocol::kitty && protocol != GraphicsProtocol::sixel &&
        protocol != GraphicsProtocol::iterm)
      return;
    struct winsize size {};
    if (ioctl(descriptor_, TIOCGWINSZ, &size) == 0 && size.ws_xpixel > 0 && size.ws_ypixel > 0)
      return;
    askCellSize(descriptor_);
  }

  void write(const std::string& bytes) override {
    if (graphics_.protocol == GraphicsProtocol::kitty) kittyUsed_ = true;
    writeWholeSequence(descriptor_, bytes);
  }

 private:
  int descriptor_;
  GraphicsChoice graphics_;
  bool kittyUsed_ = false;
};

PictureTerminal* current = nullptr;
std::unique_ptr<TtyPictureTerminal> real;

}  // namespace

void setPictureTerminal(PictureTerminal* terminal) { current = terminal; }

PictureTerminal* pictureTerminal() { return current; }

void openPictureTerminal() {
  if (real != nullptr) return;
  // A descriptor of its own on the same terminal, not blocking, as the
  // screen's: a terminal that stops reading never holds the program.
  const int descriptor = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (descriptor < 0) return;
  real = std::make_unique<TtyPictureTerminal>(descriptor);
  real->askCellSizeWhereUnknown();
  current = real.get();
}

void closePictureTerminal() {
  if (current == real.get()) current = nullptr;
  real.reset();
}
