// What tells one state of a file from another: device, inode, size and modification time.
#pragma once

#include <string>

#include "platform/files/link_rule.h"

// A file as it stood when looked at. Two looks at the same name give the
// same state as long as nobody replaced, rewrote or touched the file. The
// access fields tell who may read it, for copies that must give no more.
struct FileIdentity {
  bool exists = false;
  unsigned long long device = 0;
  unsigned long long inode = 0;
  unsigned long long size = 0;
  long long modifiedSeconds = 0;
  long modifiedNanoseconds = 0;
  unsigned mode = 0;  // the permission bits
  unsigned owner = 0;
  unsigned group = 0;
};

// The same file (device and inode) with the same size and modification
// time to the nanosecond; two files that do not exist are the same too.
bool sameFileState(const FileIdentity& first, const FileIdentity& second);
// The file an open descriptor stands for; none for a negative descriptor.
FileIdentity descriptorIdentity(int descriptor);
// The file a name stands for now, its links followed by the rule; a name
// that the rule does not let through counts as no file.
FileIdentity pathIdentity(const std::string& path, LinkRule links = LinkRule::follow);
