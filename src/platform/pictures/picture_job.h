// Decoding one picture on a thread of its own, so that the key loop never waits for it.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "platform/pictures/gif_frames.h"
#include "platform/pictures/picture_drawing.h"

// Starts decoding at once, on a worker of the system room's pool (every
// signal blocked in it, joined before the program ends). The caller asks
// whether it is done between its own waits; dropping the job (or abandon)
// tells the decoding to stop, and the worker ends within one read of the
// file or one drawing; dropping never waits for it.
// Where a job draws its first frame once decoded: as large as fits in the
// cells of `area` from (column, row), centred.
struct DrawPlan {
  CellArea area;
  int column = 1, row = 1;
  CellPixels cellPixels;
  GraphicsChoice graphics;
};

class PictureJob {
 public:
  explicit PictureJob(std::string path, DecodeLimits limits = {});
  // Decodes, then draws the first frame by the plan on the same thread:
  // drawing() gives the bytes, and result() keeps only the outcome and size.
  PictureJob(std::string path, DrawPlan plan, DecodeLimits limits = {});
  ~PictureJob();
  PictureJob(const PictureJob&) = delete;
  PictureJob& operator=(const PictureJob&) = delete;

  const std::string& path() const;
  bool done() const;
  // Once done: the result, moved out (a second call gives an empty one).
  DecodeResult take();
  // Once done, with a plan: the bytes that draw the first frame (empty when
  // the picture was not decoded).
  std::string drawing() const;
  void abandon();

  // What the caller and its worker share: the job's own state alone.
  struct Shared;

 private:
  PictureJob(std::string path, const DrawPlan* plan, DecodeLimits limits);
  std::shared_ptr<Shared> shared_;
};
