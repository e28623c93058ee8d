// SIGINT, SIGTERM, SIGHUP, SIGWINCH and SIGTSTP noted by their handlers, acted on in the program's thread.
#include "platform/system/signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/system/child_groups.h"
#include "platform/system/process.h"
#include "platform/system/worker_pool.h"

namespace {

struct SignalState {
  volatile sig_atomic_t termination = 0;
  volatile sig_atomic_t resize = 0;
  volatile sig_atomic_t suspend = 0;
  int wakeRead = -1, wakeWrite = -1;
  bool installed = false;
  bool ending = false;
  TerminationHandler handler = nullptr;
  void (*lastStep)() = nullptr;
  void (*suspendStep)() = nullptr;
  unsigned long suspends = 0;  // stops run since the start
};

SignalState signalState;

extern "C" void noteSignal(int signal) {
  int savedErrno = errno;
  if (signal == SIGWINCH) {
    signalState.resize = 1;
  } else if (signal == SIGTSTP) {
    signalState.suspend = 1;
  } else if (signalState.termination == 0) {
    signalState.termination = signal;
  }
  if (signalState.wakeWrite >= 0) {
    // A full pipe already wakes every wait, so a failed write loses nothing.
    ssize_t ignored = write(signalState.wakeWrite, "!", 1);
    (void)ignored;
  }
  errno = savedErrno;
}

void handle(int signal) {
  struct sigaction action {};
  action.sa_handler = noteSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked read or wait returns EINTR
  sigaction(signal, &action, nullptr);
}

bool ignoredAtStart(int signal) {
  struct sigaction current {};
  return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

// The ending when nobody set one, or the set one came back.
[[noreturn]] void endBySignal(int signal) {
  finishEndingChildGroups();
  if (signalState.lastStep != nullptr) signalState.lastStep();
  endProcessBySignal(signal);
}

}  // namespace

void installSignalHandlers() {
  if (signalState.installed) return;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
    signalState.wakeRead = ends[0];
    signalState.wakeWrite = ends[1];
  }
  handle(SIGINT);
  handle(SIGTERM);
  handle(SIGHUP);
  handle(SIGWINCH);
  // Ignored by whoever started the program: no job control is wanted. Caught
  // otherwise, also so that ncurses does not install a handler of its own,
  // which would stop the process with the terminal still in its modes.
  if (!ignoredAtStart(SIGTSTP)) handle(SIGTSTP);
  signal(SIGPIPE, SIG_IGN);
  signalState.installed = true;
}

int pendingTermination() { return signalState.termination; }

void noteTerminalLost() {
  if (signalState.termination == 0) signalState.termination = SIGHUP;
}

void setTerminationHandler(TerminationHandler handler) { signalState.handler = handler; }

void setEndingLastStep(void (*step)()) { signalState.lastStep = step; }

void runPendingTermination() {
  int signal = signalState.termination;
  if (signal == 0 || signalState.ending) return;
  signalState.ending = true;
  // No worker outlives the program: they are stopped before its ending runs.
  stopAllWorkerPools();
  // No child outlives the run, and none keeps the terminal's foreground.
  beginEndingChildGroups();
  if (signalState.handler != nullptr) signalState.handler(signal);
  endBySignal(signal);
}

bool terminationEnding() { return signalState.ending; }

int signalWakeDescriptor() { return signalState.wakeRead; }

void drainSignalWake() {
  if (signalState.wakeRead < 0) return;
  char bytes[64];
  while (read(signalState.wakeRead, bytes, sizeof bytes) > 0) {
  }
}

short waitOnDescriptorOrSignal(int descriptor, short events, int waitMs) {
  struct pollfd waits[2] = {{descriptor, events, 0}, {signalState.wakeRead, POLLIN, 0}};
  if (poll(waits, 2, waitMs) <= 0) return 0;
  if (waits[1].revents != 0) drainSignalWake();
  return waits[0].revents;
}

bool takeResizeRequest() {
  if (signalState.resize == 0) return false;
  signalState.resize = 0;
  return true;
}

void requestSuspend() { signalState.suspend = 1; }

void runPendingSuspend() {
  if (signalState.suspend == 0 || signalState.ending) return;
  signalState.suspend = 0;
  if (signalState.suspendStep != nullptr) {
    signalState.suspendStep();
    ++signalState.suspends;
  }
}

unsigned long suspendCount() { return signalState.suspends; }

void setSuspendStep(void (*step)()) { signalState.suspendStep = step; }

void resetSignals() {
  signalState.termination = 0;
  signalState.resize = 0;
  signalState.suspend = 0;
  signalState.ending = false;
  signalState.handler = nullptr;
  resetChildGroups();
  drainSignalWake();
}
