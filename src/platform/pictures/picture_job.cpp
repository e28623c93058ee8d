// A picture decoded by a worker of its own that shares only its own result with the caller.
#include "platform/pictures/picture_job.h"

#include <list>
#include <utility>

#include "platform/system/worker_pool.h"

struct PictureJob::Shared {
  std::string path;
  DecodeLimits limits;
  bool planned = false;
  DrawPlan plan;
  std::string drawing;
  std::atomic<bool> stop{false};
  std::atomic<bool> done{false};
  DecodeResult result;
  std::unique_ptr<WorkerPool> worker;
};

namespace {

// Jobs dropped before their worker ended: joined once it has, so that
// dropping a job never waits for its worker.
std::list<std::shared_ptr<PictureJob::Shared>> dropped;

void joinEndedWorkers() {
  dropped.remove_if([](const std::shared_ptr<PictureJob::Shared>& job) {
    return job->done.load(std::memory_order_acquire);
  });
}

// The worker's whole work: the file decoded, and its first frame drawn by
// the plan when there is one. It touches only the job's own state, and
// `done` is set last.
void run(PictureJob::Shared& shared) {
  DecodeResult result = decodeGifFile(shared.path, shared.limits, &shared.stop);
  if (shared.planned && result.outcome == DecodeOutcome::decoded &&
      !shared.stop.load(std::memory_order_relaxed)) {
    const DecodedPicture& picture = result.picture;
    const DrawPlan& plan = shared.plan;
    DrawRequest request;
    request.rgba = picture.frames[0].rgba.data();
    request.width = picture.width;
    request.height = picture.height;
    request.cellPixels = plan.cellPixels;
    request.graphics = plan.graphics;
    request.cells = fitPicture(picture.width, picture.height, plan.area, plan.cellPixels);
    request.column = plan.column + (plan.area.columns - request.cells.columns) / 2;
    request.row = plan.row + (plan.area.rows - request.cells.rows) / 2;
    shared.drawing = drawPicture(request);
    // Only the drawing is wanted: the frames go now, not with the job.
    result.picture.frames.clear();
    result.picture.frames.shrink_to_fit();
  }
  shared.result = std::move(result);
  shared.done.store(true, std::memory_order_release);
}

}  // namespace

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
  joinEndedWorkers();
  Shared* shared = shared_.get();
  shared->worker = std::make_unique<WorkerPool>([shared] { run(*shared); },
                                                [shared] { shared->stop.store(true); });
  // Without a worker (the system's thread limit), the picture is decoded here.
  if (shared->worker->start(1) == 0) run(*shared);
}

PictureJob::~PictureJob() {
  abandon();
  if (!done()) dropped.push_back(shared_);
}

const std::string& PictureJob::path() const { return shared_->path; }

bool PictureJob::done() const { return shared_->done.load(std::memory_order_acquire); }

DecodeResult PictureJob::take() {
  if (!done()) return {};
  return std::exchange(shared_->result, DecodeResult{});
}

std::string PictureJob::drawing() const { return done() ? shared_->drawing : std::string(); }

void PictureJob::abandon() { shared_->stop.store(true, std::memory_order_relaxed); }
