// Waiting for a child process (a viewer, the spooler) without missing a termination.
#pragma once

#include <sys/types.h>

// Waits until the child `pid` has ended and reaps it (true, its wait status
// in `status`), or until `limitMs` milliseconds have passed (negative: no
// limit) or a termination is pending (false; the child runs on). Resizes
// and other signals do not end the wait.
bool waitForChild(pid_t pid, int& status, int limitMs);
