// File descriptors 1 and 2 into files while alive, for a run for scripts in the test's own process.
#pragma once

#include <string>

class ScratchDirectory;

class CapturedDescriptors {
 public:
  // The two files go into `directory`.
  explicit CapturedDescriptors(const ScratchDirectory& directory);
  ~CapturedDescriptors();
  CapturedDescriptors(const CapturedDescriptors&) = delete;
  CapturedDescriptors& operator=(const CapturedDescriptors&) = delete;

  // Gives 1 and 2 back; the captured text stays readable.
  void restore();
  std::string out() const;
  std::string err() const;

 private:
  std::string outPath_, errPath_;
  int savedOut_ = -1, savedErr_ = -1;
};
