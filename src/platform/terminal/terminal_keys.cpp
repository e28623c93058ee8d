// Reading the terminal with poll: the 25 ms wait for ESC, signals, resizes, Ctrl-Z and a lost terminal.
#include "platform/terminal/detail/terminal_keys.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/console/console_state.h"
#include "platform/system/monotonic_clock.h"
#include "platform/system/signals.h"
#include "platform/terminal/cell_size_query.h"
#include "platform/terminal/terminal_display.h"

bool TerminalKeys::readAvailable() {
  unsigned char bytes[256];
  ssize_t count = read(descriptor_, bytes, sizeof bytes);
  if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return true;
  if (count <= 0) return false;
  std::vector<int> codes;
  const bool pastingBefore = decoder_.pasting();
  for (ssize_t i = 0; i < count; ++i) decoder_.feed(bytes[i], codes);
  CellSizeAnswer cellSize;
  if (decoder_.takeCellSizeAnswer(cellSize)) noteCellSizeAnswer(cellSize);
  if (display_ != nullptr && display_->showingSizeNotice()) {
    // Keys typed blind are dropped, begun ones too, with one beep for what
    // one read brought, so that nothing typed vanishes unheard. A paste's
    // markers are kept (its text is not), so the rest of a paste begun is
    // never keys; it beeps once, where it begins. A Ctrl-Z still stops the
    // program.
    if (std::find(codes.begin(), codes.end(), SUSPEND_REQUEST) != codes.end()) requestSuspend();
    const bool typed = std::any_of(codes.begin(), codes.end(), [&](int code) {
      return code == PASTE_BEGIN ||
             (!pastingBefore && code != PASTE_END && code != SUSPEND_REQUEST);
    });
    std::erase_if(codes, [](int code) { return code != PASTE_BEGIN && code != PASTE_END; });
    if (!decoder_.pasting()) decoder_ = KeyDecoder{};
    if (typed) display_->ringBell();
  }
  std::erase_if(codes, [&](int& code) { return isMouseCode(code) && !placeMouse(code); });
  codes_.insert(codes_.end(), codes.begin(), codes.end());
  lastByteMs_ = monotonicMilliseconds();
  return true;
}

bool TerminalKeys::keyWithin(int waitMs) {
  const long long until = monotonicMilliseconds() + waitMs;
  for (;;) {
    runPendingTermination();
    if (!decoder_.waiting()) runPendingSuspend();
    // A Ctrl-Z typed is no key to be read: it stops the job here, as in
    // nextKey, and the wait goes on once continued. Reported as a key, the
    // read that follows would stop and then hold the caller (a picture's
    // wait, which redraws after a stop) until a real key came.
    if (!codes_.empty() && codes_.front() == SUSPEND_REQUEST) {
      codes_.pop_front();
      requestSuspend();
      continue;
    }
    if (!codes_.empty() || decoder_.waiting()) return true;
    const long long left = until - monotonicMilliseconds();
    if (left <= 0) return false;
    if (waitOnDescriptorOrSignal(descriptor_, POLLIN, static_cast<int>(left)) != 0 &&
        !readAvailable())
      return true;  // the key read finds the terminal gone
  }
}

bool TerminalKeys::placeMouse(int& code) {
  MouseEvent event = mouseEventOf(code);
  if (display_ != nullptr) {
    // The terminal's rows are 1-based here, the geometry's 0-based.
    event.row = display_->geometry().modelRowAt(event.row - 1);
    if (event.row == 0 || event.column > SCREEN_COLUMNS) return false;
  }
  if (event.action == MouseAction::click) {
    const long long now = monotonicMilliseconds();
    const int click = mouseCode(event);
    if (click == lastClick_ && now - lastClickMs_ <= DOUBLE_CLICK_MS) {
      event.action = MouseAction::doubleClick;
      lastClick_ = 0;
    } else {
      lastClick_ = click;
      lastClickMs_ = now;
    }
  }
  code = mouseCode(event);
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
