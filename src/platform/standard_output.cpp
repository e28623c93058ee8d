// Standard output: the DOS console device's rules on the screen model, or the output sink (fd 1 by default).
#include "platform/standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/console.h"
#include "platform/display.h"
#include "platform/signals.h"
#include "platform/speaker.h"

namespace {

// Sends output bytes one of two ways. With a full screen on a terminal, each byte goes through the
// console device's rules, which move the cursor and change cells in the shared console model, and
// the display gets one tick after the whole run. Otherwise the bytes go unchanged to the current
// sink, which is descriptor 1 unless another was set.
class DescriptorOne : public OutputSink {
 public:
  void write(const char* bytes, std::size_t count) override {
    while (count > 0) {
      ssize_t written = ::write(1, bytes, count);
      if (written < 0) {
        // A terminal that stopped reading holds the write: a termination ends it.
        if (errno == EINTR) {
          runPendingTermination();
          continue;
        }
        return;
      }
      bytes += written;
      count -= static_cast<std::size_t>(written);
    }
  }
};

DescriptorOne descriptorOne;
OutputSink* currentSink = &descriptorOne;

// The DOS console device: the whole screen, the cell's attribute kept.
void screenLineFeed() {
  console.cursorColumn = 1;
  if (console.cursorRow >= SCREEN_ROWS) {
    scrollRectangleUp(1, 1, SCREEN_COLUMNS, SCREEN_ROWS, 7);
    console.cursorRow = SCREEN_ROWS;
  } else {
    ++console.cursorRow;
  }
}

void screenGlyph(unsigned char byte) {
  // Cursor positions count from 1, the cell array from 0.
  console.cells[console.cursorRow - 1][console.cursorColumn - 1].glyph = byte;
  // Wraps as soon as the last column is filled, so the next glyph's index stays inside the row.
  if (++console.cursorColumn > SCREEN_COLUMNS) screenLineFeed();
}

void deviceByte(unsigned char byte) {
  switch (byte) {
    case 7:
      bell();
      return;
    case 8:
      if (console.cursorColumn > 1) --console.cursorColumn;
      return;
    case 9:
      // Writes at least one space: from column 1 the loop stops at 9, from 9 at 17, and a wrap to
      // column 1 ends it too.
      do screenGlyph(' ');
      while ((console.cursorColumn - 1) % 8 != 0);
      return;
    case 10:
      screenLineFeed();
      return;
    case 13:
      console.cursorColumn = 1;
      return;
    default:
      screenGlyph(byte);
  }
}

}  // namespace

void setOutputSink(OutputSink* sink) { currentSink = sink != nullptr ? sink : &descriptorOne; }
OutputSink& outputSink() { return *currentSink; }

void standardOutputWrite(const char* bytes, std::size_t count) {
  if (!(console.fullScreen && console.stdoutIsTerminal)) {
    outputSink().write(bytes, count);
    return;
  }
  for (std::size_t i = 0; i < count; ++i) deviceByte(static_cast<unsigned char>(bytes[i]));
  display().workTick(console);
}

void standardOutputWrite(const char* text) {
  standardOutputWrite(text, std::char_traits<char>::length(text));
}
