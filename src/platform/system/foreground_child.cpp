// A viewer's own process group in the terminal's foreground, its stops passed on to the shell.
#include "platform/system/foreground_child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/system/child_groups.h"
#include "platform/system/signals.h"

namespace {

// A stop of the child does not wake the wait on its pidfd: the wait looks
// for one this often.
constexpr int STOP_LOOK_MS = 50;

// tcsetpgrp from the background would stop the process by SIGTTOU.
void setForeground(int terminal, pid_t group) {
  sigset_t only, kept;
  sigemptyset(&only);
  sigaddset(&only, SIGTTOU);
  sigprocmask(SIG_BLOCK, &only, &kept);
  tcsetpgrp(terminal, group);
  sigprocmask(SIG_SETMASK, &kept, nullptr);
}

}  // namespace

ForegroundChild::ForegroundChild() {
  terminal_ = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  inForeground_ = terminal_ >= 0 && tcgetpgrp(terminal_) == getpgrp();
}

ForegroundChild::~ForegroundChild() {
  if (terminal_ >= 0) close(terminal_);
}

void ForegroundChild::prepare(posix_spawnattr_t& attributes, posix_spawn_file_actions_t& actions) {
  short flags = 0;
  posix_spawnattr_getflags(&attributes, &flags);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, flags | POSIX_SPAWN_SETPGROUP);
  // Done in the child, after its group is made and before it runs.
  if (inForeground_) posix_spawn_file_actions_addtcsetpgrp_np(&actions, terminal_);
}

void ForegroundChild::started(pid_t pid) {
  pid_ = pid;
  noteChildGroup(pid);
}

void ForegroundChild::takeForeground() {
  if (inForeground_ && tcgetpgrp(terminal_) != getpgrp()) setForeground(terminal_, getpgrp());
}

void ForegroundChild::giveForeground() {
  if (inForeground_) setForeground(terminal_, pid_);
}

void ForegroundChild::relayStop() {
  takeForeground();
  // The stop the terminal makes of a Ctrl-Z: where a shell can continue
  // this process it stops as a job and returns once continued and in the
  // foreground (bg leaves it waiting there until fg); elsewhere at once.
  requestSuspend();
  runPendingSuspend();
  // Ending: the child is stopped with the rest.
  if (pendingTermination() != 0) return;
  inForeground_ = terminal_ >= 0 && tcgetpgrp(terminal_) == getpgrp();
  giveForeground();
  kill(-pid_, SIGCONT);
}

bool ForegroundChild::wait(int& status) {
  const int pidDescriptor = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
  bool ended = false;
  for (;;) {
    pid_t done = waitpid(pid_, &status, WNOHANG | WUNTRACED);
    if (done == pid_ && WIFSTOPPED(status)) {
      relayStop();
      continue;
    }
    if (done == pid_ || (done < 0 && errno != EINTR)) {
      if (done < 0) status = -1;
      ended = true;
      break;
    }
    if (pendingTermination() != 0) break;
    waitOnDescriptorOrSignal(pidDescriptor, POLLIN, STOP_LOOK_MS);
  }
  if (pidDescriptor >= 0) close(pidDescriptor);
  if (ended) {
    takeForeground();
    forgetChildGroup(pid_);
  }
  return ended;
}
