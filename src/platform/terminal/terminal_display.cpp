// Draws the screen model through ncursesw: only changed cells, CP437 glyphs, PC colours.
//
// ncurses composes its output into a file in memory, and the program hands
// those bytes to the terminal itself: ncurses would wait for good on a
// terminal that stopped reading, deaf to every signal. So the terminal's
// modes are the program's to set too.
#define NCURSES_WIDECHAR 1
#include "platform/terminal/terminal_display.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <cwchar>
#include <string>
#include <utility>

#include "platform/system/monotonic_clock.h"
#include "platform/system/signals.h"
#include "platform/terminal/detail/job_stop.h"
#include "platform/terminal/detail/line_clears.h"
#include "platform/terminal/detail/terminal_output.h"
#include "platform/terminal/detail/terminal_setup.h"
#include "platform/terminal/screen_geometry.h"
#include "platform/text/cp437.h"

namespace {

constexpr long long WORK_FLUSH_INTERVAL_MS = 20;
// The terminal's bracketed paste mode: a paste comes between ESC [ 200 ~ and
// ESC [ 201 ~, so the key decoder can tell it from typing. On in full-screen
// mode only: a viewer, and the shell afterwards, get pastes as they expect.
constexpr char BRACKETED_PASTE_ON[] = "\x1b[?2004h";
constexpr char BRACKETED_PASTE_OFF[] = "\x1b[?2004l";
// Mouse reports, on in full-screen mode only, as bracketed paste is: presses
// and releases of the buttons and the wheel (1000), reported in the SGR form
// (1006) where the terminal has it, in the old X10 form elsewhere.
constexpr char MOUSE_ON[] = "\x1b[?1000h\x1b[?1006h";
constexpr char MOUSE_OFF[] = "\x1b[?1006l\x1b[?1000l";

// PC colour numbers (blue first) as curses numbers (red first).
constexpr short cursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                   COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

bool sameCell(const ScreenCell& a, const ScreenCell& b) {
  return a.glyph == b.glyph && a.attribute == b.attribute;
}

// A terminfo string capability without its padding; empty when the terminal lacks it.
std::string capability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return withoutPadding(value);
}

// A colour capability with its parameter put in, without padding.
std::string colourCapability(const char* name, int colour) {
  const std::string value = capability(name);
  if (value.empty()) return {};
  const char* filled = tiparm(value.c_str(), colour);
  return filled == nullptr ? std::string() : withoutPadding(filled);
}

// Whether the composed file's `length` bytes end with `tail`.
bool composedEndsWith(int composed, off_t length, const std::string& tail) {
  if (tail.empty() || static_cast<std::size_t>(length) < tail.size()) return false;
  std::string end(tail.size(), '\0');
  const off_t from = length - static_cast<off_t>(tail.size());
  return pread(composed, end.data(), end.size(), from) == static_cast<ssize_t>(end.size()) &&
         end == tail;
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
  if (keptBeyondModel_) allowLineClears(false);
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
  // Bright colours as bold, or reverse video, would outlast a held reset.
  if (colourCount_ == 16 && COLOR_PAIRS > 16 * 8) learnReset();
  return true;
}

void TerminalDisplay::deliver(const std::string& lead) {
  if (output_ == nullptr) return;
  const int composed = fileno(output_);
  const off_t length = lseek(composed, 0, SEEK_CUR);
  if (length <= 0) return;
  std::string bytes(lead.size() + static_cast<std::size_t>(length), '\0');
  lead.copy(bytes.data(), lead.size());
  const ssize_t got =
      pread(composed, bytes.data() + lead.size(), static_cast<std::size_t>(length), 0);
  // Emptied before the bytes go out: an ending that runs meanwhile hands
  // over only what it composes itself.
  if (ftruncate(composed, 0) != 0) return;
  lseek(composed, 0, SEEK_SET);
  if (got > 0)
    writeToTerminal(descriptor_, bytes.data(), lead.size() + static_cast<std::size_t>(got));
}

