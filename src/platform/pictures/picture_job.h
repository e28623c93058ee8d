// Decoding one picture on a thread of its own, so that the key loop never waits for it.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "platform/pictures/gif_frames.h"

// Starts decoding at once. The caller asks whether it is done between its
// own waits; dropping the job (or abandon) tells the decoding to stop, and
// the thread ends within one read of the file.
class PictureJob {
 public:
  explicit PictureJob(std::string path, DecodeLimits limits = {});
  ~PictureJob();
  PictureJob(const PictureJob&) = delete;
  PictureJob& operator=(const PictureJob&) = delete;

  const std::string& path() const;
  bool done() const;
  // Once done: the result, moved out (a second call gives an empty one).
  DecodeResult take();
  void abandon();

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};
