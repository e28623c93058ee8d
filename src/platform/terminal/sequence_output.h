// A sequence written to the terminal whole or closed: what draws a picture, never left open on it.
#pragma once

#include <cstddef>
#include <string>

// How long a picture's write waits on a terminal that takes nothing before
// the rest of the picture is dropped: long enough for a terminal busy with
// a large image, short enough that keys and the screen come back.
constexpr long long SEQUENCE_STALL_MS = 3000;

// Writes the bytes to the terminal as writeToTerminal does, but drops their
// rest once the terminal has taken nothing for `stallMs`. Should that, or a
// termination, cut the write short, the next bytes the terminal gets (the
// ending's, or the next write's) first close what was cut: no image or
// control sequence is left open on it. True when every byte went out.
bool writeWholeSequence(int descriptor, const std::string& bytes,
                        long long stallMs = SEQUENCE_STALL_MS);

// What closes `bytes` cut after `written` of them: ST when the cut is inside
// an escape sequence (a sixel's DCS, a kitty APC, an iTerm2 OSC, a CSI), the
// protocol's last chunk when a kitty transfer in chunks is under way, and
// the normal attribute, as a whole picture ends with.
std::string sequenceClosing(const std::string& bytes, std::size_t written);
