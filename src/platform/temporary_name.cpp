// Temporary files "TMP<n>.$$$" in the current directory, created exclusively.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos_file_stream.h"
#include "platform/file_faults.h"

namespace {
// The largest number that keeps the name a DOS name (a base of 8 characters).
constexpr unsigned long LAST_TEMPORARY_NUMBER = 99999;
}

DosFile* createTemporaryFile(std::string& name) {
  errno = EEXIST;  // what is left when every number is taken
  while (dosFiles.nextTemporaryNumber <= LAST_TEMPORARY_NUMBER) {
    std::string candidate = "TMP" + std::to_string(dosFiles.nextTemporaryNumber++) + ".$$$";
    if (fileFaultDue(FileOperation::open, candidate)) break;
    int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      noteOpenSuccess();
      name = candidate;
      return newStream(StreamKind::temporaryWrite, fd, candidate);
    }
    if (errno != EEXIST) break;
  }
  noteOpenFailure(errno);
  return nullptr;
}
