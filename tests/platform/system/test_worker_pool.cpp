// Worker pools at the program's end: a pool still running when the program
// exits is stopped and joined, whatever order the program's objects end in.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <memory>

#include "platform/system/worker_pool.h"

namespace {

// Made before the pool list of the platform (this file is linked first), so
// it ends after it, as the picture pane's job does in the program.
std::unique_ptr<WorkerPool> poolEndingWithTheProgram;
std::atomic<bool> stopWorker{false};

TEST(WorkerPoolEnd, APoolStillRunningAtExitIsJoinedAfterThePoolListHasEnded) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    poolEndingWithTheProgram = std::make_unique<WorkerPool>(
        [] {
          while (!stopWorker.load()) usleep(1000);
        },
        [] { stopWorker.store(true); });
    if (poolEndingWithTheProgram->start(1) != 1) _exit(3);
    std::exit(0);  // the program's objects end here, the pool among them
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
