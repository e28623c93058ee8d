// What taking the terminal over needs besides ncurses: the program's modes, the size ncurses is told, capabilities without padding.
#pragma once

#include <termios.h>

#include <string>

// Full-screen mode's modes: keys raw (no echo, no signals or flow control
// from keys, all eight bits, Enter as CR), output as found but a line feed
// only a line feed; as ncurses's raw, noecho, nonl, meta and intrflush set.
struct termios programModes(const struct termios& found);

// A terminfo string without its padding ("$<5>"), which only delays.
std::string withoutPadding(const char* capability);

// ncurses asks its output for the terminal's size, and a file in memory has
// none: while it starts, LINES and COLUMNS tell it (its first bytes set the
// scrolling region by that size). They are given back as they were after.
class SizeForNcurses {
 public:
  explicit SizeForNcurses(int descriptor);
  ~SizeForNcurses();
  SizeForNcurses(const SizeForNcurses&) = delete;
  SizeForNcurses& operator=(const SizeForNcurses&) = delete;

 private:
  bool set_ = false, hadLines_ = false, hadColumns_ = false;
  std::string lines_, columns_;
};
