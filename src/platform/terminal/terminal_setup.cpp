// The terminal's modes for full-screen mode, its size for ncurses's start, and terminfo strings without padding.
#include "platform/terminal/detail/terminal_setup.h"

#include <sys/ioctl.h>

#include <cstdlib>
#include <cstring>

namespace {

// Copies the value, since the setenv that follows may invalidate getenv's pointer; `had` tells an
// unset variable from an empty one.
void keep(const char* name, std::string& value, bool& had) {
  const char* old = std::getenv(name);
  had = old != nullptr;
  if (had) value = old;
}

void giveBack(const char* name, const std::string& value, bool had) {
  if (had)
    setenv(name, value.c_str(), 1);
  else
    unsetenv(name);
}

}  // namespace

struct termios programModes(const struct termios& found) {
  struct termios modes = found;
  // With ISIG off, Ctrl-C and Ctrl-Z arrive as bytes to decode instead of raising signals.
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ISIG | IEXTEN | ECHO | ECHONL);
  modes.c_lflag |= NOFLSH;
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | BRKINT | PARMRK | ICRNL | INLCR | IGNCR | ISTRIP);
  modes.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
  modes.c_cflag = (modes.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | CS8;
  // A blocking read returns as soon as one byte is there, with no timer.
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

std::string withoutPadding(const char* capability) {
  std::string text;
  for (const char* p = capability; *p != '\0'; ++p) {
    // A delay such as $<5> is dropped whole, so "a$<5>b" gives "ab"; a "$<" with no closing ">"
    // stays as text.
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end != nullptr) {
        p = end;
        continue;
      }
    }
    text += *p;
  }
  return text;
}

SizeForNcurses::SizeForNcurses(int descriptor) {
  struct winsize size {};
  // Without a usable size the environment stays untouched, and `set_` stays false so the
  // destructor restores nothing.
  if (ioctl(descriptor, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return;
  set_ = true;
  keep("LINES", lines_, hadLines_);
  keep("COLUMNS", columns_, hadColumns_);
  setenv("LINES", std::to_string(size.ws_row).c_str(), 1);
  setenv("COLUMNS", std::to_string(size.ws_col).c_str(), 1);
}

SizeForNcurses::~SizeForNcurses() {
  if (!set_) return;
  giveBack("LINES", lines_, hadLines_);
  giveBack("COLUMNS", columns_, hadColumns_);
}
