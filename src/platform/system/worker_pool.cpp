// Worker threads started with every signal blocked, and joined before the program ends.
#include "platform/system/worker_pool.h"

#include <signal.h>

#include <algorithm>
#include <system_error>

namespace {

// The pools that have workers running. Only the program's thread starts,
// stops and ends pools, so this list needs no lock.
struct WorkerPools {
  std::vector<WorkerPool*> running;
  int startsAllowed = -1;  // the seam: negative, every start is tried
};

WorkerPools workerPools;

void forget(WorkerPool* pool) {
  auto& running = workerPools.running;
  running.erase(std::remove(running.begin(), running.end(), pool), running.end());
}

}  // namespace

WorkerPool::WorkerPool(std::function<void()> body, std::function<void()> stop)
    : body_(std::move(body)), stop_(std::move(stop)) {}

WorkerPool::~WorkerPool() { stopAndJoin(); }

int WorkerPool::start(int count) {
  // A new thread takes the signal mask of the thread that starts it: with
  // every signal blocked here, no signal can reach a worker, even before
  // its first instruction.
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  int made = 0;
  for (; made < count; ++made) {
    if (workerPools.startsAllowed == 0) break;
    try {
      threads_.emplace_back(body_);
    } catch (const std::system_error&) {
      break;
    }
    if (workerPools.startsAllowed > 0) --workerPools.startsAllowed;
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (!threads_.empty() && std::find(workerPools.running.begin(), workerPools.running.end(),
                                     this) == workerPools.running.end())
    workerPools.running.push_back(this);
  return made;
}

void WorkerPool::stopAndJoin() {
  if (threads_.empty()) return;
  stop_();
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
  forget(this);
}

void stopAllWorkerPools() {
  while (!workerPools.running.empty()) workerPools.running.back()->stopAndJoin();
}

void failWorkerStartsAfter(int allowed) { workerPools.startsAllowed = allowed; }
