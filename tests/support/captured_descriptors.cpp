// Capturing file descriptors 1 and 2 with dup2.
#include "support/captured_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "support/scratch_directory.h"

namespace {

// Sends what the process writes to descriptors 1 and 2 into two files, by swapping the descriptors
// themselves, so that writes that bypass stdio are caught too. The constructor keeps duplicates of
// the old targets, and restore() or the destructor puts them back.
void redirect(int descriptor, const std::string& path) {
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (file < 0) return;
  dup2(file, descriptor);
  close(file);
}

}  // namespace

CapturedDescriptors::CapturedDescriptors(const ScratchDirectory& directory)
    : outPath_(directory.file("captured-stdout")), errPath_(directory.file("captured-stderr")) {
  // Text still buffered belongs to the old targets and must leave before the swap.
  std::fflush(nullptr);
  savedOut_ = dup(1);
  savedErr_ = dup(2);
  redirect(1, outPath_);
  redirect(2, errPath_);
}

CapturedDescriptors::~CapturedDescriptors() { restore(); }

void CapturedDescriptors::restore() {
  if (savedOut_ < 0) return;
  // Flushed while 1 and 2 still lead to the files, or the last captured text would miss them.
  std::fflush(nullptr);
  dup2(savedOut_, 1);
  dup2(savedErr_, 2);
  close(savedOut_);
  close(savedErr_);
  // Marks the work as done, so the destructor's call after an explicit restore() does nothing.
  savedOut_ = savedErr_ = -1;
}

std::string CapturedDescriptors::out() const { return readWholeFile(outPath_); }
std::string CapturedDescriptors::err() const { return readWholeFile(errPath_); }
