// Termination and stop signals: handlers only note them; the program acts in its own thread.
//
// The system room: the Linux process's own machinery, under every DOS
// service: signals and the ending they ask for, child processes and their
// waits (child_spawn.h, child_wait.h), the clock that only goes forward
// (monotonic_clock.h), every byte written to a descriptor
// (descriptor_write.h), the process's standard streams and its ending
// (standard_streams.h, process.h), the heap's text blocks (heap_blocks.h)
// and the worker threads, with what they may touch (worker_pool.h).
// It uses no other room. A wait anywhere in the program asks this header
// whether a termination is pending, and gives up when one is.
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
// handler returns, the ending's last step runs and the process ends by the
// signal itself. Does nothing while the ending runs.
void runPendingTermination();
// The ending's last step, before the process ends by the signal: the open
// terminal sets its own closing here (null: none).
void setEndingLastStep(void (*step)());
// True while the ending runs: its own waits are short, and it feeds no printer.
bool terminationEnding();

// The read end of the self-pipe every handled signal writes a byte to, so a
// wait that polls it beside its own descriptor wakes at once. -1 until the
// handlers are installed.
int signalWakeDescriptor();
// Empties the self-pipe; the notes themselves stay.
void drainSignalWake();
// Sleeps until `descriptor` (negative: none) has one of `events`, a handled
// signal arrives, or `waitMs` pass (negative: no limit); the self-pipe is
// emptied when it woke the wait. The events the descriptor has (a hang-up
// or an error among them); 0 when it has none.
short waitOnDescriptorOrSignal(int descriptor, short events, int waitMs);
// True once for every run of resizes (SIGWINCH) since the last call.
bool takeResizeRequest();

// A stop as a shell's job, asked for by SIGTSTP from outside (noted by its
// handler, which is not installed when SIGTSTP was ignored at the start) or
// by a Ctrl-Z typed. It is acted on in the program's thread where it waits:
// key reads, pauses, the flushes of work.
void requestSuspend();
// When a stop was asked for since the last run, runs the suspend step once
// (several requests meanwhile make one stop; without a step they are
// dropped). Does nothing while the ending runs.
void runPendingSuspend();
// The step gives the terminal back, stops the process and takes the
// terminal again once it is continued; the open terminal sets its own.
void setSuspendStep(void (*step)());
// How many stops have run: whoever drew outside the screen model draws again
// after one.
unsigned long suspendCount();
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

// While alive, SIGTSTP has its default action: a Ctrl-Z typed at a child
// that has the terminal in the foreground (a viewer) stops the whole job,
// this process with it, as the shell expects of a job; when the job is
// continued the child goes on and this process goes on waiting for it.
class JobStopGuard {
 public:
  JobStopGuard();
  ~JobStopGuard();
  JobStopGuard(const JobStopGuard&) = delete;
  JobStopGuard& operator=(const JobStopGuard&) = delete;
};
