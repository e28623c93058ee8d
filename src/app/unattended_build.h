// --build: the catalogue built anew without a person, as B answered Y builds it.
#pragma once

// Builds the catalogue of the directory `argument` names (null: the current
// one) keeping its descriptions, as the rebuild answered Y does, then tells
// "zantor: N pictures catalogued in DIR" on standard error; while it works,
// a progress line there when standard error is a terminal. Each failure the
// build shows is one line on standard error, and the status is 1. Opens no
// terminal and asks nothing. Returns the exit status.
int buildUnattended(const char* argument);

// The ending of such a build on a hang-up or termination: the files being
// written are abandoned, so the catalogue stays whole, and the process ends
// by the signal. For setTerminationHandler.
[[noreturn]] void endBuildOnTermination(int signal);
