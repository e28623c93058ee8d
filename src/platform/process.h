// The process's own standard streams and its ending.
#pragma once

#include <cstddef>

// True when file descriptor 1 is a terminal.
bool standardOutputIsTerminal();
// Writes straight to file descriptor 2.
void standardErrorWrite(const char* text);
// Ends the process by `signal` itself, so that its parent sees how it ended;
// falls back to the status 128 + signal.
[[noreturn]] void endProcessBySignal(int signal);
