// Buffered reading and writing of streams: text translation, line reads, sticky write errors, the file a stream stands for.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/files/dos_file_stream.h"
#include "platform/files/file_faults.h"
#include "platform/system/descriptor_write.h"
#include "platform/text/locale_text.h"

namespace {

constexpr char CTRL_Z = 26;

bool isReadStream(const DosFile* file) {
  return file != nullptr &&
         (file->kind == StreamKind::textRead || file->kind == StreamKind::binaryRead ||
          file->kind == StreamKind::temporaryRead);
}

bool makeBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && (flags & O_NONBLOCK) != 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// Refills the buffer; false at the end of the file or on a read error. Every
// refill is a point where a pending termination is acted on, so a long read
// (a huge picture, a slow disk) never holds the ending up.
bool refill(DosFile* file) {
  runPendingTermination();
  if (file->atEnd) return false;
  if (file->held) {
    // Held bytes have no file behind them: what lies past them is unknown.
    if (!file->heldWhole) file->ranPastHeld = true;
    file->buffer.clear();
    file->position = 0;
    file->atEnd = true;
    return false;
  }
  file->buffer.resize(STREAM_BUFFER_SIZE);
  file->position = 0;
  ssize_t count;
  for (;;) {
    count = fileFaultDue(FileOperation::read, file->path)
                ? -1
                : read(file->fd, file->buffer.data(), file->buffer.size());
    if (count >= 0 || (errno != EINTR && errno != EAGAIN)) break;
    // Streams are opened non-blocking; a file system that holds a regular
    // file's read back for it gets a blocking descriptor from then on.
    if (errno == EAGAIN && !makeBlocking(file->fd)) break;
    runPendingTermination();
  }
  if (count <= 0) {
    if (count < 0) file->failed = true;
    file->buffer.clear();
    file->atEnd = true;
    return false;
  }
  file->buffer.resize(static_cast<std::size_t>(count));
  if (file->kind == StreamKind::binaryRead) countPictureBytes(static_cast<std::size_t>(count));
  return true;
}

// The next byte of the data as the stream's mode gives it, or END_OF_FILE.
int nextByte(DosFile* file) {
  for (;;) {
    if (file->position >= file->buffer.size() && !refill(file)) return END_OF_FILE;
    char byte = file->buffer[file->position++];
    if (file->kind == StreamKind::binaryRead) return static_cast<unsigned char>(byte);
    if (byte == '\r' || byte == '\0') continue;
    if (byte == CTRL_Z) {
      file->atEnd = true;
      file->buffer.clear();
      return END_OF_FILE;
    }
    return static_cast<unsigned char>(byte);
  }
}

constexpr std::size_t LINE_CHARACTERS = 79;

// A byte a line read takes as it is: every byte it treats apart (CR, NUL,
// Ctrl-Z, the LF that ends a line) lies at or below Ctrl-Z.
bool isOrdinaryByte(char byte) { return static_cast<unsigned char>(byte) > CTRL_Z; }

// Takes the buffer's bytes into `line` as nextByte would give them, until
// the line is full, its LF is taken, the data ends at a Ctrl-Z, or the
// buffer is used up. True when the line is done.
bool takeLineBytes(DosFile* file, char* line, std::size_t& count) {
  const bool text = file->kind != StreamKind::binaryRead;
  const char* bytes = file->buffer.data();
  const std::size_t end = file->buffer.size();
  std::size_t at = file->position;
  for (;;) {
    // A run of ordinary bytes, taken as they are.
    const std::size_t runStart = at;
    const std::size_t runEnd = std::min(end, at + (LINE_CHARACTERS - count));
    while (at < runEnd && isOrdinaryByte(bytes[at])) ++at;
    std::memcpy(line + count, bytes + runStart, at - runStart);
    count += at - runStart;
    file->position = at;
    if (count == LINE_CHARACTERS) return true;
    if (at == end) return false;
    const char byte = bytes[at++];
    file->position = at;
    if (text && (byte == '\r' || byte == '\0')) continue;
    if (text && byte == CTRL_Z) {
      file->atEnd = true;
      file->buffer.clear();
      file->position = 0;
      return true;
    }
    line[count++] = byte;
    if (byte == '\n') return true;
  }
}

bool isWriteStream(const DosFile* file) {
  return file != nullptr &&
         (file->kind == StreamKind::safeWrite || file->kind == StreamKind::temporaryWrite ||
          file->kind == StreamKind::printer);
}

}  // namespace

char* readLine(char* buffer, DosFile* file) {
  if (buffer == nullptr || !isReadStream(file)) return nullptr;
  std::size_t count = 0;
  bool done = false;
  while (!done && (file->position < file->buffer.size() || refill(file)))
    done = takeLineBytes(file, buffer, count);
  buffer[count] = '\0';
  return count == 0 ? nullptr : buffer;
}

int readByte(DosFile* file) { return isReadStream(file) ? nextByte(file) : END_OF_FILE; }

