// The process's own standard streams, fd 1 and fd 2, as they are.
#pragma once

// True when file descriptor 1 is a terminal.
bool standardOutputIsTerminal();
// Writes straight to file descriptor 2.
void standardErrorWrite(const char* text);
