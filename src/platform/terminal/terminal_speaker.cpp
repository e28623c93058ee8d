// Tones through the console's tone ioctl where there is one, else through the terminal bell.
#include "platform/terminal/detail/terminal_speaker.h"

#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/terminal/detail/terminal_pause_clock.h"
#include "platform/terminal/terminal_display.h"

namespace {

constexpr long PIT_CLOCK_HERTZ = 1193180;  // the PC timer the console's tone divides
constexpr int LONGEST_TONE_MS = 0xFFFF;

bool isLinuxConsole(int descriptor) {
  char keyboardType = 0;
  return ioctl(descriptor, KDGKBTYPE, &keyboardType) == 0;
}

}  // namespace

TerminalSpeaker::TerminalSpeaker(int descriptor, TerminalDisplay* display)
    : descriptor_(descriptor), display_(display), linuxConsole_(isLinuxConsole(descriptor)) {}

void TerminalSpeaker::tone(int hertz, int milliseconds) {
  if (hertz <= 0 || milliseconds <= 0) return;
  if (milliseconds > LONGEST_TONE_MS) milliseconds = LONGEST_TONE_MS;
  bool sounding = false;
  if (linuxConsole_) {
    unsigned long period = static_cast<unsigned long>(PIT_CLOCK_HERTZ / hertz) & 0xFFFF;
    unsigned long argument = (static_cast<unsigned long>(milliseconds) << 16) | period;
    sounding = ioctl(descriptor_, KDMKTONE, argument) == 0;
  }
  if (!sounding) bell();
  // The console's tone runs by itself; the program waits it out either way.
  if (!waitMilliseconds(milliseconds, display_) && sounding) ioctl(descriptor_, KDMKTONE, 0UL);
}

void TerminalSpeaker::bell() {
  if (display_ != nullptr) {
    display_->ringBell();
  } else {
    ssize_t ignored = write(descriptor_, "\a", 1);
    (void)ignored;
  }
}