std::size_t skipBytes(DosFile* file, std::size_t count) {
  if (!isReadStream(file)) return 0;
  std::size_t skipped = 0;
  // A binary read takes every byte as it is: whole runs of the buffer at once.
  while (file->kind == StreamKind::binaryRead && skipped < count) {
    if (file->position >= file->buffer.size() && !refill(file)) return skipped;
    const std::size_t run = std::min(count - skipped, file->buffer.size() - file->position);
    file->position += run;
    skipped += run;
  }
  for (; skipped < count; ++skipped)
    if (nextByte(file) == END_OF_FILE) break;
  return skipped;
}

std::size_t skipBytesUntil(DosFile* file, const char* stops, std::size_t limit) {
  if (file == nullptr || file->kind != StreamKind::binaryRead) return 0;
  bool stop[256] = {};
  for (const char* s = stops; *s != '\0'; ++s) stop[static_cast<unsigned char>(*s)] = true;
  std::size_t skipped = 0;
  while (skipped < limit) {
    if (file->position >= file->buffer.size() && !refill(file)) break;
    const std::size_t end =
        file->position + std::min(limit - skipped, file->buffer.size() - file->position);
    std::size_t at = file->position;
    while (at < end && !stop[static_cast<unsigned char>(file->buffer[at])]) ++at;
    skipped += at - file->position;
    file->position = at;
    if (at < end) break;
  }
  return skipped;
}

bool streamError(DosFile* file) { return file != nullptr && file->failed; }

FileIdentity streamIdentity(DosFile* file) {
  return file == nullptr ? FileIdentity{} : descriptorIdentity(file->fd);
}

namespace {

// How a stream's writes go: through the file seam, and, on the printer's
// pipe (which alone does not block), waiting while lp takes nothing; the
// bytes piped so far are counted before each wait, which judges by them.
WriteWays streamWrites(DosFile* file) {
  WriteWays ways;
  ways.failsNow = [file] { return fileFaultDue(FileOperation::write, file->path); };
  if (file->waitForRoom == nullptr) return ways;
  const unsigned long long pipedBefore = file->piped;
  ways.waitForRoom = [file, pipedBefore](std::size_t written) {
    file->piped = pipedBefore + written;
    return file->waitForRoom(file);
  };
  return ways;
}

}  // namespace

namespace {

// Writes the first `count` buffered bytes out and keeps the rest; false
// (and the stream failed) when that, or any earlier write, failed.
bool writeOut(DosFile* file, std::size_t count) {
  if (!file->failed && count > 0) {
    const unsigned long long pipedBefore = file->piped;
    const std::size_t written =
        writeAllBytes(file->fd, file->buffer.data(), count, streamWrites(file));
    if (file->kind == StreamKind::printer) file->piped = pipedBefore + written;
    if (written < count) {
      if (errno == EPIPE) file->pipeBroken = true;
      file->failed = true;
    }
  }
  if (file->failed || count == file->buffer.size())
    file->buffer.clear();
  else
    file->buffer.erase(file->buffer.begin(), file->buffer.begin() + static_cast<long>(count));
  return !file->failed;
}

// The bytes a write stream gathers before it writes.
std::size_t writeBlockOf(const DosFile* file) {
  return file->kind == StreamKind::printer ? STREAM_BUFFER_SIZE : FILE_WRITE_BLOCK;
}

}  // namespace

bool flushStream(DosFile* file) { return writeOut(file, file->buffer.size()); }

void flushAllStreams() {
  for (DosFile* file : dosFiles.openStreams)
    if (isWriteStream(file)) flushStream(file);
}

namespace {

// Each LF goes out as CR LF, or as itself where `crLf` is false. Whenever
// the buffer holds a write block or more, one block is written out and the
// byte a CR LF put past it waits for the next, so a file is written in
// whole blocks from its start; the printer gets each line as soon as it is
// complete. The bytes between go into the buffer as one run.
bool writeLines(DosFile* file, const char* bytes, std::size_t count, bool crLf) {
  const std::size_t block = writeBlockOf(file);
  std::size_t at = 0;
  while (at < count && !file->failed) {
    const std::size_t held = file->buffer.size();
    const std::size_t room = held < block ? block - held : 0;
    const std::size_t window = std::min(count - at, room);
    const void* lineEnd = std::memchr(bytes + at, '\n', window);
    const std::size_t run =
        lineEnd == nullptr
            ? window
            : static_cast<std::size_t>(static_cast<const char*>(lineEnd) - (bytes + at));
    file->buffer.insert(file->buffer.end(), bytes + at, bytes + at + run);
    at += run;
    bool lineDone = false;
    if (lineEnd != nullptr) {
      if (crLf) file->buffer.push_back('\r');
      file->buffer.push_back('\n');
      ++at;
      lineDone = file->kind == StreamKind::printer;
    }
    if (lineDone)
      flushStream(file);
    else if (file->buffer.size() >= block)
      writeOut(file, block);
  }
  return !file->failed;
}

}  // namespace

bool writeBytes(DosFile* file, const char* bytes, std::size_t count) {
  if (!isWriteStream(file)) return false;
  if (file->localeText != nullptr) {
    const std::string text = file->localeText->convert(bytes, count);
    return writeLines(file, text.data(), text.size(), false);
  }
  return writeLines(file, bytes, count, true);
}

bool writeText(DosFile* file, const char* text) {
  return text != nullptr && writeBytes(file, text, std::strlen(text));
}
