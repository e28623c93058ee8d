// Writing a picture's bytes with their closing held ready for the ending.
#include "platform/terminal/sequence_output.h"

#include "platform/terminal/detail/terminal_output.h"

namespace {

// ST: ends a DCS (sixel), an APC (kitty) or an OSC (iTerm2) cut short, and
// aborts a control sequence; on a terminal outside any it does nothing.
constexpr char SEQUENCE_END[] = "\x1b\\";

}  // namespace

void writeWholeSequence(int descriptor, const std::string& bytes) {
  setOpenSequenceEnd(SEQUENCE_END);
  writeToTerminal(descriptor, bytes.data(), bytes.size());
  setOpenSequenceEnd(nullptr);
}
