// Reading the terminal with poll: the 25 ms wait for ESC, signals, resizes and a lost terminal.
#include "platform/terminal_keys.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/real_pause_clock.h"
#include "platform/signals.h"
#include "platform/terminal_display.h"

bool TerminalKeys::readAvailable() {
  unsigned char bytes[256];
  ssize_t count = read(descriptor_, bytes, sizeof bytes);
  if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return true;
  if (count <= 0) return false;
  if (display_ != nullptr && display_->showingSizeNotice()) {
    decoder_ = KeyDecoder{};  // keys typed blind are dropped, begun ones too
    return true;
  }
  std::vector<int> codes;
  for (ssize_t i = 0; i < count; ++i) decoder_.feed(bytes[i], codes);
  codes_.insert(codes_.end(), codes.begin(), codes.end());
  lastByteMs_ = monotonicMilliseconds();
  return true;
}

int TerminalKeys::nextKey() {
  for (;;) {
    runPendingTermination();
    if (display_ != nullptr) display_->flush();  // draws a resize, shows the size notice
    bool waitingForSize = display_ != nullptr && display_->showingSizeNotice();
    if (!waitingForSize && !codes_.empty()) {
      int code = codes_.front();
      codes_.pop_front();
      return code;
    }
    int waitMs = -1;
    if (decoder_.waiting()) {
      long long left = lastByteMs_ + KEY_BYTE_WAIT_MS - monotonicMilliseconds();
      if (left <= 0) {
        std::vector<int> codes;
        decoder_.timeout(codes);
        codes_.insert(codes_.end(), codes.begin(), codes.end());
        continue;
      }
      waitMs = static_cast<int>(left);
    }
    struct pollfd waits[2] = {{descriptor_, POLLIN, 0}, {signalWakeDescriptor(), POLLIN, 0}};
    int ready = poll(waits, 2, waitMs);
    if (ready < 0) continue;  // a signal: the loop's top acts on it
    if (waits[1].revents != 0) drainSignalWake();
    if (waits[0].revents != 0 && !readAvailable()) {
      noteTerminalLost();
      runPendingTermination();
      return KEY_ESC;  // only while the ending itself asks for a key
    }
  }
}
