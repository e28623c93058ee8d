// A forked child that drops root's rights before running test code.
#include "support/unprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int runAsUnprivileged(const std::function<int()>& body) {
  // Output still buffered at the fork would be written twice, once by each process.
  std::fflush(nullptr);
  pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    constexpr uid_t nobody = 65534;
    // Groups go first: once the uid is given up, the process may no longer change them.
    if (setgroups(0, nullptr) != 0 || setresgid(nobody, nobody, nobody) != 0 ||
        setresuid(nobody, nobody, nobody) != 0)
      _exit(255);
    int result = body();
    // _exit does not flush stdio buffers.
    std::fflush(nullptr);
    _exit(result);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 255) return -1;
  return WEXITSTATUS(status);
}
