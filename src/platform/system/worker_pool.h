// Worker threads: the one place the program starts a thread, and what such a thread may touch.
//
// The program runs in one thread: the key loop, the screen and its model,
// the catalogue store, every stream and save, the file seam and the signal
// notes are that thread's alone. A worker started here has every signal
// blocked from its first instruction (only the program's thread takes
// them), never changes a signal's disposition, never writes to the
// terminal, and touches only what its owner hands it behind the owner's
// own lock. The picture read-ahead of a catalogue build
// (platform/files/picture_read_ahead.h) is the one owner today.
#pragma once

#include <functional>
#include <thread>
#include <vector>

class WorkerPool {
 public:
  // `body` runs in each worker until it returns; `stop`, called in the
  // program's thread, must make every body return soon (set the owner's
  // flag and wake its waits).
  WorkerPool(std::function<void()> body, std::function<void()> stop);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Starts up to `count` more workers; how many did start. A thread the
  // system refuses (its limit reached) ends the starting, not the program.
  int start(int count);
  int started() const { return static_cast<int>(threads_.size()); }
  // Calls `stop` and joins every worker; safe to call again.
  void stopAndJoin();

 private:
  std::function<void()> body_;
  std::function<void()> stop_;
  std::vector<std::thread> threads_;
};

// Stops and joins the workers of every pool still running: the program's
// ending runs this before it ends, so no worker outlives it.
void stopAllWorkerPools();

// For tests: after `allowed` more workers have started, every start fails
// as at the system's thread limit (negative: none fails).
void failWorkerStartsAfter(int allowed);
