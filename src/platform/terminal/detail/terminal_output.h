// Bytes to the terminal, whose descriptor does not block, so that a terminal that stopped reading never holds the program for good.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

// Writes the bytes to the terminal. While it takes nothing, the write sleeps
// until it does or a signal comes; a pending termination is acted on, and
// within the ending itself the terminal gets half a second in all before
// the rest is dropped. A terminal that is gone shows nothing more. What the
// terminal is owed from a sequence cut short goes out first.
void writeToTerminal(int descriptor, const char* bytes, std::size_t count);

// What closes a sequence's bytes cut short after `written` of them.
using SequenceClosing = std::function<std::string(std::size_t written)>;

// Writes a sequence's bytes (a picture) as writeToTerminal does, but gives
// up once the terminal has taken nothing for `stallMs` (negative: never).
// Cut short, by that or by an ending that runs while the write waits, the
// terminal is owed closing(written): the next write to it (the ending's
// first, say) sends that before anything else, so the terminal is given
// back outside any sequence. True when every byte went out.
bool writeSequenceToTerminal(int descriptor, const char* bytes, std::size_t count,
                             long long stallMs, const SequenceClosing& closing);
