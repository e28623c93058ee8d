// Stopping the process as a shell's job, and coming back into the terminal's foreground.
#pragma once

// True when a stop could be continued: SIGTSTP is not ignored, and the
// process runs as a job of its own (a process group apart from the session
// leader's, as a shell with job control starts it). Started as a terminal
// emulator's own command, or by a shell without job control, it shares the
// leader's group, and nobody would continue it.
bool canStopAsJob();
// Stops the process by SIGTSTP's default action, as the shell's job control
// expects to see it stopped, and returns once it is continued (SIGCONT).
// The handler and the signal mask are as before afterwards.
void stopAsJob();
// After a stop: true when the process is in the terminal's foreground.
// Continued in the background (bg) instead, it first waits there as a job
// must: a change of the terminal's modes from the background stops it by
// SIGTTOU (its default action, even where the parent ignores it) until the
// shell brings it to the foreground; false then, as the modes seen from
// the background were the shell's, not the user's.
bool waitForForeground(int descriptor);
