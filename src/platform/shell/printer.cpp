// The printer "PRN": the print spooler lp fed through a pipe, and the port status behind a seam.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/console/display.h"
#include "platform/files/dos_file_stream.h"
#include "platform/shell/printer.h"
#include "platform/system/child_groups.h"
#include "platform/system/child_spawn.h"
#include "platform/system/child_wait.h"
#include "platform/system/monotonic_clock.h"
#include "platform/text/locale_text.h"

extern char** environ;

namespace {

// A spooler that takes no byte of the printout for this long (or, once it has
// every byte, takes this long to end) has timed out.
constexpr int DEFAULT_TIMEOUT_MS = 10000;
// A spooler sent SIGTERM gets this long to end before SIGKILL.
constexpr int STOP_GRACE_MS = 1000;
// How often a wait on the spooler looks at the pipe again.
constexpr int ROOM_LOOK_MS = 100;
constexpr int DRAIN_LOOK_MS = 5;

struct PrinterState {
  PrinterStatusSource* source = nullptr;
  DosFile* stream = nullptr;  // the open printer stream, if any
  int timeoutMs = DEFAULT_TIMEOUT_MS;
};

PrinterState printer;

// A vanished spooler must be a printer error, not the end of the program.
void ignoreBrokenPipes() {
  struct sigaction current {};
  if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
    signal(SIGPIPE, SIG_IGN);
}

// Starts lp with its input on `input`, its output and errors discarded, and
// the signals this process ignores back at their defaults.
int startSpooler(int input, pid_t& pid) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  initChildSpawnAttributes(attributes);
  posix_spawn_file_actions_adddup2(&actions, input, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  // A session of its own has no controlling terminal: neither lp nor
  // anything it starts can open /dev/tty and write on the screen.
  short flags = 0;
  posix_spawnattr_getflags(&attributes, &flags);
  posix_spawnattr_setflags(&attributes, flags | POSIX_SPAWN_SETSID);
  char lp[] = "lp", silent[] = "-s", title[] = "-t", name[] = "ZANTOR.CAT";
  char* arguments[] = {lp, silent, title, name, nullptr};
  int error = posix_spawnp(&pid, "lp", &actions, &attributes, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return error;
}

// True once the spooler has ended; its status is kept.
bool spoolerEnded(DosFile* file) {
  if (file->spooler < 0) return true;
  int status = 0;
  pid_t done = waitpid(file->spooler, &status, WNOHANG);
  if (done == 0) return false;
  file->spoolerStatus = done == file->spooler ? status : -1;
  forgetChildGroup(file->spooler);
  file->spooler = -1;
  return true;
}

// Bytes written into the pipe that the spooler has not read yet.
unsigned long long unreadBytes(DosFile* file) {
  int unread = 0;
  return ioctl(file->fd, FIONREAD, &unread) == 0 && unread > 0 ? unread : 0;
}

// Notes what the spooler has taken; false (timed out) once it has taken
// nothing for the printer time-out.
bool spoolerStillTaking(DosFile* file) {
  const unsigned long long taken = file->piped - unreadBytes(file);
  const long long now = monotonicMilliseconds();
  if (taken > file->taken) {
    file->taken = taken;
    file->lastTakenMs = now;
  }
  if (now - file->lastTakenMs < printer.timeoutMs) return true;
  file->timedOut = true;
  return false;
}

// Sends the spooler, and everything it started, SIGTERM (it leads a process
// group of its own). Waiting, it gets STOP_GRACE_MS to end, then SIGKILL.
void stopSpooler(DosFile* file, bool wait) {
  if (file->spooler < 0) return;
  const pid_t group = file->spooler;
  kill(-group, SIGTERM);
  if (!wait) return;
  int status = 0;
  bool ended = waitForChild(group, status, STOP_GRACE_MS);
  if (!ended && pendingTermination() == 0) {
    kill(-group, SIGKILL);
    ended = waitForChild(group, status, -1);
  }
  if (!ended) return;
  file->spoolerStatus = status;
  forgetChildGroup(file->spooler);
  file->spooler = -1;
}

// False when a wait on the spooler must end: it has ended, timed out, or the
// program is ending. A pending termination stops the spooler and is acted on.
bool spoolerWaitGoesOn(DosFile* file) {
  if (pendingTermination() != 0) {
    stopSpooler(file, false);
    runPendingTermination();
    return false;
  }
  return !spoolerEnded(file) && spoolerStillTaking(file);
}

// Sleeps until the pipe has room (true), a signal arrives or `waitMs` pass.
bool sleepOnPipe(DosFile* file, short events, int waitMs) {
  return (waitOnDescriptorOrSignal(file->fd, events, waitMs) & POLLOUT) != 0;
}

// Waits until the spooler has taken every byte out of the pipe. False when it
// ended leaving some there (what it never read was never printed, though its
// exit status may say all went well) or timed out.
bool spoolerTookEverything(DosFile* file) {
  while (unreadBytes(file) != 0) {
    if (!spoolerWaitGoesOn(file)) return unreadBytes(file) == 0;
    sleepOnPipe(file, 0, DRAIN_LOOK_MS);
  }
  return true;
}

// While the printer's pipe is full: waits until the spooler makes room (true),
// or it ends, takes nothing for the printer time-out, or the program is ending
// (false). A pending termination is acted on.
bool waitForSpoolerRoom(DosFile* file) {
  while (spoolerWaitGoesOn(file))
    if (sleepOnPipe(file, POLLOUT, ROOM_LOOK_MS)) return true;
  return false;
}

// After the pipe is closed: waits for the spooler to end, for at most the
// time-out; one that timed out, or will not end, is stopped.
void reapSpooler(DosFile* file) {
  if (file->spooler < 0) return;
  int status = 0;
  if (!file->timedOut && waitForChild(file->spooler, status, printer.timeoutMs)) {
    file->spoolerStatus = status;
    forgetChildGroup(file->spooler);
    file->spooler = -1;
    return;
  }
  if (pendingTermination() != 0) {
    stopSpooler(file, false);
    runPendingTermination();
    return;
  }
  file->timedOut = true;
  stopSpooler(file, true);
}

// Waits for the spooler, or stops it at an ending. 0 when it printed.
int closePrinterStream(DosFile* file) {
  // The ending feeds no printer: the spooler is stopped, not waited for.
  const bool ending = terminationEnding();
  bool written = !ending && flushStream(file) && spoolerTookEverything(file);
  if (file->fd >= 0) close(file->fd);
  file->fd = -1;
  if (ending)
    stopSpooler(file, false);
  else
    reapSpooler(file);
  file->signalGuard.reset();
  display().drawAnew();
  if (printer.stream == file) printer.stream = nullptr;
  bool succeeded = WIFEXITED(file->spoolerStatus) && WEXITSTATUS(file->spoolerStatus) == 0;
  return written && succeeded && !file->timedOut && file->spoolerStatus != -1 ? 0 : -1;
}

}  // namespace

DosFile* openPrinter() {
  ignoreBrokenPipes();
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
    noteOpenFailure(errno);
    return nullptr;
  }
  auto guard = std::make_unique<ChildSignalGuard>();
  pid_t pid = -1;
  int error = startSpooler(pipeEnds[0], pid);
  close(pipeEnds[0]);
  if (error != 0) {
    close(pipeEnds[1]);
    noteOpenFailure(error);
    return nullptr;
  }
  noteOpenSuccess();
  // Writes wait on the pipe themselves, so a spooler that takes nothing
  // never holds the program up for good.
  fcntl(pipeEnds[1], F_SETFL, fcntl(pipeEnds[1], F_GETFL) | O_NONBLOCK);
  DosFile* file = newStream(StreamKind::printer, pipeEnds[1], "PRN");
  file->spooler = pid;
  noteChildGroup(pid);
  file->lastTakenMs = monotonicMilliseconds();
  file->signalGuard = std::move(guard);
  file->waitForRoom = waitForSpoolerRoom;
  // The spooler takes text in the user's character set, as any other
  // program hands it: the catalogue's CP437 is converted on the way.
  file->localeText = std::make_shared<const LocaleText>();
  file->closeDevice = closePrinterStream;
  printer.stream = file;
  return file;
}

void setPrinterTimeout(int milliseconds) {
  printer.timeoutMs = milliseconds > 0 ? milliseconds : DEFAULT_TIMEOUT_MS;
}

void setPrinterStatusSource(PrinterStatusSource* source) { printer.source = source; }

int printerStatus(int port) {
  if (printer.source != nullptr) return printer.source->status(port);
  DosFile* file = printer.stream;
  if (file == nullptr) return 0;
  if (file->timedOut) return PRINTER_TIMEOUT;
  return file->pipeBroken || spoolerEnded(file) ? PRINTER_IO_ERROR : 0;
}
