// Paths on Linux: the current directory, splitting and joining.
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/files/dos_files.h"

// Asks the system for the current directory, growing the buffer until it fits, and splits and
// joins paths. The directory part keeps its final slash and the extension its dot, so joining the
// parts with an empty drive gives the path back.
std::string currentDirectory() {
  std::vector<char> buffer(256);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    // A current directory that was removed has no name: "." still names it.
    if (errno != ERANGE) return ".";
    buffer.resize(buffer.size() * 2);
  }
  return std::string(buffer.data());
}

PathParts splitPath(const std::string& path) {
  PathParts parts;
  std::size_t slash = path.rfind('/');
  std::size_t restStart = slash == std::string::npos ? 0 : slash + 1;
  parts.directory = path.substr(0, restStart);
  std::string rest = path.substr(restStart);
  // Searched only after the last slash: "a.b/c" has no extension, "x.tar.gz" gives "x.tar" and
  // ".gz".
  std::size_t dot = rest.rfind('.');
  if (dot == std::string::npos) {
    parts.name = rest;
  } else {
    parts.name = rest.substr(0, dot);
    parts.extension = rest.substr(dot);
  }
  return parts;
}

std::string joinPath(const std::string& drive, const std::string& directory,
                     const std::string& name, const std::string& extension) {
  std::string path = drive + directory;
  if (!directory.empty() && directory.back() != '/') path += '/';
  return path + name + extension;
}
