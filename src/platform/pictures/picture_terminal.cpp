// The picture terminal seam, and the real one on /dev/tty.
#include "platform/pictures/picture_terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <memory>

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
      if (size.ws_xpixel > 0 && size.ws_ypixel > 0)
        geometry.cellPixels =
            CellPixels{size.ws_xpixel / size.ws_col, size.ws_ypixel / size.ws_row};
    }
    return geometry;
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
  current = real.get();
}

void closePictureTerminal() {
  if (current == real.get()) current = nullptr;
  real.reset();
}