// ncurses ends every refresh by going back to its normal attribute (pair
// 0, light grey on black: sgr0, op, setaf 7, setab 0), whatever the next
// refresh draws: 24 bytes on xterm, a third of a key's output. It changes
// nothing on the screen. Where no cell carries an attribute beyond its
// colours and every colour has a pair of its own, every refresh sets both
// colours before it writes anything, so the reset can wait: it is held
// back, and sent before ncurses draws in its normal attribute (a clear,
// the size notice) or gives the terminal up. A refresh that does not end
// with exactly those bytes gets a held reset sent ahead of its own bytes.
void TerminalDisplay::learnReset() {
  const std::string parts[] = {capability("sgr0"), capability("op"),
                               colourCapability("setaf", COLOR_WHITE),
                               colourCapability("setab", COLOR_BLACK)};
  reset_.clear();
  for (const std::string& part : parts) {
    if (part.empty()) {
      reset_.clear();
      return;
    }
    reset_ += part;
  }
}

std::string TerminalDisplay::holdBackReset() {
  const int composed = fileno(output_);
  const off_t length = lseek(composed, 0, SEEK_CUR);
  if (length <= 0) return {};  // nothing written: the terminal is as it was
  if (composedEndsWith(composed, length, reset_)) {
    const off_t kept = length - static_cast<off_t>(reset_.size());
    if (ftruncate(composed, kept) == 0 && lseek(composed, kept, SEEK_SET) == kept) {
      // The refresh set both colours before it wrote anything.
      heldReset_ = reset_;
      return {};
    }
  }
  return std::exchange(heldReset_, std::string());
}

void TerminalDisplay::sendHeldReset() {
  if (heldReset_.empty() || output_ == nullptr) return;
  // Into the composed bytes, ahead of what ncurses writes next.
  const ssize_t written = write(fileno(output_), heldReset_.data(), heldReset_.size());
  (void)written;
  heldReset_.clear();
}

void TerminalDisplay::restoreFoundModes() {
  // From the background the modes are the shell's: setting them would stop
  // the process (SIGTTOU), or change the shell's where SIGTTOU is ignored.
  if (tcgetpgrp(descriptor_) != getpgrp()) return;
  // TCSANOW: waiting for the output to drain could wait for good.
  if (modesFound_) tcsetattr(descriptor_, TCSANOW, &foundModes_);
}

void TerminalDisplay::enterFullScreen(const ConsoleState& model) {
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
  flush(model);
  writeToTerminal(descriptor_, BRACKETED_PASTE_ON, sizeof BRACKETED_PASTE_ON - 1);
  writeToTerminal(descriptor_, MOUSE_ON, sizeof MOUSE_ON - 1);
}

void TerminalDisplay::giveTerminalBack() {
  fullScreen_ = false;
  // The terminal goes back at ncurses's normal attribute, then the modes.
  const std::string held = std::exchange(heldReset_, std::string());
  writeToTerminal(descriptor_, held.data(), held.size());
  writeToTerminal(descriptor_, BRACKETED_PASTE_OFF, sizeof BRACKETED_PASTE_OFF - 1);
  writeToTerminal(descriptor_, MOUSE_OFF, sizeof MOUSE_OFF - 1);
  // A visible cursor and the normal screen, then the modes as found.
  endwin();
  deliver();
  restoreFoundModes();
}

void TerminalDisplay::leaveFullScreen() {
  if (!fullScreen_) return;
  giveTerminalBack();
  // The terminal is left cleared, the cursor at its top-left.
  const std::string clear = capability("clear");
  writeToTerminal(descriptor_, clear.data(), clear.size());
}

void TerminalDisplay::suspend(const ConsoleState& model) {
  const bool shown = fullScreen_;
  // Not cleared: the shell's screen comes back as it was.
  if (shown) giveTerminalBack();
  stopAsJob();
  // The modes the user has now are the ones to give back later (changed
  // with stty meanwhile, say).
  struct termios modes {};
  if (waitForForeground(descriptor_) && tcgetattr(descriptor_, &modes) == 0) {
    foundModes_ = modes;
    modesFound_ = true;
  }
  // A termination or hang-up that came while stopped (kill %1 sends SIGCONT
  // with it) is the run's end: the screen is not taken again, and from the
  // background the terminal is not touched at all.
  if (pendingTermination() != 0) return;
  if (shown) enterFullScreen(model);
}

