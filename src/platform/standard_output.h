// Where standard output goes when it does not reach the screen model.
#pragma once

#include <cstddef>

class OutputSink {
 public:
  virtual ~OutputSink() = default;
  virtual void write(const char* bytes, std::size_t count) = 0;
};

// Null restores the default, which writes to file descriptor 1.
void setOutputSink(OutputSink* sink);
OutputSink& outputSink();
