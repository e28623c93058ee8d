// Standard output: the DOS console device's rules on the screen model, or the output sink (fd 1 by default).
#include "platform/console/standard_output.h"

#include <string>

#include "platform/console/console.h"
#include "platform/console/display.h"
#include "platform/console/speaker.h"
#include "platform/system/descriptor_write.h"

namespace {

class DescriptorOne : public OutputSink {
 public:
  void write(const char* bytes, std::size_t count) override { writeAllBytes(1, bytes, count); }
};

DescriptorOne descriptorOne;
OutputSink* currentSink = &descriptorOne;

constexpr int TAB_WIDTH = 8;

// The column the console device's cursor goes to for `byte` at `column`,
// the row's edge aside: a tab's to the next tab stop, a backspace's one
// back (never before the first), a carriage return's to the first; the
// bell's stays; any other byte is a glyph and moves one on.
int deviceColumnAfter(int column, unsigned char byte) {
  switch (byte) {
    case '\a':
      return column;
    case '\b':
      return column > 1 ? column - 1 : 1;
    case '\t':
      return column + TAB_WIDTH - (column - 1) % TAB_WIDTH;
    case '\r':
      return 1;
    default:
      return column + 1;
  }
}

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
  console.cells[console.cursorRow - 1][console.cursorColumn - 1].glyph = byte;
  if (++console.cursorColumn > SCREEN_COLUMNS) screenLineFeed();
}

// A tab is blanks up to its stop; the last of them may wrap the row.
void deviceByte(unsigned char byte) {
  const int column = console.cursorColumn;
  switch (byte) {
    case '\a':
      bell();
      return;
    case '\n':
      screenLineFeed();
      return;
    case '\t':
      for (int blanks = deviceColumnAfter(column, byte) - column; blanks > 0; --blanks)
        screenGlyph(' ');
      return;
    case '\b':
    case '\r':
      console.cursorColumn = deviceColumnAfter(column, byte);
      return;
    default:
      screenGlyph(byte);
  }
}

// What one screen row holds of the bytes from its first column, by the
// device's rules: up to the byte that fills the 80th column, or a line
// feed. Each tab is given as the blanks it stands for.
std::string rowPart(const char* bytes, std::size_t count) {
  std::string part;
  int column = 1;
  for (std::size_t i = 0; i < count && column <= SCREEN_COLUMNS; ++i) {
    const unsigned char byte = static_cast<unsigned char>(bytes[i]);
    const int next = deviceColumnAfter(column, byte);
    if (byte == '\t') {
      part.append(static_cast<std::size_t>(next - column), ' ');
    } else {
      part += static_cast<char>(byte);
    }
    if (byte == '\n') break;
    column = next;
  }
  return part;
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

void standardOutputWriteRow(const char* bytes, std::size_t count) {
  const std::string part = rowPart(bytes, count);
  standardOutputWrite(part.data(), part.size());
}
