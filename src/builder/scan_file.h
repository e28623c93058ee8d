// The scan file TMPn.$$$: one build's entry lines, written by the scan and read back by the sort.
#pragma once

#include <string>

#include "builder/entry_line_sink.h"

struct DosFile;

// The one owner of an open scan file. One that is not discarded by the time
// its owner goes is discarded then, so no road of the build leaves it behind.
class ScanFile : public EntryLineSink {
 public:
  ScanFile() = default;
  ~ScanFile() override;
  ScanFile(ScanFile&& other) noexcept;
  ScanFile& operator=(ScanFile&& other) noexcept;

  // Creates "TMP<n>.$$$" in the current directory, which this user alone may
  // read and write; false when none can be made.
  bool create();
  bool isOpen() const { return file_ != nullptr; }
  // The name it was created under; empty when none is open.
  const std::string& name() const { return name_; }

  // Writes one entry line; false once a write has failed.
  bool take(const std::string& line) override;
  // Ends the writing and reads from the start through the same descriptor,
  // so what is read is what was written, whatever has become of the name
  // meanwhile. False when a write failed.
  bool turnToReading();
  // The next line into an 80-byte buffer, as readLine gives it; null at the end.
  char* readLine(char* buffer);
  // True once a read or a write has failed.
  bool failed() const;
  // Closes and removes it; nothing when none is open.
  void discard();

 private:
  DosFile* file_ = nullptr;
  std::string name_;
};
