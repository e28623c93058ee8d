// The scan file: created exclusively, written line by line, read back through its descriptor, removed.
#include "builder/scan_file.h"

#include <utility>

#include "platform/files/dos_files.h"

ScanFile::~ScanFile() { discard(); }

ScanFile::ScanFile(ScanFile&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)), name_(std::move(other.name_)) {
  // A moved-from string has an unspecified value; clearing it keeps the name empty while file_ is
  // null.
  other.name_.clear();
}

ScanFile& ScanFile::operator=(ScanFile&& other) noexcept {
  // Without this check a self-move would discard the very file it should keep.
  if (this != &other) {
    discard();
    file_ = std::exchange(other.file_, nullptr);
    name_ = std::move(other.name_);
    other.name_.clear();
  }
  return *this;
}

bool ScanFile::create() {
  // Gives up a file still held, whose pointer the next line would overwrite.
  discard();
  file_ = createTemporaryFile(name_);
  if (file_ == nullptr) name_.clear();
  return file_ != nullptr;
}

bool ScanFile::take(const std::string& line) { return writeText(file_, line.c_str()); }

bool ScanFile::turnToReading() { return readTemporaryFileBack(file_); }

char* ScanFile::readLine(char* buffer) { return ::readLine(buffer, file_); }

bool ScanFile::failed() const { return streamError(file_); }

void ScanFile::discard() {
  // The exchange nulls file_ first, so a later discard, such as the destructor's, cannot pass the
  // same stream again.
  abandonFile(std::exchange(file_, nullptr));
  name_.clear();
}
