// A fresh directory per test under the system's temporary directory.
#include "support/scratch_directory.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

// The constructor lets mkdtemp make a uniquely named directory and keeps its path with a closing
// slash; the destructor restores owner rights throughout the tree and removes it. The file helpers
// work on unconverted bytes: reading and writing throw when the file cannot be opened, while the
// existence test and the deletion answer by their return value.
ScratchDirectory::ScratchDirectory() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern =
      std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/zantor-test-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = std::string(name.data()) + "/";
  // Tests that run a child as an unprivileged user need to reach it.
  std::filesystem::permissions(name.data(), std::filesystem::perms::all);
}

ScratchDirectory::~ScratchDirectory() {
  // Taking the error code keeps these calls from throwing out of the destructor. The iterator
  // enters a directory only on the increment, after its rights have been restored.
  std::error_code ignored;
  // A test may have made the directory read-only; give the rights back first.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream bytes;
  // For an empty file this sets the failure bit on `bytes`, but str() still gives an empty string.
  bytes << in.rdbuf();
  return bytes.str();
}

void writeWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool fileExists(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0;
}

// unlink does not remove directories, so a directory's name gives -1.
int deleteFile(const std::string& path) { return unlink(path.c_str()) == 0 ? 0 : -1; }

std::string fileOrMissing(const std::string& path) {
  return std::filesystem::exists(path) ? readWholeFile(path) : "<missing>";
}
