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
// Called by key reads and pauses: runs the handler when a termination is pending.
void runPendingTermination();

// While alive, SIGINT and SIGQUIT are ignored by this process, so that they
// reach the child that runs in the foreground (a viewer, the spooler).
class ChildSignalGuard {
 public:
  ChildSignalGuard();
  ~ChildSignalGuard();
  ChildSignalGuard(const ChildSignalGuard&) = delete;
  ChildSignalGuard& operator=(const ChildSignalGuard&) = delete;
};
