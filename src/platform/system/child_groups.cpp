// The children's process groups, SIGTERM, a second's grace and SIGKILL at the ending.
#include "platform/system/child_groups.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/system/monotonic_clock.h"

namespace {

// A group that ignores SIGTERM gets this long before SIGKILL.
constexpr int ENDING_GRACE_MS = 1000;
// How often the grace looks whether the groups have ended.
constexpr int ENDING_LOOK_MS = 10;
// After SIGKILL only a process stuck in the kernel is left; the ending does
// not wait for it longer than this.
constexpr int KILLED_WAIT_MS = 500;

struct ChildGroupState {
  std::vector<pid_t> groups;
  bool terminated = false;  // SIGTERM sent
  long long terminatedMs = 0;
};

ChildGroupState childGroupState;

// True once nothing of the group is left: its leader reaped (here, or
// earlier by its owner) and no other process of it alive.
bool groupGone(pid_t group) {
  int status = 0;
  pid_t done = waitpid(group, &status, WNOHANG);
  if (done == 0) return false;  // the leader still runs
  return kill(-group, 0) != 0 && errno == ESRCH;
}

// The terminal's foreground back to this process's group, if one of the
// children's groups has it. SIGTTOU is blocked: from the background the
// call would stop the process.
void takeForegroundBack() {
  int terminal = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (terminal < 0) return;
  const pid_t foreground = tcgetpgrp(terminal);
  const auto& groups = childGroupState.groups;
  if (std::find(groups.begin(), groups.end(), foreground) != groups.end()) {
    sigset_t only, kept;
    sigemptyset(&only);
    sigaddset(&only, SIGTTOU);
    sigprocmask(SIG_BLOCK, &only, &kept);
    tcsetpgrp(terminal, getpgrp());
    sigprocmask(SIG_SETMASK, &kept, nullptr);
  }
  close(terminal);
}

// Sleeps `waitMs`, whatever signals come.
void sleepFor(int waitMs) {
  const long long until = monotonicMilliseconds() + waitMs;
  for (long long left = waitMs; left > 0; left = until - monotonicMilliseconds()) {
    struct timespec pause {
      0, static_cast<long>(left) * 1000000L
    };
    nanosleep(&pause, nullptr);
  }
}

// Waits until every group is gone or the clock passes `until`; the groups
// left.
std::vector<pid_t> waitForGroups(std::vector<pid_t> groups, long long until) {
  for (;;) {
    std::erase_if(groups, groupGone);
    if (groups.empty() || monotonicMilliseconds() >= until) return groups;
    sleepFor(ENDING_LOOK_MS);
  }
}

}  // namespace

void noteChildGroup(pid_t group) {
  if (group > 0) childGroupState.groups.push_back(group);
}

void forgetChildGroup(pid_t group) { std::erase(childGroupState.groups, group); }

void beginEndingChildGroups() {
  if (childGroupState.terminated) return;
  childGroupState.terminated = true;
  childGroupState.terminatedMs = monotonicMilliseconds();
  takeForegroundBack();
  for (pid_t group : childGroupState.groups) {
    kill(-group, SIGTERM);
    // A group stopped (a viewer stopped by Ctrl-Z) acts on it once continued.
    kill(-group, SIGCONT);
  }
}

void finishEndingChildGroups() {
  beginEndingChildGroups();
  std::vector<pid_t> left =
      waitForGroups(childGroupState.groups, childGroupState.terminatedMs + ENDING_GRACE_MS);
  for (pid_t group : left) kill(-group, SIGKILL);
  waitForGroups(left, monotonicMilliseconds() + KILLED_WAIT_MS);
  childGroupState.groups.clear();
}

void resetChildGroups() { childGroupState = ChildGroupState{}; }
