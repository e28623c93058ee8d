// Readers filling a window of picture starts ahead of the scan, taken in order by the program's thread.
#include "platform/files/picture_read_ahead.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "platform/dos_files.h"
#include "platform/file_faults.h"
#include "platform/signals.h"

namespace {

constexpr int DEFAULT_READERS = 64;
constexpr int MOST_READERS = 256;
// Slots per reader: one being read, one read and waiting to be taken.
constexpr std::size_t SLOTS_PER_READER = 4;
// How often a wait for a result looks for a termination.
constexpr auto TERMINATION_LOOK = std::chrono::milliseconds(50);

}  // namespace

int pictureReaders() {
  if (fileFaultArmed(FileOperation::open) || fileFaultArmed(FileOperation::read)) return 1;
  const char* text = std::getenv("ZANTOR_READERS");
  if (text == nullptr || *text == '\0') return DEFAULT_READERS;
  long value = 0;
  for (const char* digit = text; *digit != '\0'; ++digit) {
    if (*digit < '0' || *digit > '9') return DEFAULT_READERS;
    value = value * 10 + (*digit - '0');
    if (value > MOST_READERS) return DEFAULT_READERS;
  }
  return value < 1 ? DEFAULT_READERS : static_cast<int>(value);
}

PictureReadAhead::PictureReadAhead(int readers)
    : lookFirst_(true),
      slots_(SLOTS_PER_READER * static_cast<std::size_t>(readers < 1 ? 1 : readers)),
      pool_([this] { work(); }, [this] { stop(); }) {
  const int find = findDirectoryDescriptor();
  // Its own descriptor: the find's is closed when its listing ends, while
  // the last pictures are still being read.
  directory_ = find < 0 ? -1 : fcntl(find, F_DUPFD_CLOEXEC, 0);
  if (directory_ >= 0) pool_.start(readers);
}

PictureReadAhead::PictureReadAhead(const std::string& directory, int readers)
    : lookFirst_(false),
      slots_(SLOTS_PER_READER * static_cast<std::size_t>(readers < 1 ? 1 : readers)),
      pool_([this] { work(); }, [this] { stop(); }) {
  directory_ =
      open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory_ >= 0) pool_.start(readers);
}

PictureReadAhead::~PictureReadAhead() {
  pool_.stopAndJoin();
  if (directory_ >= 0) close(directory_);
}

void PictureReadAhead::give(const std::string& name) {
  std::lock_guard<std::mutex> held(lock_);
  Slot& slot = slots_[given_ % slots_.size()];
  slot.name = name;
  slot.done = false;
  slot.start.listed = !lookFirst_;
  ++given_;
  if (idle_ > 0) nameGiven_.notify_one();
}

const PictureStart& PictureReadAhead::take() {
  Slot& slot = slots_[taken_ % slots_.size()];
  if (readers() == 0) {
    // No reader could be started: the work is done here, in turn.
    if (!slot.done) readPictureStart(directory_, slot.name, lookFirst_, slot.start);
    slot.done = true;
    return slot.start;
  }
  std::unique_lock<std::mutex> held(lock_);
  while (!slot.done) {
    awaited_ = taken_;
    resultReady_.wait_for(held, TERMINATION_LOOK);
    if (pendingTermination() != 0) {
      // The ending stops and joins the readers, which takes this lock.
      held.unlock();
      runPendingTermination();
      held.lock();
    }
  }
  awaited_ = UINT64_MAX;
  return slot.start;
}

void PictureReadAhead::pass() { ++taken_; }

void PictureReadAhead::work() {
  std::unique_lock<std::mutex> held(lock_);
  for (;;) {
    while (!stopping_ && claimed_ == given_) {
      ++idle_;
      nameGiven_.wait(held);
      --idle_;
    }
    if (stopping_) return;
    const std::uint64_t index = claimed_++;
    Slot& slot = slots_[index % slots_.size()];
    held.unlock();
    readPictureStart(directory_, slot.name, lookFirst_, slot.start);
    held.lock();
    slot.done = true;
    if (awaited_ == index) resultReady_.notify_one();
  }
}

void PictureReadAhead::stop() {
  std::lock_guard<std::mutex> held(lock_);
  stopping_ = true;
  nameGiven_.notify_all();
}
