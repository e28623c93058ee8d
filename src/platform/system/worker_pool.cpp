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

// Never destroyed: a pool held by an object that ends with the program
// (the picture pane's job) is stopped by that object's destructor, which
// may run after this file's objects have ended.
WorkerPools& pools() {
  static WorkerPools* const list = new WorkerPools;
  return *list;
}

void forget(WorkerPool* pool) {
  auto& running = pools().running;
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
    if (pools().startsAllowed == 0) break;
    try {
      threads_.emplace_back(body_);
    } catch (const std::system_error&) {
      break;
    }
    if (pools().startsAllowed > 0) --pools().startsAllowed;
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (!threads_.empty() &&
      std::find(pools().running.begin(), pools().running.end(), this) == pools().running.end())
    pools().running.push_back(this);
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
  while (!pools().running.empty()) pools().running.back()->stopAndJoin();
}

void failWorkerStartsAfter(int allowed) { pools().startsAllowed = allowed; }
