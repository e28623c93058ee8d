// Checking TERM in terminfo before the terminal is taken over.
#include "platform/terminal_type.h"

#include <curses.h>
#include <term.h>

bool terminalTypeUsable(int descriptor) {
  int error = 0;
  if (setupterm(nullptr, descriptor, &error) != OK) return false;
  const char* cursorAddress = tigetstr("cup");
  bool usable = cursorAddress != nullptr && cursorAddress != reinterpret_cast<const char*>(-1);
  del_curterm(cur_term);
  set_curterm(nullptr);
  return usable;
}
