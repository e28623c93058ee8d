// The file seam: failures of open, read, write, sync and rename on demand, and a count of picture bytes read.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

enum class FileOperation { open, read, write, sync, rename };

// Arms a failure of `operation` with `error` (EACCES, ENOSPC, EIO ...): after
// `skip` more calls of it succeed, the next `times` calls fail (negative
// `times`: every later call, as a full disk would). Only calls on files whose
// path ends in `pathSuffix` count (empty: every file); the path of a "wt"
// stream is the file it replaces, that of the printer "PRN". One armed
// failure per operation; arming again replaces it.
void injectFileFault(FileOperation operation, int error, int skip = 0, int times = -1,
                     const std::string& pathSuffix = "");
// Runs `writer` (null: nothing) each time a "wt" stream's new file is
// written whole and synced, just before it replaces its target, with the
// target's path: a test stands for another program that writes the same
// file at that moment.
void setBeforeReplace(std::function<void(const std::string& target)> writer);
// Disarms every failure and the writer, and zeroes the picture byte count.
void resetFileFaults();
// True while a failure of `operation` is armed, used up or not.
bool fileFaultArmed(FileOperation operation);

// Bytes that binary ("rb") streams have read from the file system since the
// last reset: what reading the pictures cost.
unsigned long long pictureBytesRead();

// Used by the file services before each call of `operation` on `path`: true,
// with errno set, when that call must fail now.
bool fileFaultDue(FileOperation operation, const std::string& path);
void countPictureBytes(std::size_t count);
// Used by the safe write before it replaces `target`.
void runBeforeReplace(const std::string& target);
