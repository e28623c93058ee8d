// Draws the screen model through ncursesw: only changed cells, CP437 glyphs, PC colours.
#define NCURSES_WIDECHAR 1
#include "platform/terminal_display.h"

#include <curses.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <cwchar>
#include <string>

#include "platform/cp437.h"
#include "platform/real_pause_clock.h"
#include "platform/signals.h"

namespace {

constexpr char SIZE_NOTICE[] = "ZANTOR needs a terminal of 80 columns and 25 rows.";
constexpr long long WORK_FLUSH_INTERVAL_MS = 20;

// PC colour numbers (blue first) as curses numbers (red first).
constexpr short cursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                   COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

void writeAll(int descriptor, const char* bytes, std::size_t count) {
  while (count > 0) {
    ssize_t written = write(descriptor, bytes, count);
    if (written < 0) {
      if (errno == EINTR) continue;
      return;  // a terminal that is gone shows nothing more
    }
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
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

bool sameCell(const ScreenCell& a, const ScreenCell& b) {
  return a.glyph == b.glyph && a.attribute == b.attribute;
}

}  // namespace

TerminalDisplay::TerminalDisplay(int descriptor) : descriptor_(descriptor) {
  utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

TerminalDisplay::~TerminalDisplay() {
  leaveFullScreen();
  if (screen_ != nullptr) delscreen(screen_);
  if (output_ != nullptr) std::fclose(output_);
  if (input_ != nullptr) std::fclose(input_);
}

bool TerminalDisplay::start() {
  if (screen_ != nullptr) return true;
  int outputDescriptor = dup(descriptor_);
  int inputDescriptor = dup(descriptor_);
  output_ = outputDescriptor >= 0 ? fdopen(outputDescriptor, "w") : nullptr;
  input_ = inputDescriptor >= 0 ? fdopen(inputDescriptor, "r") : nullptr;
  if (output_ == nullptr || input_ == nullptr) return false;
  screen_ = newterm(nullptr, output_, input_);
  if (screen_ == nullptr) return false;
  set_term(screen_);
  // Keys are read from the descriptor itself, not through ncurses: raw mode
  // (no signals from keys, no flow control), all eight bits, Enter as CR.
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
  def_prog_mode();
  return true;
}

void TerminalDisplay::enterFullScreen() {
  if (fullScreen_) return;
  if (!start()) return;
  // After a viewer ran: this brings back program mode and the screen.
  reset_prog_mode();
  fullScreen_ = true;
  takeTerminalSize();
  drawWholeModel();
  lastFlushMs_ = 0;
  flush();
}

void TerminalDisplay::leaveFullScreen() {
  if (!fullScreen_) return;
  fullScreen_ = false;
  // Cooked mode and a visible cursor, as the terminal was found.
  endwin();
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
}

void TerminalDisplay::workTick() {
  if (!fullScreen_) return;
  if (monotonicMilliseconds() - lastFlushMs_ >= WORK_FLUSH_INTERVAL_MS) flush();
}

void TerminalDisplay::writeRaw(const char* bytes, unsigned long count) {
  if (output_ != nullptr) std::fflush(output_);
  writeAll(descriptor_, bytes, count);
}

void TerminalDisplay::drawAnew() {
  // Entering full-screen mode draws everything anyway.
  if (fullScreen_) drawWholeModel();
}

void TerminalDisplay::ringBell() {
  if (fullScreen_) {
    beep();
  } else {
    writeAll(descriptor_, "\a", 1);
  }
}
