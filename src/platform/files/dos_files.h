// The DOS file services on POSIX: paths, finding pictures, text and binary streams.
//
// The files room: the DOS file services as the program calls them, on the
// Linux file system. This header is the face: paths, finding pictures (with
// long names seen under short aliases: long_named_pictures.h,
// picture_names.h), text and binary streams, the safe write that replaces a
// file whole, the lock a save holds on its file (file_lock.h), and the rule
// for links met at a name (link_rule.h). A file's
// identity (file_identity.h) and age (file_age.h) tell its states apart;
// file_faults.h is the seam through which tests make opens, reads and writes
// fail. The picture folder is held open for the run (picture_folder.h), and
// every path in it reaches its file through that descriptor. dos_file_stream.h is the stream's inside, for the devices built on it
// (the printer) and for tests that look at open streams; the names' own
// rules are inside, in detail/. A build's pictures are read ahead of its
// scan by readers (picture_read_ahead.h, the per-picture work in
// picture_start.h): the room's one use of threads. It uses only system and
// text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/files/file_identity.h"
#include "platform/files/link_rule.h"

// An open stream: a text or binary file, the scan file, or the printer pipe.
struct DosFile;

constexpr int END_OF_FILE = -1;

// The absolute current directory, without a trailing '/' except at the root.
std::string currentDirectory();

// Linux has no drives: `drive` is always empty and '/' is the only separator.
// The directory runs up to and including the last '/'; the extension is taken
// from the last '.' of the rest, dot included; the name is what lies between.
struct PathParts {
  std::string drive, directory, name, extension;
};
PathParts splitPath(const std::string& path);
// The directory gets a '/' unless it is empty or already ends in one.
std::string joinPath(const std::string& drive, const std::string& directory,
                     const std::string& name, const std::string& extension);

// What finding a file yields. `time` and `date` are DOS packed words.
struct FindRecord {
  unsigned char attribute = 0;
  uint16_t time = 0;
  uint16_t date = 0;
  uint32_t size = 0;
  std::string name;  // as on disk, base and extension joined by the dot
};
// `pattern` is a directory followed by a mask such as "*.GIF". Returns 0 when
// a file was found, FIND_NO_MORE_FILES when there is none (left),
// FIND_PATH_NOT_FOUND when there is no such directory, and FIND_CANNOT_READ
// when the directory is there but could not be opened or read, so that an
// unreadable directory is not taken for one without pictures.
constexpr int FIND_NO_MORE_FILES = 18;
constexpr int FIND_PATH_NOT_FOUND = 3;
constexpr int FIND_CANNOT_READ = 5;
int findFirst(const std::string& pattern, int attribute, FindRecord& record);
int findNext(FindRecord& record);
// The same listing without the look at each file: `name` receives the next
// name that matches, which need not be a regular file. The same results;
// openFoundFile and findDirectoryDescriptor work as after findFirst.
int findFirstName(const std::string& pattern, std::string& name);
int findNextName(std::string& name);
// The directory the find in progress lists, open; -1 when none is.
int findDirectoryDescriptor();
// Local time packed as DOS does; years before 1980 give 1980-01-01 00:00,
// years after 2107 give 2107-12-31 23:58.
void packDosDateTime(long long secondsSinceEpoch, uint16_t& date, uint16_t& time);

// Modes: "rt" (text read: CR and NUL dropped, Ctrl-Z ends the data), "rb",
// and "wt" (text write, LF as CR LF, by safe replacement: the content goes to
// a hidden new file beside the target and replaces it only at a successful
// closeFile). A link at the name is treated by `links`. Null on failure;
// lastOpenFailure() tells why.
DosFile* openFile(const std::string& path, const char* mode, LinkRule links = LinkRule::follow);
// "wt" for a copy of another file, `original` as it was looked at: a link at
// `path` is replaced, never followed, and the new file gives no one more
// access than the original does (at most its permission bits, and its owner
// and group where the process may set them; the owner's bits only when
// nothing is known of it).
DosFile* openCopyFile(const std::string& path, const FileIdentity& original);
// Creates "TMP<n>.$$$" in the current directory exclusively, for text
// writing, readable and writable by this user alone; `name` receives the
// name. Null when no such file can be made.
DosFile* createTemporaryFile(std::string& name);
// Ends the writing of a file createTemporaryFile made and turns the stream
// into a text read ("rt") from its start, through the same descriptor: what
// is read is what was written, whatever has become of the name meanwhile.
// False when a write failed (the stream is then still the writing one).
bool readTemporaryFileBack(DosFile* file);

