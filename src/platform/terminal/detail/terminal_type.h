// Whether the terminal type (TERM) is one the screen can be drawn on.
#pragma once

#include <string>

// Empty when terminfo knows TERM and it can address the cursor; otherwise
// the line for standard error that names the cause ("zantor: TERM is not
// set\n", "... cannot place the cursor\n", "zantor: unknown terminal type ...").
std::string terminalTypeProblem(int descriptor);
