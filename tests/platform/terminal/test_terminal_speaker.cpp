// The real speaker away from the Linux console: the terminal bell, lasting the tone's time.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "platform/system/signals.h"
#include "platform/terminal/detail/terminal_speaker.h"

namespace {

// Puts a pipe in the terminal's place and checks what the speaker writes to it and how long a tone
// holds the caller. The helper empties the pipe with a zero poll timeout, so it returns at once
// when nothing is waiting, and each check sees just the bytes written since the one before.
std::string readyBytes(int descriptor) {
  std::string bytes;
  struct pollfd ready {
    descriptor, POLLIN, 0
  };
  char buffer[64];
  while (poll(&ready, 1, 0) == 1) {
    ssize_t count = read(descriptor, buffer, sizeof buffer);
    if (count <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
  return bytes;
}

TEST(TerminalSpeaker, ToneOffTheConsoleIsOneBellLastingItsTime) {
  installSignalHandlers();
  resetSignals();
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  TerminalSpeaker speaker(ends[1], nullptr);
  auto start = std::chrono::steady_clock::now();
  speaker.tone(880, 60);
  auto lasted = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::steady_clock::now() - start)
                    .count();
  // One millisecond under the 60 asked for, which leaves room for rounding in the measured time.
  EXPECT_GE(lasted, 59);
  EXPECT_EQ(readyBytes(ends[0]), "\a");
  speaker.bell();
  EXPECT_EQ(readyBytes(ends[0]), "\a");
  close(ends[0]);
  close(ends[1]);
}

}  // namespace
