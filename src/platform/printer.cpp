// The printer "PRN": the print spooler lp fed through a pipe, and the port status behind a seam.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/child_spawn.h"
#include "platform/display.h"
#include "platform/dos_file_stream.h"
#include "platform/printer.h"

extern char** environ;

namespace {

struct PrinterState {
  PrinterStatusSource* source = nullptr;
  DosFile* stream = nullptr;  // the open printer stream, if any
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
  file->spooler = -1;
  return true;
}

// Waits until the spooler has taken every byte out of the pipe. False when it
// ended leaving some there: what it never read was never printed, though its
// exit status may say all went well.
bool spoolerTookEverything(DosFile* file) {
  for (;;) {
    int unread = 0;
    if (ioctl(file->fd, FIONREAD, &unread) != 0 || unread == 0) return true;
    if (spoolerEnded(file)) return ioctl(file->fd, FIONREAD, &unread) == 0 && unread == 0;
    struct timespec pause = {0, 2000000};
    nanosleep(&pause, nullptr);
  }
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
  DosFile* file = newStream(StreamKind::printer, pipeEnds[1], "PRN");
  file->spooler = pid;
  file->signalGuard = std::move(guard);
  printer.stream = file;
  return file;
}

int closePrinterStream(DosFile* file) {
  bool written = flushStream(file) && spoolerTookEverything(file);
  close(file->fd);
  file->fd = -1;
  while (file->spooler > 0) {
    int status = 0;
    pid_t done = waitpid(file->spooler, &status, 0);
    if (done < 0 && errno == EINTR) continue;
    file->spoolerStatus = done == file->spooler ? status : -1;
    file->spooler = -1;
  }
  file->signalGuard.reset();
  display().drawAnew();
  if (printer.stream == file) printer.stream = nullptr;
  bool succeeded = WIFEXITED(file->spoolerStatus) && WEXITSTATUS(file->spoolerStatus) == 0;
  return written && succeeded && file->spoolerStatus != -1 ? 0 : -1;
}

void setPrinterStatusSource(PrinterStatusSource* source) { printer.source = source; }

int printerStatus(int port) {
  if (printer.source != nullptr) return printer.source->status(port);
  DosFile* file = printer.stream;
  if (file == nullptr) return 0;
  return file->pipeBroken || spoolerEnded(file) ? PRINTER_IO_ERROR : 0;
}
