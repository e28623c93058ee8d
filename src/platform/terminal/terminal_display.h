// The screen model shown on the terminal with ncursesw: glyphs, colours, cursor, size notice.
#pragma once

#include <termios.h>

#include <cstdio>
#include <string>

#include "platform/console/console_state.h"
#include "platform/console/display.h"
#include "platform/terminal/screen_geometry.h"

// Not <curses.h> here: its macros (KEY_UP, timeout, ...) clash with ours.
struct screen;

class TerminalDisplay : public Display {
 public:
  // `descriptor` is the open terminal; it stays the caller's. Its modes as
  // found are taken now and given back on leaving full-screen mode and at
  // the end. Writes to it wait while the terminal takes nothing, but a
  // termination signal ends that wait (and, during the ending itself, the
  // terminal gets half a second in all before the rest is dropped).
  explicit TerminalDisplay(int descriptor);
  ~TerminalDisplay() override;
  TerminalDisplay(const TerminalDisplay&) = delete;
  TerminalDisplay& operator=(const TerminalDisplay&) = delete;

  void enterFullScreen(const ConsoleState& model) override;
  void leaveFullScreen() override;
  // Also takes a pending resize: the whole model is drawn anew.
  void flush(const ConsoleState& model) override;
  void workTick(const ConsoleState& model) override;
  void drawAnew() override;
  unsigned long wholeDraws() const override { return wholeDraws_; }
  void keepBeyondModel(bool kept) override;
  bool showingModel() const override { return fullScreen_ && !sizeNotice_; }

  // Stops the process as a shell's job: the terminal given back as on
  // leaving full-screen mode (not cleared) while it is stopped; once it is
  // continued in the foreground, the modes found are taken anew and
  // full-screen mode is entered again, `model` drawn whole.
  void suspend(const ConsoleState& model);

  // In full-screen mode on a terminal smaller than 80x24: only the size
  // notice shows, and key reads wait.
  bool showingSizeNotice() const { return fullScreen_ && sizeNotice_; }
  // How the model stands on the terminal as last measured.
  const ScreenGeometry& geometry() const { return geometry_; }
  // The terminal bell, through ncurses while it owns the terminal.
  void ringBell();

 private:
  bool start();
  // Hands the bytes ncurses has composed to the terminal, after `lead`.
  void deliver(const std::string& lead = std::string());
  // The bytes ncurses ends a refresh with, from colours back to its normal
  // attribute; empty where no reset may be held back.
  void learnReset();
  // Takes the reset off the end of a refresh's bytes where it may be held
  // back; what must go out before them.
  std::string holdBackReset();
  // Puts a held reset ahead of what ncurses composes next.
  void sendHeldReset();
  // Bracketed paste and mouse reports off, the cursor visible, the normal
  // screen, the modes as found.
  void giveTerminalBack();
  void restoreFoundModes();
  void takeTerminalSize();
  void drawCell(int row, int column, const ScreenCell& cell);
  void drawWholeModel();
  void showSizeNotice();
  void drawChangedCells(const ConsoleState& model);
  void placeCursor(const ConsoleState& model);
  short colourPair(int foreground, int background);

  int descriptor_;
  struct termios foundModes_ {};
  bool modesFound_ = false;
  std::FILE* output_ = nullptr;  // ncurses writes here: a file in memory, never blocking
  std::FILE* input_ = nullptr;
  screen* screen_ = nullptr;
  bool fullScreen_ = false;
  bool sizeNotice_ = false;
  ScreenGeometry geometry_;
  bool utf8_ = true;
  int colourCount_ = 0;    // 0: no colours; 8: bright as bold; 16: bright colours
  std::string reset_;      // the reset a refresh ends with, where it may be held back
  std::string heldReset_;  // the reset of the last refresh, not yet sent
  short pairs_[16][8] = {};
  short nextPair_ = 1;
  ScreenCell shown_[SCREEN_ROWS][SCREEN_COLUMNS];
  bool shownValid_ = false;
  int shownCursorShape_ = -1;
  long long lastFlushMs_ = 0;
  unsigned long wholeDraws_ = 0;
  bool keptBeyondModel_ = false;
};
