// The advisory lock every run of the program takes on a file while it writes it anew, so two runs never write it at once.
#pragma once

#include <string>

#include "platform/files/link_rule.h"

// An exclusive flock on a regular file, let go when the lock goes.
class FileLock {
 public:
  FileLock() = default;
  ~FileLock();
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Locks the regular file that `path` stands for (its links treated by
  // `links`), waiting while another process holds it, at most `patienceMs`.
  // A lock taken on a file that was replaced meanwhile is taken again on
  // the new one. Not held when there is no such file to lock, or when the
  // lock stayed another's for all the patience: a writer that holds it for
  // ever cannot stop the save, which still looks whether the file changed
  // before it replaces it. A termination that arrives while it waits is
  // acted on.
  static FileLock take(const std::string& path, LinkRule links, int patienceMs);
  bool held() const { return fd_ >= 0; }

 private:
  explicit FileLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};
