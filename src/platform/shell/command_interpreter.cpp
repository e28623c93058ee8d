// Running a batch file through the shell: found case-insensitively, translated, its argument passed as $1.
#include "platform/shell/command_interpreter.h"

#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/console/display.h"
#include "platform/files/dos_file_stream.h"
#include "platform/shell/detail/batch_script.h"
#include "platform/system/child_spawn.h"
#include "platform/system/child_wait.h"
#include "platform/system/foreground_child.h"
#include "platform/system/signals.h"
#include "platform/text/ascii_case.h"

extern char** environ;

namespace {

bool isRegularFile(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// The file in `directory` ("" for the current one) named `name` in any case
// of its ASCII letters, whatever the locale.
std::string findInDirectory(const std::string& directory, const std::string& name) {
  std::string prefix = directory.empty() || directory.back() == '/' ? directory : directory + "/";
  if (isRegularFile(prefix + name)) return prefix + name;
  DIR* listing = opendir(directory.empty() ? "." : directory.c_str());
  if (listing == nullptr) return "";
  std::string found;
  while (dirent* entry = readdir(listing)) {
    if (sameIgnoringAsciiCase(entry->d_name, name) && isRegularFile(prefix + entry->d_name)) {
      found = prefix + entry->d_name;
      break;
    }
  }
  closedir(listing);
  return found;
}

std::string findBatchFile(const std::string& name) {
  if (name.empty()) return "";
  if (name.find('/') != std::string::npos) return isRegularFile(name) ? name : "";
  std::string found = findInDirectory("", name);
  const char* path = std::getenv("PATH");
  std::string directories = path != nullptr ? path : "";
  std::size_t start = 0;
  while (found.empty() && start <= directories.size()) {
    std::size_t end = directories.find(':', start);
    if (end == std::string::npos) end = directories.size();
    std::string directory = directories.substr(start, end - start);
    if (!directory.empty()) found = findInDirectory(directory, name);
    start = end + 1;
  }
  return found;
}

// The batch file runs as this user, root included: only a file no one else
// could have written is run, as ssh has it for its own files: owned by this
// user or by root, writable by neither group nor others. It is looked at
// on the open stream, so what is checked is what is read.
bool trustedBatchFile(const FileIdentity& opened) {
  return (opened.owner == geteuid() || opened.owner == 0) &&
         (opened.mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The batch file read as text (CR and NUL dropped, Ctrl-Z ending it) into
// `text`, once it has passed the checks; a file too large to be a batch
// file (a sparse one of terabytes, say) is not read at all.
BatchFileState readBatchText(const std::string& path, std::string& text) {
  OpenFailure before = dosFiles.lastFailure;
  DosFile* file = openFile(path, "rt");
  dosFiles.lastFailure = before;
  if (file == nullptr) return BatchFileState::refused;
  const FileIdentity opened = streamIdentity(file);
  if (!opened.exists || !trustedBatchFile(opened) || opened.size > MOST_BATCH_BYTES) {
    closeFile(file);
    return BatchFileState::refused;
  }
  std::size_t read = 0;
  for (int byte = readByte(file); byte != END_OF_FILE; byte = readByte(file)) {
    // It grew after the look: what is past the limit is not run.
    if (++read > MOST_BATCH_BYTES) {
      closeFile(file);
      return BatchFileState::refused;
    }
    text += static_cast<char>(byte);
  }
  const bool whole = !streamError(file);
  closeFile(file);
  return whole ? BatchFileState::usable : BatchFileState::refused;
}

// The shell starts with the default actions of the signals this process
// ignores, so Ctrl-C and broken pipes act on the viewer as usual.
// It runs in a process group of its own, the terminal's foreground.
int startShell(const std::string& shell, const std::string& script, const std::string& batchName,
               const std::string& argument, ForegroundChild& child, pid_t& pid) {
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_t actions;
  initChildSpawnAttributes(attributes);
  posix_spawn_file_actions_init(&actions);
  child.prepare(attributes, actions);
  std::string switchText = "-c";
  char* arguments[] = {const_cast<char*>(shell.c_str()),    switchText.data(),
                       const_cast<char*>(script.c_str()),   const_cast<char*>(batchName.c_str()),
                       const_cast<char*>(argument.c_str()), nullptr};
  int error = posix_spawnp(&pid, shell.c_str(), &actions, &attributes, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error == 0) child.started(pid);
  return error;
}

}  // namespace

BatchFileState batchFileState(const std::string& batchName) {
  const std::string path = findBatchFile(batchName);
  std::string text;
  return path.empty() ? BatchFileState::missing : readBatchText(path, text);
}

int runCommandLine(const std::string& batchName, const std::string& argument) {
  std::fflush(nullptr);
  flushAllStreams();
  std::string path = findBatchFile(batchName);
  std::string text;
  if (path.empty() || readBatchText(path, text) != BatchFileState::usable) return -1;
  std::string script = translateBatchText(text);
  const char* comspec = std::getenv("COMSPEC");
  std::string shell = comspec != nullptr && comspec[0] != '\0' ? comspec : "/bin/sh";
  ChildSignalGuard guard;
  // The viewer has the terminal as found; a Ctrl-Z at it stops the job.
  ForegroundChild viewer;
  pid_t pid = -1;
  if (startShell(shell, script, batchName, argument, viewer, pid) != 0) return -1;
  int status = 0;
  // Ended from outside while the viewer runs: the ending stops its group,
  // so it is not left behind.
  if (!viewer.wait(status)) runPendingTermination();
  display().drawAnew();
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 0;
}
