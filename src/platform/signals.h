// Termination signals: handlers only note them; the program acts in its own thread.
#pragma once

void installSignalHandlers();

// 0, or the signal that asked the program to end. A lost terminal counts as SIGHUP.
int pendingTermination();
void noteTerminalLost();

// The handler runs the program's own ending (rescue, terminal restored, exit)
// and does not return.
using TerminationHandler = void (*)(int signal);
void setTerminationHandler(TerminationHandler handler);
// Called wherever the program waits or works for long (key reads, pauses,
// file reads, listings, children, the printer, the terminal's output): runs
// the handler when a termination is pending. Without a handler, or when the
// handler returns, the terminal is closed and the process ends by the signal
// itself. Does nothing while the ending runs.
void runPendingTermination();
// True while the ending runs: its own waits are short, and it feeds no printer.
bool terminationEnding();

// The read end of the self-pipe every handled signal writes a byte to, so a
// wait that polls it beside its own descriptor wakes at once. -1 until the
// handlers are installed.
int signalWakeDescriptor();
// Empties the self-pipe; the notes themselves stay.
void drainSignalWake();
// True once for every run of resizes (SIGWINCH) since the last call.
bool takeResizeRequest();
// Forgets every noted signal, the handler and a running ending (tests).
void resetSignals();

// While alive, SIGINT and SIGQUIT are ignored by this process, so that they
// reach the child that runs in the foreground (a viewer, the spooler).
class ChildSignalGuard {
 public:
  ChildSignalGuard();
  ~ChildSignalGuard();
  ChildSignalGuard(const ChildSignalGuard&) = delete;
  ChildSignalGuard& operator=(const ChildSignalGuard&) = delete;
};
