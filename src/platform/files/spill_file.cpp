// An unnamed temporary file that bytes are appended to and read back from.
#include "platform/files/spill_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

// Keeps appended bytes in a file with no lasting name and hands them back in order. The descriptor
// starts at -1 and is opened by the first append that carries bytes; size_ marks how much of the
// file counts. Reads and writes both give explicit offsets, so neither depends on the file
// position. clear returns the object to its starting state, ready for further appends.
constexpr std::size_t PIECE_BYTES = 64 * 1024;

std::string temporaryDirectory() {
  const char* directory = std::getenv("TMPDIR");
  // A relative TMPDIR is passed over, since it would depend on the current directory.
  return directory != nullptr && directory[0] == '/' ? directory : "/tmp";
}

// An unnamed file of this user's alone; -1 when none can be made.
int openUnnamed() {
  const std::string directory = temporaryDirectory();
  int descriptor = open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (descriptor >= 0) return descriptor;
  // A file system without unnamed files: a new name, removed at once.
  std::string pattern = directory + "/zantor-XXXXXX";
  descriptor = mkostemp(pattern.data(), O_CLOEXEC);
  if (descriptor >= 0) unlink(pattern.c_str());
  return descriptor;
}

}  // namespace

SpillFile::~SpillFile() { clear(); }

// The source is left at -1 and size 0, so only one object closes the descriptor.
SpillFile::SpillFile(SpillFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), size_(std::exchange(other.size_, 0)) {}

SpillFile& SpillFile::operator=(SpillFile&& other) noexcept {
  if (this != &other) {
    clear();
    descriptor_ = std::exchange(other.descriptor_, -1);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

bool SpillFile::append(const char* bytes, std::size_t count) {
  if (count == 0) return true;
  if (descriptor_ < 0) descriptor_ = openUnnamed();
  if (descriptor_ < 0) return false;
  std::size_t done = 0;
  while (done < count) {
    const ssize_t written =
        pwrite(descriptor_, bytes + done, count - done, static_cast<off_t>(size_ + done));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;  // the bytes past size_ count for nothing
    done += static_cast<std::size_t>(written);
  }
  // Moves only once all bytes are in, so an append after a failed one writes over the partial
  // bytes.
  size_ += count;
  return true;
}

bool SpillFile::forEachPiece(
    const std::function<bool(const char* bytes, std::size_t count)>& take) const {
  char piece[PIECE_BYTES];
  std::size_t offset = 0;
  while (offset < size_) {
    const std::size_t wanted = size_ - offset < PIECE_BYTES ? size_ - offset : PIECE_BYTES;
    const ssize_t got = pread(descriptor_, piece, wanted, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    // Zero here means the file ends before size_, which counts as a failure.
    if (got <= 0) return false;
    if (!take(piece, static_cast<std::size_t>(got))) return false;
    offset += static_cast<std::size_t>(got);
  }
  return true;
}

void SpillFile::clear() {
  if (descriptor_ >= 0) close(descriptor_);
  descriptor_ = -1;
  size_ = 0;
}
