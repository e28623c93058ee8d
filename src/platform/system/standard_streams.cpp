// File descriptors 1 and 2: whether standard output is a terminal, and writes to standard error.
#include "platform/system/standard_streams.h"

#include <unistd.h>

#include <cstring>

#include "platform/system/descriptor_write.h"

bool standardOutputIsTerminal() { return isatty(1) == 1; }

bool standardErrorIsTerminal() { return isatty(2) == 1; }

void standardErrorWrite(const char* text) { writeAllBytes(2, text, std::strlen(text)); }

bool standardOutputWriteAll(const char* bytes, std::size_t count) {
  return writeAllBytes(1, bytes, count) == count;
}
