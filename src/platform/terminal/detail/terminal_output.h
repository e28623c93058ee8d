// Bytes to the terminal, whose descriptor does not block, so that a terminal that stopped reading never holds the program for good.
#pragma once

#include <cstddef>

// Writes the bytes to the terminal. While it takes nothing, the write sleeps
// until it does or a signal comes; a pending termination is acted on, and
// within the ending itself the terminal gets half a second in all before
// the rest is dropped. A terminal that is gone shows nothing more.
void writeToTerminal(int descriptor, const char* bytes, std::size_t count);
// While a picture's sequence is being written: what ends it (null: none).
// Should the ending cut that write short, its first write to the terminal
// sends this first, so the terminal is given back outside any sequence.
void setOpenSequenceEnd(const char* end);
