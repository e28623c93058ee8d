// A fresh directory for one test, removed with everything in it afterwards.
#pragma once

#include <string>

class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  // The directory, ending in '/'.
  const std::string& path() const { return path_; }
  // path() followed by `name`.
  std::string file(const std::string& name) const { return path_ + name; }

 private:
  std::string path_;
};

// Whole-file helpers for test data (binary: bytes as they are).
std::string readWholeFile(const std::string& path);
void writeWholeFile(const std::string& path, const std::string& bytes);
// True when something stands under the name (a link is followed).
bool fileExists(const std::string& path);
// Removes the name: 0, or -1 when it could not.
int deleteFile(const std::string& path);
// readWholeFile, or "<missing>" when there is no such file.
std::string fileOrMissing(const std::string& path);
