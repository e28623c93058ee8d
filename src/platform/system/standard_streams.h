// The process's own standard streams, fd 1 and fd 2, as they are.
#pragma once

#include <cstddef>

// True when file descriptor 1 is a terminal.
bool standardOutputIsTerminal();
// True when file descriptor 2 is a terminal.
bool standardErrorIsTerminal();
// Writes straight to file descriptor 2.
void standardErrorWrite(const char* text);
// Writes every byte straight to file descriptor 1, whatever the screen
// model; false when not all of them could be written (a full disk, a
// closed pipe).
bool standardOutputWriteAll(const char* bytes, std::size_t count);