// "rb" for the file named `name` that the find in progress has just listed,
// opened in the directory the find lists (whatever its path names by now),
// so that what is read and the find's record are of the same file; links
// are followed. `path` is the name the stream goes by (the file seam).
// Without a find in progress, openFile(path, "rb").
DosFile* openFoundFile(const std::string& name, const std::string& path);
// "rb" for the picture `name` in the open `directory`, as openFoundFile
// opens one; `path` is the name the stream goes by.
DosFile* openFileAt(int directory, const std::string& name, const std::string& path);
// "rb" over `count` bytes read from the start of the file `path` before,
// `whole` when they run to its end. Reads take them as they would the
// file's; past them a read ends the data, and when they were not the whole
// file heldBytesRanOut says so, and what was read is no answer. Unless
// `rest` is the file still open at the byte after them: the stream takes
// it over and reads on from there, as from a file opened for "rb".
DosFile* openHeldBytes(const std::string& path, const char* bytes, std::size_t count, bool whole,
                       int rest = -1);
bool heldBytesRanOut(const DosFile* file);

enum class OpenFailure { none, missing, denied, other };
OpenFailure lastOpenFailure();

// Reads at most 79 characters into an 80-byte buffer, the LF included when it
// fits, and a terminating zero. Null at the end of the data.
char* readLine(char* buffer, DosFile* file);
// 0 to 255, or END_OF_FILE.
int readByte(DosFile* file);
// Passes over the next `count` bytes as that many readByte calls would, and
// reads from the file just what they would; the number passed over, less
// than `count` only when the data ended first.
std::size_t skipBytes(DosFile* file, std::size_t count);
// On a binary read ("rb"): passes over the bytes that are none of `stops`,
// at most `limit` of them, as readByte calls would, so that the next
// readByte gives a stop byte, END_OF_FILE, or the byte past the limit; the
// number passed over. Other streams pass over nothing.
std::size_t skipBytesUntil(DosFile* file, const char* stops, std::size_t limit);

// True once a read or a write on the stream has failed (reaching the end of
// the data is no failure), so a reader can tell a whole file from a cut one.
bool streamError(DosFile* file);
// The file an open stream reads or writes; none for a null stream.
FileIdentity streamIdentity(DosFile* file);

// Each returns false once any write on the stream has failed.
bool writeText(DosFile* file, const char* text);
bool writeBytes(DosFile* file, const char* bytes, std::size_t count);

// Flushes and closes. For "wt": syncs, replaces the target, syncs the
// directory. 0 when all of it worked; otherwise the new file is removed and
// the old one is left whole. For the printer: waits for the spooler.
// `written`, when given, receives for a "wt" stream that succeeded the
// identity of the file that now stands under the target's name.
int closeFile(DosFile* file, FileIdentity* written = nullptr);
// What closeFile returns when the check of checkBeforeReplacing declined.
constexpr int REPLACE_DECLINED = 1;
// For "wt": `check` runs when closeFile has the new file written whole and
// synced, just before it replaces the target. False removes the new file
// and leaves the target as it then stands; closeFile returns REPLACE_DECLINED.
void checkBeforeReplacing(DosFile* file, std::function<bool()> check);
// For "wt": closes and removes the new file; the target stays as it was.
void abandonFile(DosFile* file);
// Closes every stream still open (the standard streams are not streams here).
// It follows failures, so a file still being written is abandoned, not
// committed: the old file stays whole and a temporary file is removed.
void closeAllFiles();

// For tests: closes every stream, ends any find, and starts the temporary
// names from 1 again.
void resetDosFiles();
