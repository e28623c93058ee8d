// Work in a forked child killed with SIGKILL at a seeded moment, for tests of what a crash leaves behind.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The seed of a fault test: ZANTOR_FAULT_SEED when it is set, else a fresh
// random one. Tests print it with every failure, so a run can be repeated.
std::uint64_t faultSeed();
// "seed N (repeat with ZANTOR_FAULT_SEED=N)", for SCOPED_TRACE.
std::string faultSeedNote(std::uint64_t seed);

// Forks; the child runs `work` and ends with _exit(0) (1 when it threw).
// The parent waits the given microseconds from the fork, then kills the
// child with SIGKILL (delay < 0: never) and reaps it. Returns true when the
// kill came before the child ended.
bool runChildAndKill(const std::function<void()>& work, long delayMicroseconds);

// Runs `work` in a child to its end; the microseconds it took, -1 when the
// child did not end with status 0.
long timeChild(const std::function<void()>& work);
