// Draws the screen model through ncursesw: only changed cells, CP437 glyphs, PC colours.
//
// ncurses composes its output into a file in memory, and the program hands
// those bytes to the terminal itself: ncurses would wait for good on a
// terminal that stopped reading, deaf to every signal. So the terminal's
// modes are the program's to set too.
#define NCURSES_WIDECHAR 1
#include "platform/terminal_display.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "platform/cp437.h"
#include "platform/real_pause_clock.h"
#include "platform/signals.h"

namespace {

constexpr char SIZE_NOTICE[] = "ZANTOR needs a terminal of 80 columns and 25 rows.";
constexpr long long WORK_FLUSH_INTERVAL_MS = 20;
// The terminal's bracketed paste mode: a paste comes between ESC [ 200 ~ and
// ESC [ 201 ~, so the key decoder can tell it from typing. On in full-screen
// mode only: a viewer, and the shell afterwards, get pastes as they expect.
constexpr char BRACKETED_PASTE_ON[] = "\x1b[?2004h";
constexpr char BRACKETED_PASTE_OFF[] = "\x1b[?2004l";
// How long the ending waits, in all, for a terminal that takes nothing.
constexpr long long ENDING_WRITE_MS = 500;

// PC colour numbers (blue first) as curses numbers (red first).
constexpr short cursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                   COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

long long endingWriteDeadline = 0;

// While the terminal takes nothing: sleeps until it does or a signal comes.
// A pending termination is acted on; within the ending itself, false once
// the terminal has had ENDING_WRITE_MS.
bool waitForTerminal(int descriptor) {
  runPendingTermination();
  int waitMs = -1;
  if (terminationEnding()) {
    const long long now = monotonicMilliseconds();
    if (endingWriteDeadline == 0) endingWriteDeadline = now + ENDING_WRITE_MS;
    if (now >= endingWriteDeadline) return false;
    waitMs = static_cast<int>(endingWriteDeadline - now);
  }
  struct pollfd waits[2] = {{descriptor, POLLOUT, 0}, {signalWakeDescriptor(), POLLIN, 0}};
  if (poll(waits, 2, waitMs) > 0 && waits[1].revents != 0) drainSignalWake();
  return true;
}

// Writes the bytes to the terminal, whose descriptor does not block. A
// terminal that is gone shows nothing more.
void writeAll(int descriptor, const char* bytes, std::size_t count) {
  while (count > 0) {
    ssize_t written = write(descriptor, bytes, count);
    if (written > 0) {
      bytes += written;
      count -= static_cast<std::size_t>(written);
      continue;
    }
    bool waiting = written < 0 && (errno == EINTR || errno == EAGAIN);
    if (!waiting || !waitForTerminal(descriptor)) return;
  }
}

// Full-screen mode's modes: keys raw (no echo, no signals or flow control
// from keys, all eight bits, Enter as CR), output as found but a line feed
// only a line feed; as ncurses's raw, noecho, nonl, meta and intrflush set.
struct termios programModes(const struct termios& found) {
  struct termios modes = found;
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ISIG | IEXTEN | ECHO | ECHONL);
  modes.c_lflag |= NOFLSH;
  modes.c_iflag &=
      ~static_cast<tcflag_t>(IXON | BRKINT | PARMRK | ICRNL | INLCR | IGNCR | ISTRIP);
  modes.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
  modes.c_cflag = (modes.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | CS8;
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

// A terminfo string without its padding ("$<5>"), which only delays.
std::string withoutPadding(const char* capability) {
  std::string text;
  for (const char* p = capability; *p != '\0'; ++p) {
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

// ncurses asks its output for the terminal's size, and a file in memory has
// none: while it starts, LINES and COLUMNS tell it (its first bytes set the
// scrolling region by that size). They are given back as they were after.
class SizeForNcurses {
 public:
  explicit SizeForNcurses(int descriptor) {
    struct winsize size {};
    if (ioctl(descriptor, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return;
    set_ = true;
    keep("LINES", lines_, hadLines_);
    keep("COLUMNS", columns_, hadColumns_);
    setenv("LINES", std::to_string(size.ws_row).c_str(), 1);
    setenv("COLUMNS", std::to_string(size.ws_col).c_str(), 1);
  }
  ~SizeForNcurses() {
    if (!set_) return;
    giveBack("LINES", lines_, hadLines_);
    giveBack("COLUMNS", columns_, hadColumns_);
  }
  SizeForNcurses(const SizeForNcurses&) = delete;
  SizeForNcurses& operator=(const SizeForNcurses&) = delete;

 private:
  static void keep(const char* name, std::string& value, bool& had) {
    const char* old = std::getenv(name);
    had = old != nullptr;
    if (had) value = old;
  }
  static void giveBack(const char* name, const std::string& value, bool had) {
    if (had) setenv(name, value.c_str(), 1);
    else unsetenv(name);
  }
  bool set_ = false, hadLines_ = false, hadColumns_ = false;
  std::string lines_, columns_;
};

bool sameCell(const ScreenCell& a, const ScreenCell& b) {
  return a.glyph == b.glyph && a.attribute == b.attribute;
}

}  // namespace

TerminalDisplay::TerminalDisplay(int descriptor) : descriptor_(descriptor) {
  utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  modesFound_ = tcgetattr(descriptor_, &foundModes_) == 0;
}

TerminalDisplay::~TerminalDisplay() {
  leaveFullScreen();
  // Also when a viewer that was ended left its own modes behind.
  restoreFoundModes();
  if (screen_ != nullptr) delscreen(screen_);
  if (output_ != nullptr) std::fclose(output_);
  if (input_ != nullptr) std::fclose(input_);
}

bool TerminalDisplay::start() {
  if (screen_ != nullptr) return true;
  int composed = memfd_create("zantor-screen", MFD_CLOEXEC);
  int inputDescriptor = fcntl(descriptor_, F_DUPFD_CLOEXEC, 0);
  // Without files in memory (an old kernel), an unnamed temporary file.
  output_ = composed >= 0 ? fdopen(composed, "w") : std::tmpfile();
  if (output_ != nullptr) fcntl(fileno(output_), F_SETFD, FD_CLOEXEC);
  input_ = inputDescriptor >= 0 ? fdopen(inputDescriptor, "r") : nullptr;
  if (output_ == nullptr || input_ == nullptr) return false;
  std::setvbuf(output_, nullptr, _IONBF, 0);
  {
    SizeForNcurses size(descriptor_);
    screen_ = newterm(nullptr, output_, input_);
  }
  if (screen_ == nullptr) return false;
  set_term(screen_);
  // Keys are read from the descriptor itself, not through ncurses; these
  // tell ncurses the modes the program sets (programModes).
  raw();
  noecho();
  nonl();
  meta(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  // Waiting keys must never cut a flush short.
  typeahead(-1);
  leaveok(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  if (has_colors() && start_color() == OK && COLORS >= 8 && COLOR_PAIRS >= 2) {
    colourCount_ = COLORS >= 16 ? 16 : 8;
  }
  return true;
}

void TerminalDisplay::deliver() {
  if (output_ == nullptr) return;
  const int composed = fileno(output_);
  const off_t length = lseek(composed, 0, SEEK_CUR);
  if (length <= 0) return;
  std::string bytes(static_cast<std::size_t>(length), '\0');
  const ssize_t got = pread(composed, bytes.data(), bytes.size(), 0);
  // Emptied before the bytes go out: an ending that runs meanwhile hands
  // over only what it composes itself.
  if (ftruncate(composed, 0) != 0) return;
  lseek(composed, 0, SEEK_SET);
  if (got > 0) writeAll(descriptor_, bytes.data(), static_cast<std::size_t>(got));
}

void TerminalDisplay::restoreFoundModes() {
  // TCSANOW: waiting for the output to drain could wait for good.
  if (modesFound_) tcsetattr(descriptor_, TCSANOW, &foundModes_);
}

void TerminalDisplay::enterFullScreen() {
  if (fullScreen_) return;
  if (!start()) return;
  if (modesFound_) {
    struct termios modes = programModes(foundModes_);
    tcsetattr(descriptor_, TCSANOW, &modes);
  }
  // After a viewer ran: ncurses takes up the screen again.
  reset_prog_mode();
  fullScreen_ = true;
  takeTerminalSize();
  drawWholeModel();
  lastFlushMs_ = 0;
  flush();
  writeAll(descriptor_, BRACKETED_PASTE_ON, sizeof BRACKETED_PASTE_ON - 1);
}

void TerminalDisplay::leaveFullScreen() {
  if (!fullScreen_) return;
  fullScreen_ = false;
  writeAll(descriptor_, BRACKETED_PASTE_OFF, sizeof BRACKETED_PASTE_OFF - 1);
  // A visible cursor and the normal screen, then the modes as found.
  endwin();
  deliver();
  restoreFoundModes();
  // The terminal is left cleared, the cursor at its top-left.
  const char* clear = tigetstr("clear");
  if (clear != nullptr && clear != reinterpret_cast<const char*>(-1)) {
    std::string bytes = withoutPadding(clear);
    writeAll(descriptor_, bytes.data(), bytes.size());
  }
}

void TerminalDisplay::takeTerminalSize() {
  struct winsize size {};
  if (ioctl(descriptor_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    if (size.ws_row != LINES || size.ws_col != COLS) resize_term(size.ws_row, size.ws_col);
  }
  sizeNotice_ = LINES < SCREEN_ROWS || COLS < SCREEN_COLUMNS;
}

short TerminalDisplay::colourPair(int foreground, int background) {
  short& pair = pairs_[foreground][background];
  if (pair != 0) return pair;
  if (nextPair_ >= COLOR_PAIRS) return 0;  // out of pairs: the terminal's own colours
  short cursesForeground = cursesColour[foreground & 7];
  if (colourCount_ == 16 && (foreground & 8) != 0) cursesForeground += 8;
  init_pair(nextPair_, cursesForeground, cursesColour[background]);
  pair = nextPair_++;
  return pair;
}

void TerminalDisplay::drawCell(int row, int column, const ScreenCell& cell) {
  int foreground = cell.attribute & 0x0F;
  int background = (cell.attribute >> 4) & 0x07;
  attr_t attributes = A_NORMAL;
  short pair = 0;
  wchar_t glyph = utf8_ ? static_cast<wchar_t>(cp437ToUnicode(cell.glyph))
                        : static_cast<wchar_t>(cp437ToAscii(cell.glyph));
  // A glyph the terminal would not show one column wide keeps the layout
  // by its stand-in.
  if (utf8_ && wcwidth(glyph) != 1) glyph = static_cast<wchar_t>(cp437ToAscii(cell.glyph));
  if (colourCount_ == 0) {
    if ((cell.attribute & 0x7F) == 0x70) attributes = A_REVERSE;
  } else {
    if (colourCount_ == 8 && (foreground & 8) != 0) attributes = A_BOLD;
    if (colourCount_ == 8) foreground &= 7;
    pair = colourPair(foreground, background);
  }
  wchar_t text[2] = {glyph, L'\0'};
  cchar_t character;
  setcchar(&character, text, attributes, pair, nullptr);
  mvadd_wch(row, column, &character);
}

void TerminalDisplay::drawWholeModel() {
  werase(stdscr);
  clearok(curscr, TRUE);
  shownValid_ = false;
  shownCursorShape_ = -1;
}

void TerminalDisplay::showSizeNotice() {
  werase(stdscr);
  mvaddnstr(0, 0, SIZE_NOTICE, COLS);
  if (shownCursorShape_ != CURSOR_HIDDEN) curs_set(0);
  shownCursorShape_ = CURSOR_HIDDEN;
  shownValid_ = false;
}

void TerminalDisplay::flush() {
  if (!fullScreen_) return;
  if (takeResizeRequest()) {
    takeTerminalSize();
    drawWholeModel();
  }
  lastFlushMs_ = monotonicMilliseconds();
  if (sizeNotice_) {
    showSizeNotice();
    refresh();
    deliver();
    return;
  }
  for (int row = 0; row < SCREEN_ROWS; ++row) {
    for (int column = 0; column < SCREEN_COLUMNS; ++column) {
      const ScreenCell& cell = console.cells[row][column];
      if (shownValid_ && sameCell(shown_[row][column], cell)) continue;
      drawCell(row, column, cell);
      shown_[row][column] = cell;
    }
  }
  shownValid_ = true;
  int shape = console.cursorShape == CURSOR_HIDDEN ? CURSOR_HIDDEN : CURSOR_NORMAL;
  if (shape != shownCursorShape_) curs_set(shape == CURSOR_HIDDEN ? 0 : 1);
  shownCursorShape_ = shape;
  int row = console.cursorRow >= 1 && console.cursorRow <= SCREEN_ROWS ? console.cursorRow : 1;
  int column = console.cursorColumn >= 1 && console.cursorColumn <= SCREEN_COLUMNS
                   ? console.cursorColumn : 1;
  move(row - 1, column - 1);
  refresh();
  deliver();
}

void TerminalDisplay::workTick() {
  if (!fullScreen_) return;
  if (monotonicMilliseconds() - lastFlushMs_ >= WORK_FLUSH_INTERVAL_MS) flush();
}

void TerminalDisplay::writeRaw(const char* bytes, unsigned long count) {
  deliver();
  writeAll(descriptor_, bytes, count);
}

void TerminalDisplay::drawAnew() {
  // Entering full-screen mode draws everything anyway.
  if (fullScreen_) drawWholeModel();
}

void TerminalDisplay::ringBell() {
  if (fullScreen_) {
    beep();
    deliver();
  } else {
    writeAll(descriptor_, "\a", 1);
  }
}
