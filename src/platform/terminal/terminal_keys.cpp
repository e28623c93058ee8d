// Reading the terminal with poll: the 25 ms wait for ESC, signals, resizes, Ctrl-Z and a lost terminal.
#include "platform/terminal/detail/terminal_keys.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/console/console_state.h"
#include "platform/system/monotonic_clock.h"
#include "platform/system/signals.h"
#include "platform/terminal/terminal_display.h"

bool TerminalKeys::readAvailable() {
  unsigned char bytes[256];
  ssize_t count = read(descriptor_, bytes, sizeof bytes);
  if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return true;
  if (count <= 0) return false;
  std::vector<int> codes;
  for (ssize_t i = 0; i < count; ++i) decoder_.feed(bytes[i], codes);
  if (display_ != nullptr && display_->showingSizeNotice()) {
    // Keys typed blind are dropped, begun ones too. A paste's markers are
    // kept (its text is not), so the rest of a paste begun is never keys.
    // A Ctrl-Z still stops the program.
    if (std::find(codes.begin(), codes.end(), SUSPEND_REQUEST) != codes.end()) requestSuspend();
    std::erase_if(codes, [](int code) { return code != PASTE_BEGIN && code != PASTE_END; });
    if (!decoder_.pasting()) decoder_ = KeyDecoder{};
  }
  codes_.insert(codes_.end(), codes.begin(), codes.end());
  lastByteMs_ = monotonicMilliseconds();
  return true;
}

int TerminalKeys::nextKey() {
  for (;;) {
    runPendingTermination();
    // Not while a key or a paste has begun: the wait for its rest would run
    // out while the program is stopped.
    if (!decoder_.waiting()) runPendingSuspend();
    // Codes decoded already go out without a flush each (a paste brings
    // thousands at once); before a wait the screen is brought up to date.
    bool waitingForSize = display_ != nullptr && display_->showingSizeNotice();
    if (!waitingForSize && !codes_.empty()) {
      int code = codes_.front();
      codes_.pop_front();
      if (code != SUSPEND_REQUEST) return code;
      requestSuspend();  // the keys typed after it stay queued
      continue;
    }
    if (display_ != nullptr) display_->flush(console);  // draws a resize, shows the size notice
    waitingForSize = display_ != nullptr && display_->showingSizeNotice();
    if (!waitingForSize && !codes_.empty()) continue;
    int waitMs = -1;
    if (decoder_.waiting()) {
      long long left = lastByteMs_ + decoder_.byteWaitMs() - monotonicMilliseconds();
      if (left <= 0) {
        std::vector<int> codes;
        decoder_.timeout(codes);
        codes_.insert(codes_.end(), codes.begin(), codes.end());
        continue;
      }
      waitMs = static_cast<int>(left);
    }
    // A signal wakes the wait: the loop's top acts on it.
    if (waitOnDescriptorOrSignal(descriptor_, POLLIN, waitMs) != 0 && !readAvailable()) {
      noteTerminalLost();
      runPendingTermination();
      return KEY_ESC;  // only while the ending itself asks for a key
    }
  }
}
