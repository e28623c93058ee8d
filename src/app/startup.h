// The run of the program: start-up, the browser, and the exit steps.
#pragma once

// The whole run after the command line; returns the exit status.
int runZantor(int argc, char** argv);

// The run once the terminal is open and the signals are handled: the
// picture directory settled on `argument` (null: none), the browser, and the
// exit steps up to the closing notice and the closing of every file.
void runProgram(const char* argument);
