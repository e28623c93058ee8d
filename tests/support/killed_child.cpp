// Forked children killed at seeded moments.
#include "support/killed_child.h"

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

pid_t startChild(const std::function<void()>& work) {
  // Output still buffered would be copied into the child by the fork and could be printed twice.
  std::fflush(nullptr);
  pid_t child = fork();
  if (child == 0) {
    int status = 0;
    try {
      work();
    } catch (...) {
      status = 1;
    }
    // Leaves without running exit handlers or the destructors of the copied test objects, which
    // belong to the parent.
    _exit(status);
  }
  return child;
}

// The child must not have been reaped before: the loop retries on every error, an interrupted wait
// among them.
int reap(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
  }
  return status;
}

}  // namespace

std::uint64_t faultSeed() {
  const char* given = std::getenv("ZANTOR_FAULT_SEED");
  if (given != nullptr && *given != '\0') return std::strtoull(given, nullptr, 10);
  std::random_device device;
  return (static_cast<std::uint64_t>(device()) << 32) | device();
}

std::string faultSeedNote(std::uint64_t seed) {
  return "seed " + std::to_string(seed) +
         " (repeat with ZANTOR_FAULT_SEED=" + std::to_string(seed) + ")";
}

bool runChildAndKill(const std::function<void()>& work, long delayMicroseconds) {
  struct timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t child = startChild(work);
  if (child < 0) return false;
  if (delayMicroseconds >= 0) {
    struct timespec until = start;
    until.tv_sec += delayMicroseconds / 1000000;
    // 1250000 microseconds add 1 second above and 250000000 nanoseconds here. Both parts are below
    // a second, so one carry is enough.
    until.tv_nsec += (delayMicroseconds % 1000000) * 1000;
    if (until.tv_nsec >= 1000000000) {
      until.tv_nsec -= 1000000000;
      ++until.tv_sec;
    }
    // The deadline is absolute, so a sleep broken off by a signal resumes without growing longer.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) != 0) {
    }
    // The child is not reaped yet, so its process number cannot have passed to another process.
    kill(child, SIGKILL);
  }
  const int status = reap(child);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

long timeChild(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  pid_t child = startChild(work);
  if (child < 0) return -1;
  const int status = reap(child);
  const auto took = std::chrono::steady_clock::now() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(took).count());
}