void TerminalDisplay::takeTerminalSize() {
  struct winsize size {};
  if (ioctl(descriptor_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    if (size.ws_row != LINES || size.ws_col != COLS) resize_term(size.ws_row, size.ws_col);
  }
  geometry_ = screenGeometry(LINES, COLS);
  sizeNotice_ = !geometry_.fits;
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
  ++wholeDraws_;
  sendHeldReset();
  werase(stdscr);
  clearok(curscr, TRUE);
  shownValid_ = false;
  shownCursorShape_ = -1;
}

void TerminalDisplay::showSizeNotice() {
  if (shownValid_) ++wholeDraws_;
  sendHeldReset();
  werase(stdscr);
  mvaddnstr(0, 0, SIZE_NOTICE_TEXT, COLS);
  if (shownCursorShape_ != CURSOR_HIDDEN) curs_set(0);
  shownCursorShape_ = CURSOR_HIDDEN;
  shownValid_ = false;
}

void TerminalDisplay::drawChangedCells(const ConsoleState& model) {
  // Rows the terminal leaves out are neither drawn nor noted as shown.
  for (int row = geometry_.hiddenTopRows; row < SCREEN_ROWS; ++row) {
    for (int column = 0; column < SCREEN_COLUMNS; ++column) {
      const ScreenCell& cell = model.cells[row][column];
      if (shownValid_ && sameCell(shown_[row][column], cell)) continue;
      drawCell(geometry_.terminalRowOf(row + 1), column, cell);
      shown_[row][column] = cell;
    }
  }
  shownValid_ = true;
}

void TerminalDisplay::placeCursor(const ConsoleState& model) {
  int shape = model.cursorShape == CURSOR_HIDDEN ? CURSOR_HIDDEN : CURSOR_NORMAL;
  if (shape != shownCursorShape_) curs_set(shape == CURSOR_HIDDEN ? 0 : 1);
  shownCursorShape_ = shape;
  int row = model.cursorRow >= 1 && model.cursorRow <= SCREEN_ROWS ? model.cursorRow : 1;
  int column =
      model.cursorColumn >= 1 && model.cursorColumn <= SCREEN_COLUMNS ? model.cursorColumn : 1;
  // A cursor on a row left out stands on the first row shown.
  const int terminalRow = geometry_.terminalRowOf(row);
  move(terminalRow < 0 ? 0 : terminalRow, column - 1);
}

void TerminalDisplay::flush(const ConsoleState& model) {
  if (!fullScreen_) return;
  if (takeResizeRequest()) {
    takeTerminalSize();
    drawWholeModel();
  }
  lastFlushMs_ = monotonicMilliseconds();
  if (sizeNotice_) {
    showSizeNotice();
  } else {
    drawChangedCells(model);
    placeCursor(model);
  }
  refresh();
  deliver(holdBackReset());
}

void TerminalDisplay::workTick(const ConsoleState& model) {
  if (!fullScreen_) return;
  // A stop asked for from outside while work runs is not put off to its end.
  runPendingSuspend();
  if (monotonicMilliseconds() - lastFlushMs_ >= WORK_FLUSH_INTERVAL_MS) flush(model);
}

void TerminalDisplay::drawAnew() {
  // Entering full-screen mode draws everything anyway.
  if (fullScreen_) drawWholeModel();
}

void TerminalDisplay::keepBeyondModel(bool kept) {
  keptBeyondModel_ = kept;
  if (screen_ != nullptr) allowLineClears(!kept);
}

void TerminalDisplay::ringBell() {
  if (fullScreen_) {
    beep();
    deliver();
  } else {
    writeToTerminal(descriptor_, "\a", 1);
  }
}
