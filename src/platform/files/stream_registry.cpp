// The registry of open streams, and why the last open failed.
#include <algorithm>
#include <cerrno>

#include "platform/files/dos_file_stream.h"

// Keeps the list of open streams and the reason noted for the latest open. newStream allocates a
// stream and lists it; releaseStream unlists it before deleting it, so the list keeps no dangling
// pointer. noteOpenFailure sorts errno values into a few reasons.
DosFileState dosFiles;

DosFile* newStream(StreamKind kind, int fd, const std::string& path) {
  DosFile* file = new DosFile;
  file->kind = kind;
  file->fd = fd;
  file->path = path;
  dosFiles.openStreams.push_back(file);
  return file;
}

void releaseStream(DosFile* file) {
  auto& streams = dosFiles.openStreams;
  streams.erase(std::remove(streams.begin(), streams.end(), file), streams.end());
  delete file;
}

void noteOpenFailure(int error) {
  switch (error) {
    case ENOENT:
    // A path that runs through a non-directory counts as missing too.
    case ENOTDIR:
      dosFiles.lastFailure = OpenFailure::missing;
      break;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
      dosFiles.lastFailure = OpenFailure::denied;
      break;
    default:
      dosFiles.lastFailure = OpenFailure::other;
  }
}

void noteOpenSuccess() { dosFiles.lastFailure = OpenFailure::none; }

OpenFailure lastOpenFailure() { return dosFiles.lastFailure; }
