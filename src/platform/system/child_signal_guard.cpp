// While a child runs: SIGINT and SIGQUIT ignored, as system() does; SIGTSTP by default for a viewer.
#include <signal.h>

#include "platform/system/signals.h"

namespace {

// Guards may nest: the outermost one saves and restores.
struct ChildGuardState {
  int depth = 0;
  struct sigaction savedInterrupt {};
  struct sigaction savedQuit {};
  int stopDepth = 0;
  struct sigaction savedStop {};
};

ChildGuardState childGuardState;

struct sigaction withHandler(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  return action;
}

}  // namespace

ChildSignalGuard::ChildSignalGuard() {
  if (childGuardState.depth++ > 0) return;
  struct sigaction ignore = withHandler(SIG_IGN);
  sigaction(SIGINT, &ignore, &childGuardState.savedInterrupt);
  sigaction(SIGQUIT, &ignore, &childGuardState.savedQuit);
}

ChildSignalGuard::~ChildSignalGuard() {
  if (--childGuardState.depth > 0) return;
  sigaction(SIGINT, &childGuardState.savedInterrupt, nullptr);
  sigaction(SIGQUIT, &childGuardState.savedQuit, nullptr);
}

JobStopGuard::JobStopGuard() {
  if (childGuardState.stopDepth++ > 0) return;
  struct sigaction byDefault = withHandler(SIG_DFL);
  sigaction(SIGTSTP, &byDefault, &childGuardState.savedStop);
}

JobStopGuard::~JobStopGuard() {
  if (--childGuardState.stopDepth > 0) return;
  sigaction(SIGTSTP, &childGuardState.savedStop, nullptr);
}
