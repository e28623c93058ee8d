// Forking and executing a program with its outputs captured through pipes, with a deadline.
#include "support/program_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

// The child is forked with its outputs on two pipes (or standard output in a file), and the parent
// polls both pipes until they reach end of file or the deadline passes, then reaps the child. The
// argument and environment vectors are built before the fork, so that the child has little left
// but system calls before the exec. Setup steps that fail in the child are reported only through
// its exit status, 124 to 127.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Without a '=' find gives npos and the whole string is the name, so "TMUX" and "TMUX=x" both give
// "TMUX".
std::string variableName(const std::string& variable) {
  return variable.substr(0, variable.find('='));
}

// The caller's environment in a UTF-8 locale, not nested in a tmux the tests
// might run in, with the run's changes.
std::vector<std::string> childEnvironment(const std::vector<std::string>& changes) {
  std::vector<std::string> result;
  // A bare "NAME" counts as a change too. That is how removal works: the inherited entry is
  // skipped below, and the last loop adds only changes that hold a '='.
  auto changed = [&](const std::string& name) {
    for (const std::string& change : changes)
      if (variableName(change) == name) return true;
    return false;
  };
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string variable = *entry;
    std::string name = variableName(variable);
    if (name == "LC_ALL" || name == "TMUX" || name == "TMUX_PANE" || changed(name)) continue;
    result.push_back(variable);
  }
  // A run that mentions LC_ALL in either form decides it alone; the bare name leaves it unset.
  if (!changed("LC_ALL")) result.push_back("LC_ALL=C.UTF-8");
  for (const std::string& change : changes)
    if (change.find('=') != std::string::npos) result.push_back(change);
  return result;
}

// A new pseudo-terminal's controller; its terminal's name in `terminalName`.
int openPseudoTerminal(std::string& terminalName) {
  // O_NOCTTY keeps the calling process from gaining this terminal as its own, and O_CLOEXEC keeps
  // the controller out of the executed program.
  int controller = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (controller < 0 || grantpt(controller) != 0 || unlockpt(controller) != 0)
    throw std::runtime_error("no pseudo-terminal");
  terminalName = ptsname(controller);
  return controller;
}

// In the child, after setsid: the pseudo-terminal becomes the controlling one.
void takeControllingTerminal(const std::string& terminalName) {
  // TIOCSCTTY is for a session leader without a controlling terminal, hence the setsid before. The
  // terminal stays the controlling one after the descriptor is closed, reachable as /dev/tty.
  int terminal = open(terminalName.c_str(), O_RDWR);
  if (terminal < 0 || ioctl(terminal, TIOCSCTTY, 0) != 0) _exit(124);
  close(terminal);
}

// The pointers lead into the strings themselves, so the vector passed in must outlive the result
// and stay unchanged. The closing null is what exec needs to find the end.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> result;
  for (auto& s : strings) result.push_back(s.data());
  result.push_back(nullptr);
  return result;
}

}  // namespace

ProgramResult runChildProgram(const ProgramRun& run) {
  std::vector<std::string> args = run.argv;
  std::vector<std::string> env = childEnvironment(run.environment);
  std::string terminalName;
  int controller = run.pseudoTerminal ? openPseudoTerminal(terminalName) : -1;
  std::vector<char*> argPointers = pointers(args);
  std::vector<char*> envPointers = pointers(env);

  int outPipe[2], errPipe[2];
  // Close-on-exec removes the original pipe ends from the program; the copies that dup2 makes on 1
  // and 2 do not inherit the flag and stay open.
  if (pipe2(outPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  if (pipe2(errPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (run.newSession) setsid();
    if (run.pseudoTerminal) takeControllingTerminal(terminalName);
    int nullInput = open("/dev/null", O_RDONLY);
    dup2(nullInput, 0);
    if (!run.stdoutFile.empty()) {
      int file = open(run.stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (file < 0) _exit(125);
      dup2(file, 1);
    } else {
      dup2(outPipe[1], 1);
    }
    dup2(errPipe[1], 2);
    // The directory changes after the output file is opened, so a relative stdoutFile belongs to
    // the caller's directory, while a relative argv[0] with a slash is resolved in the new one.
    if (!run.directory.empty() && chdir(run.directory.c_str()) != 0) _exit(126);
    execvpe(argPointers[0], argPointers.data(), envPointers.data());
    _exit(127);
  }
  // The parent must give up its write ends, or the reads below would never see end of file.
  close(outPipe[1]);
  close(errPipe[1]);

  ProgramResult result;
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* targets[2] = {&result.standardOutput, &result.standardError};
  int open = 2;
  bool killed = false;
  const auto deadline = Clock::now() + run.timeout;
  while (open > 0) {
    // The cast cuts fractions off: 0.5 ms left becomes 0 and counts as expired.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      kill(pid, SIGKILL);
      killed = true;
      break;
    }
    int ready = poll(fds, 2, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      // Any event leads to a read, as a hang-up may come without POLLIN; the read then returns 0
      // and the pipe is closed.
      ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        targets[i]->append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        close(fds[i].fd);
        // poll passes over negative descriptors, so the other pipe can go on alone.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (auto& fd : fds)
    if (fd.fd >= 0) close(fd.fd);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Closing the controller hangs up the terminal, so it waits until the child has been reaped.
  if (controller >= 0) close(controller);
  // Tested before the signal case, which would otherwise report the deadline's SIGKILL as 128 + 9
  // = 137.
  if (killed)
    result.status = -1;
  else if (WIFEXITED(status))
    result.status = WEXITSTATUS(status);
  else if (WIFSIGNALED(status))
    result.status = 128 + WTERMSIG(status);
  return result;
}

ProgramResult runWithoutTerminal(const std::vector<std::string>& argv, const std::string& directory,
                                 std::chrono::milliseconds timeout) {
  ProgramRun run;
  run.argv = argv;
  run.directory = directory;
  run.newSession = true;
  run.timeout = timeout;
  return runChildProgram(run);
}
