// The output sink seam: where standard output goes when it does not reach the screen, fd 1 by default.
#include "platform/standard_output.h"

#include <unistd.h>

#include <cerrno>

#include "platform/signals.h"

namespace {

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

}  // namespace

void setOutputSink(OutputSink* sink) { currentSink = sink != nullptr ? sink : &descriptorOne; }
OutputSink& outputSink() { return *currentSink; }
