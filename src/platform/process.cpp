// The process's standard streams and its ending, on POSIX.
#include "platform/process.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "platform/descriptor_write.h"

bool standardOutputIsTerminal() { return isatty(1) == 1; }

void standardErrorWrite(const char* text) { writeAllBytes(2, text, std::strlen(text)); }

void endProcessBySignal(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  // Unblocking comes after the default action is restored, so an instance already pending cannot
  // run the old handler; left blocked, the raised signal would only stay pending.
  sigset_t unblocked;
  sigemptyset(&unblocked);
  sigaddset(&unblocked, signal);
  sigprocmask(SIG_UNBLOCK, &unblocked, nullptr);
  raise(signal);
  // Reached only if the raised signal did not end the process; signal 15 gives status 143.
  _exit(128 + signal);
}
