// A picture decoded on a detached thread that shares only its own result with the caller.
#include "platform/pictures/picture_job.h"

#include <pthread.h>
#include <signal.h>

#include <mutex>
#include <thread>
#include <utility>

struct PictureJob::Shared {
  std::string path;
  DecodeLimits limits;
  std::atomic<bool> stop{false};
  std::atomic<bool> done{false};
  DecodeResult result;
};

PictureJob::PictureJob(std::string path, DecodeLimits limits)
    : shared_(std::make_shared<Shared>()) {
  shared_->path = std::move(path);
  shared_->limits = limits;
  // The thread takes no signal: the handlers' notes and the self-pipe stay
  // the key loop's, which acts on them where it waits.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  std::thread([shared = shared_] {
    DecodeResult result = decodeGifFile(shared->path, shared->limits, &shared->stop);
    shared->result = std::move(result);
    shared->done.store(true, std::memory_order_release);
  }).detach();
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

PictureJob::~PictureJob() { abandon(); }

const std::string& PictureJob::path() const { return shared_->path; }

bool PictureJob::done() const { return shared_->done.load(std::memory_order_acquire); }

DecodeResult PictureJob::take() {
  if (!done()) return {};
  return std::exchange(shared_->result, DecodeResult{});
}

void PictureJob::abandon() { shared_->stop.store(true, std::memory_order_relaxed); }
