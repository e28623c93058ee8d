// The one screen model of the process, and its reset.
#include "platform/console/console_state.h"

ConsoleState console;

void resetConsole() { console = ConsoleState{}; }
