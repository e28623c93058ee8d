// Standard output: the DOS console device on the screen model, or the output sink behind a seam.
#pragma once

#include <cstddef>

// Standard output with the DOS console device's rules while in full-screen
// mode and fd 1 is a terminal: on the whole screen from the cursor, in the
// attribute each cell has, a line feed as CR LF, tabs to every eighth
// column, wrapping and scrolling at the screen's edge. Otherwise the bytes
// go to the output sink unchanged.
void standardOutputWrite(const char* bytes, std::size_t count);
void standardOutputWrite(const char* text);
// Standard output of as much of the bytes as one screen row holds from its
// first column by those rules: up to the byte that fills the 80th column,
// or up to a line feed; the rest is left out, and each tab goes out as the
// blanks it stands for. A text longer than its row (a hand-edited line)
// thus never wraps onto the next row, on the screen or in a file.
void standardOutputWriteRow(const char* bytes, std::size_t count);

// Where standard output goes when it does not reach the screen model.
class OutputSink {
 public:
  virtual ~OutputSink() = default;
  virtual void write(const char* bytes, std::size_t count) = 0;
};

// Null restores the default, which writes to file descriptor 1.
void setOutputSink(OutputSink* sink);
OutputSink& outputSink();
