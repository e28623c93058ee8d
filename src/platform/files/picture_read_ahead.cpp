// Readers filling a window of picture starts ahead of the scan, taken in order by the program's thread.
#include "platform/files/picture_read_ahead.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdlib>

#include "platform/files/dos_file_stream.h"
#include "platform/files/dos_files.h"
#include "platform/files/file_faults.h"
#include "platform/files/picture_folder.h"
#include "platform/system/signals.h"

namespace {

constexpr int DEFAULT_READERS = 64;
constexpr int MOST_READERS = 256;
// Slots per reader: enough given names that a reader is rarely idle while
// the program waits for one slow picture (64 readers: 256 slots, 1 MiB).
constexpr std::size_t SLOTS_PER_READER = 4;
// How often a wait for a result looks for a termination.
constexpr auto TERMINATION_LOOK = std::chrono::milliseconds(50);
// A picture read from the page cache takes some microseconds, one on a
// network mount at least a round trip. The readers start once this many
// of the last sixteen pictures read in turn took this long: a single
// one may have waited for the processor on a busy machine.
constexpr auto WAITING_READ = std::chrono::microseconds(250);
constexpr int WAITING_READS_TO_START = 2;
constexpr unsigned RECENT_READS = 0xFFFFu;

bool readersAtOnce = false;

// The pictures readers may keep open for the scan to read on from at once:
// one a slot, but no more than a quarter of the descriptors the process may
// have, so the readers' own opens and the program's still get theirs.
int keepableDescriptors(std::size_t slots) {
  struct rlimit limit {};
  std::size_t most = slots;
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    most = std::min<std::size_t>(most, static_cast<std::size_t>(limit.rlim_cur / 4));
  return static_cast<int>(most);
}

}  // namespace

void startReadersAtOnce(bool atOnce) { readersAtOnce = atOnce; }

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
      wanted_(readers),
      slots_(SLOTS_PER_READER * static_cast<std::size_t>(readers < 1 ? 1 : readers)),
      mayKeep_(keepableDescriptors(slots_.size())),
      pool_([this] { work(); }, [this] { stop(); }) {
  const int find = findDirectoryDescriptor();
  // Its own descriptor: the find's is closed when its listing ends, while
  // the last pictures are still being read.
  directory_ = find < 0 ? -1 : fcntl(find, F_DUPFD_CLOEXEC, 0);
}

PictureReadAhead::PictureReadAhead(const std::string& directory, int readers)
    : lookFirst_(false),
      wanted_(readers),
      slots_(SLOTS_PER_READER * static_cast<std::size_t>(readers < 1 ? 1 : readers)),
      mayKeep_(keepableDescriptors(slots_.size())),
      pool_([this] { work(); }, [this] { stop(); }) {
  // The held picture folder itself when that is the directory named.
  directory_ = openFolderListing(directory);
}

PictureReadAhead::~PictureReadAhead() {
  pool_.stopAndJoin();
  // Pictures read but never taken (a build that stopped early).
  for (Slot& slot : slots_)
    if (slot.start.rest >= 0) close(slot.start.rest);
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

PictureStart& PictureReadAhead::take() {
  Slot& slot = slots_[taken_ % slots_.size()];
  if (!startTried_ && readersAtOnce) {
    startTried_ = true;
    pool_.start(wanted_);
  }
  if (readers() == 0) {
    lookInTurn(slot);
    if (readers() == 0) return inTurn_;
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

void PictureReadAhead::pass() {
  Slot& slot = slots_[taken_ % slots_.size()];
  ++taken_;
  if (!slot.keptOpen) return;
  if (slot.start.rest >= 0) close(slot.start.rest);
  slot.start.rest = -1;
  std::lock_guard<std::mutex> held(lock_);
  slot.keptOpen = false;
  --kept_;
}

void PictureReadAhead::lookInTurn(const Slot& slot) {
  // No reader runs: nothing else claims a slot. What the program did with
  // the last picture handed on since then was, above all, reading it.
  const auto now = std::chrono::steady_clock::now();
  if (taken_ > 0) {
    const bool waited = now - handedOn_ >= WAITING_READ;
    recentReads_ = ((recentReads_ << 1) | (waited ? 1u : 0u)) & RECENT_READS;
  }
  if (!startTried_ && std::popcount(recentReads_) >= WAITING_READS_TO_START) {
    startTried_ = true;
    // From this picture on, the readers read ahead.
    if (pool_.start(wanted_) > 0) return;
  }
  inTurn_.listed =
      lookFirst_ ? regularFileRecord(directory_, slot.name.c_str(), inTurn_.record) : true;
  inTurn_.error = PictureStart::NOT_READ;
  inTurn_.held = 0;
  claimed_ = taken_ + 1;
  handedOn_ = std::chrono::steady_clock::now();
}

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
    // Counted before the read, so the readers together never keep more.
    const bool mayKeep = kept_ < mayKeep_;
    if (mayKeep) ++kept_;
    held.unlock();
    readPictureStart(directory_, slot.name, lookFirst_, mayKeep, slot.start);
    held.lock();
    slot.keptOpen = slot.start.rest >= 0;
    if (mayKeep && !slot.keptOpen) --kept_;
    slot.done = true;
    if (awaited_ == index) resultReady_.notify_one();
  }
}

void PictureReadAhead::stop() {
  std::lock_guard<std::mutex> held(lock_);
  stopping_ = true;
  nameGiven_.notify_all();
}
