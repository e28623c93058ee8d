// A sequence written to the terminal whole: what draws a picture, never left open by an ending.
#pragma once

#include <string>

// Writes the bytes to the terminal as writeToTerminal does; should a
// termination cut the write short, the ending's first bytes to the terminal
// are ST, so no image or control sequence is left open on it.
void writeWholeSequence(int descriptor, const std::string& bytes);
