// The run of the program: start-up, the browser, and the exit steps.
#pragma once

// The whole run after the command line; returns the exit status.
int runZantor(int argc, char** argv);
