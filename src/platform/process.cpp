// The process's standard streams and its ending, on POSIX.
#include "platform/process.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

bool standardOutputIsTerminal() { return isatty(1) == 1; }

void standardErrorWrite(const char* text) {
  std::size_t count = std::strlen(text);
  while (count > 0) {
    ssize_t written = write(2, text, count);
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    text += written;
    count -= static_cast<std::size_t>(written);
  }
}

void endProcessBySignal(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t unblocked;
  sigemptyset(&unblocked);
  sigaddset(&unblocked, signal);
  sigprocmask(SIG_UNBLOCK, &unblocked, nullptr);
  raise(signal);
  _exit(128 + signal);
}
