// What an open DosFile holds, and the helpers the file, printer and interpreter services share.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/detail/link_resolution.h"
#include "platform/files/dos_files.h"
#include "platform/files/picture_folder.h"
#include "platform/system/signals.h"

enum class StreamKind {
  textRead,        // "rt": CR and NUL dropped, Ctrl-Z ends the data
  binaryRead,      // "rb": bytes as they are, counted as picture bytes
  safeWrite,       // "wt": a hidden new file that replaces the target at closeFile
  temporaryWrite,  // createTemporaryFile: written in place, removed when abandoned
  temporaryRead,   // a temporary file read back as text through the descriptor it was written with
  printer,         // the spooler's pipe
};

// What a read takes from a file at once, and what the printer's pipe
// gathers before a write.
constexpr std::size_t STREAM_BUFFER_SIZE = 4096;
// What a file's write stream (a safe write, the scan file) gathers before
// it writes, and so the size of every write but its last. On a network
// mount each write is a round trip: in 64 KiB blocks a catalogue of some
// 700 entries goes out in one write, a million entries in about a thousand.
constexpr std::size_t FILE_WRITE_BLOCK = 64 * 1024;

// Leaves the bytes that a resize adds as they are: a read buffer is made a
// block long before each read, which fills it, and zeroing it first would
// be wasted on every picture.
template <typename T>
struct UnfilledAllocator : std::allocator<T> {
  template <typename U>
  void construct(U* place) noexcept {
    ::new (static_cast<void*>(place)) U;
  }
  template <typename U, typename... Arguments>
  void construct(U* place, Arguments&&... arguments) {
    ::new (static_cast<void*>(place)) U(std::forward<Arguments>(arguments)...);
  }
};

class LocaleText;

struct DosFile {
  StreamKind kind = StreamKind::textRead;
  int fd = -1;
  std::string path;                  // the file named at the open (for "wt", the file replaced)
  PlacedName target{-1, ""};         // "wt": the file replaced, as the system calls reach it
  std::string temporaryPath;         // "wt": the hidden new file, relative to target.directory
  FileIdentity committed;            // "wt": the new file as synced, before it replaces the target
  std::function<bool()> mayReplace;  // "wt": asked just before the target is replaced
  std::vector<char, UnfilledAllocator<char>>
      buffer;                    // read: data not yet taken; write: data not yet written
  std::size_t position = 0;      // read: next byte of `buffer` to take
  bool atEnd = false;            // read: end of the data (end of file or Ctrl-Z)
  bool failed = false;           // a read or write failed; sticky
  bool held = false;             // "rb" of bytes read before (openHeldBytes); no descriptor
  bool heldWhole = false;        // held: the bytes run to the file's end
  bool ranPastHeld = false;      // held: a read wanted more than was held
  bool pipeBroken = false;       // printer: a write met EPIPE
  pid_t spooler = -1;            // printer: the spooler's process, -1 once reaped
  int spoolerStatus = 0;         // printer: its wait status once reaped
  unsigned long long piped = 0;  // printer: bytes written into the pipe
  unsigned long long taken = 0;  // printer: bytes the spooler has taken out of it
  long long lastTakenMs = 0;     // printer: when the spooler last took a byte (or started)
  bool timedOut = false;         // printer: it took nothing for the printer time-out
  std::unique_ptr<ChildSignalGuard> signalGuard;  // printer: held while the spooler runs
  // printer: the locale's form of each byte; its lines end in LF alone, as
  // the spooler takes text. Null: CP437 bytes, LF written as CR LF.
  std::shared_ptr<const LocaleText> localeText;
  // A stream whose descriptor does not block (the printer's pipe): waits
  // while it takes nothing, true once it has room again; false ends the
  // write as failed. Null: a write that would wait fails.
  bool (*waitForRoom)(DosFile* file) = nullptr;
  // A device stream (the printer's pipe): how closeFile and abandonFile end
  // it, set by the device's open; 0 when it succeeded. The file services
  // know no device of their own, so the device brings its close along.
  int (*closeDevice)(DosFile* file) = nullptr;
};

struct DosFileState {
  std::vector<DosFile*> openStreams;
  OpenFailure lastFailure = OpenFailure::none;
  unsigned long nextTemporaryNumber = 1;
  void* findDirectory = nullptr;  // the DIR* between findFirst and the last findNext
  std::string findMask;
};

extern DosFileState dosFiles;

// Registers a new stream on `fd`; it is open until closeFile, abandonFile or closeAllFiles.
DosFile* newStream(StreamKind kind, int fd, const std::string& path);
// Unregisters and frees it; its descriptor must be closed already.
void releaseStream(DosFile* file);
// Closes the directory of an unfinished find.
void endFind();
// The attribute, size and date a find gives the file `name` in the open
// `directory`, its link followed; false for anything but a regular file (a
// directory, a device, a broken link). The record's name is left as it is.
bool regularFileRecord(int directory, const char* name, FindRecord& record);
// Records why an open failed, from its errno.
void noteOpenFailure(int error);
void noteOpenSuccess();

// Writes the buffered bytes out through the file seam; false (and the stream
// failed) when that, or any earlier write, failed.
bool flushStream(DosFile* file);
// Flushes every open write stream (before a child is started).
void flushAllStreams();

// The safe write's parts (safe_write.cpp). With `ceiling`, the new file is a
// copy of that file and gives no one more access than it does.
DosFile* openSafeWrite(const std::string& path, LinkRule links, const FileIdentity* ceiling);
int commitSafeWrite(DosFile* file);
void abandonSafeWrite(DosFile* file);
