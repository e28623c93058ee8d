// Stopping the process as a shell's job by SIGTSTP, and waiting for the foreground by SIGTTOU.
#include "platform/terminal/detail/job_stop.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/system/signals.h"

namespace {

// While alive, `signal` has its default action and is not blocked.
class DefaultAction {
 public:
  explicit DefaultAction(int signal) : signal_(signal) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal_, &action, &kept_);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal_);
    sigprocmask(SIG_UNBLOCK, &only, &keptMask_);
  }
  ~DefaultAction() {
    sigprocmask(SIG_SETMASK, &keptMask_, nullptr);
    sigaction(signal_, &kept_, nullptr);
  }
  DefaultAction(const DefaultAction&) = delete;
  DefaultAction& operator=(const DefaultAction&) = delete;

 private:
  int signal_;
  struct sigaction kept_ {};
  sigset_t keptMask_{};
};

}  // namespace

bool canStopAsJob() {
  struct sigaction current {};
  if (sigaction(SIGTSTP, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) return false;
  return getpgrp() != getsid(0);
}

void stopAsJob() {
  DefaultAction stop(SIGTSTP);
  raise(SIGTSTP);
}

bool waitForForeground(int descriptor) {
  // Ending: the terminal is the shell's, and nobody need bring the process
  // to the foreground for it to end.
  if (pendingTermination() != 0) return false;
  if (tcgetpgrp(descriptor) == getpgrp()) return true;
  struct termios modes {};
  if (tcgetattr(descriptor, &modes) != 0) return false;
  // The modes as they are: from the background the call stops the process
  // and is made again once it is in the foreground. A termination that
  // comes meanwhile (with the SIGCONT that lets its handler run) ends the
  // wait; any other signal does not.
  DefaultAction wait(SIGTTOU);
  while (tcsetattr(descriptor, TCSANOW, &modes) != 0 && errno == EINTR &&
         pendingTermination() == 0) {
  }
  return false;
}
