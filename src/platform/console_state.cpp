// The one screen model of the process, and its reset.
#include "platform/console_state.h"

ConsoleState console;

void resetConsole() { console = ConsoleState{}; }
