// Running test code in a child process as the unprivileged user 65534 (CI runs as root).
#pragma once

#include <functional>

// Forks; the child gives up every group and takes uid and gid 65534, runs
// `body` and exits with its result. Returns that result, or -1 when the
// child could not drop its rights or died of a signal.
int runAsUnprivileged(const std::function<int()>& body);
