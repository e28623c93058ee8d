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
  bool planned = false;
  DrawPlan plan;
  std::string drawing;
  std::atomic<bool> stop{false};
  std::atomic<bool> done{false};
  DecodeResult result;
};

PictureJob::PictureJob(std::string path, DecodeLimits limits)
    : PictureJob(std::move(path), nullptr, limits) {}

PictureJob::PictureJob(std::string path, DrawPlan plan, DecodeLimits limits)
    : PictureJob(std::move(path), &plan, limits) {}

PictureJob::PictureJob(std::string path, const DrawPlan* plan, DecodeLimits limits)
    : shared_(std::make_shared<Shared>()) {
  shared_->path = std::move(path);
  shared_->limits = limits;
  if (plan != nullptr) {
    shared_->planned = true;
    shared_->plan = *plan;
  }
  // The thread takes no signal: the handlers' notes and the self-pipe stay
  // the key loop's, which acts on them where it waits.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  std::thread([shared = shared_] {
    DecodeResult result = decodeGifFile(shared->path, shared->limits, &shared->stop);
    if (shared->planned && result.outcome == DecodeOutcome::decoded &&
        !shared->stop.load(std::memory_order_relaxed)) {
      const DecodedPicture& picture = result.picture;
      const DrawPlan& plan = shared->plan;
      DrawRequest request;
      request.rgba = picture.frames[0].rgba.data();
      request.width = picture.width;
      request.height = picture.height;
      request.cellPixels = plan.cellPixels;
      request.graphics = plan.graphics;
      request.cells = fitPicture(picture.width, picture.height, plan.area, plan.cellPixels);
      request.column = plan.column + (plan.area.columns - request.cells.columns) / 2;
      request.row = plan.row + (plan.area.rows - request.cells.rows) / 2;
      shared->drawing = drawPicture(request);
      // Only the drawing is wanted: the frames go now, not with the job.
      result.picture.frames.clear();
      result.picture.frames.shrink_to_fit();
    }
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

std::string PictureJob::drawing() const { return done() ? shared_->drawing : std::string(); }

void PictureJob::abandon() { shared_->stop.store(true, std::memory_order_relaxed); }
