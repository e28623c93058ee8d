// Running the viewer batch file through the shell, as DOS's interpreter would.
//
// The shell room: the DOS services that run other programs. This header runs
// the viewer's batch file through the shell, translated to a shell script
// (detail/batch_script.h); printer.h is the printer device, a spooler fed
// through a pipe. Both start a child process, wait for it without missing a
// termination and draw the screen anew when it ends. It uses files, console, system and text.
#pragma once

#include <cstddef>
#include <string>

// The most a batch file may hold; a larger one is not read.
constexpr std::size_t MOST_BATCH_BYTES = 64 * 1024;

// Finds `batchName` in the current directory or on PATH (case-insensitive),
// turns its text into a shell script and runs it with `argument` as its first
// positional parameter; waits for it. -1 when it could not be run: none was
// found, or the one found is not usable (see BatchFileState); else the
// shell's exit status, or 128 and the signal's number when a signal ended it.
int runCommandLine(const std::string& batchName, const std::string& argument);

enum class BatchFileState {
  usable,   // found, and runCommandLine would run it
  missing,  // none in the current directory or on PATH, in any case
  // Found, but not to be run: not owned by this user or by root, writable
  // by group or others, unreadable, or larger than MOST_BATCH_BYTES.
  refused,
};
// What runCommandLine would find under `batchName` as the file stands now.
BatchFileState batchFileState(const std::string& batchName);
