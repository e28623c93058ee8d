// Bytes kept outside memory for the run: an unnamed temporary file, gone once closed or once the process ends.
#pragma once

#include <cstddef>
#include <functional>

class SpillFile {
 public:
  SpillFile() = default;
  ~SpillFile();
  SpillFile(SpillFile&& other) noexcept;
  SpillFile& operator=(SpillFile&& other) noexcept;
  SpillFile(const SpillFile&) = delete;
  SpillFile& operator=(const SpillFile&) = delete;

  // Adds the bytes at the end. The file is made at the first bytes, with no
  // name (so nobody can reach it, nor plant a link in its place), in TMPDIR
  // or /tmp. False when it cannot be made or written (a full disk): what
  // was there stays, without these bytes.
  bool append(const char* bytes, std::size_t count);
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Hands every byte, in order and in pieces, to `take`; false when a read
  // failed or `take` returned false.
  bool forEachPiece(const std::function<bool(const char* bytes, std::size_t count)>& take) const;
  // Closes the file; nothing is held any more.
  void clear();

 private:
  int descriptor_ = -1;
  std::size_t size_ = 0;
};
