// Withholding ncurses's clear-to-end capabilities from the current terminal, and giving them back.
//
// ncurses reads them from the terminal's description at every update, so
// taking them out of it is enough; they are put back as they were.
#define NCURSES_WIDECHAR 1
#include "platform/terminal/detail/line_clears.h"

#include <curses.h>
#include <term.h>

namespace {

TERMINAL* withheldFrom = nullptr;
char* savedLineClear = nullptr;
char* savedScreenClear = nullptr;

}  // namespace

void allowLineClears(bool allowed) {
  if (cur_term == nullptr) return;
  if (!allowed && withheldFrom == nullptr) {
    withheldFrom = cur_term;
    savedLineClear = clr_eol;
    savedScreenClear = clr_eos;
    clr_eol = nullptr;
    clr_eos = nullptr;
  } else if (allowed && withheldFrom == cur_term) {
    clr_eol = savedLineClear;
    clr_eos = savedScreenClear;
    withheldFrom = nullptr;
  }
}
