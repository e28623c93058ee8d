// The process's ending by a signal.
#pragma once

// Ends the process by `signal` itself, so that its parent sees how it ended;
// falls back to the status 128 + signal.
[[noreturn]] void endProcessBySignal(int signal);
