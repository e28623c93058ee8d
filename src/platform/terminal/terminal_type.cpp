// Checking TERM in terminfo before the terminal is taken over.
#include "platform/terminal/detail/terminal_type.h"

#include <curses.h>
#include <term.h>

#include <cstdlib>

std::string terminalTypeProblem(int descriptor) {
  const char* type = std::getenv("TERM");
  if (type == nullptr || type[0] == '\0') return "zantor: TERM is not set\n";
  const std::string quoted = std::string("'") + type + "'";
  int error = 0;
  // error 1 is a hard-copy terminal, which terminfo knows but cannot address.
  if (setupterm(type, descriptor, &error) != OK)
    return error == 1 ? "zantor: terminal type " + quoted + " cannot place the cursor\n"
                      : "zantor: unknown terminal type " + quoted + "\n";
  const char* cursorAddress = tigetstr("cup");
  bool usable = cursorAddress != nullptr && cursorAddress != reinterpret_cast<const char*>(-1);
  del_curterm(cur_term);
  set_curterm(nullptr);
  return usable ? "" : "zantor: terminal type " + quoted + " cannot place the cursor\n";
}
