// The program's own ending on SIGINT, SIGTERM, SIGHUP or a lost terminal.
#pragma once

// Rescues unsaved edits, closes every file, gives the terminal back as it
// was found (no closing notice) and ends the process by the signal.
[[noreturn]] void endOnTermination(int signal);
