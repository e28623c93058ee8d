// Temporary files "TMP<n>.$$$" in the current directory: created exclusively, written, read back.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/dos_file_stream.h"
#include "platform/files/file_faults.h"

namespace {
// The largest number that keeps the name a DOS name (a base of 8 characters).
constexpr unsigned long LAST_TEMPORARY_NUMBER = 99999;
}  // namespace

DosFile* createTemporaryFile(std::string& name) {
  errno = EEXIST;  // what is left when every number is taken
  while (dosFiles.nextTemporaryNumber <= LAST_TEMPORARY_NUMBER) {
    std::string candidate = "TMP" + std::to_string(dosFiles.nextTemporaryNumber++) + ".$$$";
    if (fileFaultDue(FileOperation::open, candidate)) break;
    // Read back through this descriptor later; nobody else may write it meanwhile.
    int fd = open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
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

bool readTemporaryFileBack(DosFile* file) {
  if (file == nullptr || file->kind != StreamKind::temporaryWrite || !flushStream(file))
    return false;
  if (lseek(file->fd, 0, SEEK_SET) != 0) {
    file->failed = true;
    return false;
  }
  file->kind = StreamKind::temporaryRead;
  file->buffer.clear();
  file->position = 0;
  file->atEnd = false;
  return true;
}
