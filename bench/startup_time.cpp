// startup-time [--runs N] [--program ZANTOR] [DIR]: the program from its start to the first frame, waiting for a key, on a pseudo-terminal; and its peak memory.
//
// The program runs on a pseudo-terminal of 80x25 with a catalogue of 700
// entries (DIR's ZANTOR.CAT, or one made under /tmp). The time runs from
// the fork until the program first sits in poll() waiting for a key with
// everything it wrote read: the first frame is on the screen then. Beside
// that wall time, the time the program spent on a processor until then
// (from /proc/PID/schedstat), which a busy machine's waits do not swell.
// Esc ends the run, and the program's peak resident memory is taken from
// wait4. Medians over the runs.
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "builder/entry_line.h"
#include "builder/gif_header.h"
#include "run_timing.h"

namespace {

namespace fs = std::filesystem;

constexpr int DEFAULT_RUNS = 31;
constexpr int ENTRIES = 700;
// System call numbers of the waits a key read makes (x86-64 and others).
#if defined(__x86_64__)
constexpr long WAITS[] = {7, 271};  // poll, ppoll
#else
constexpr long WAITS[] = {73};  // ppoll on the generic table
#endif

// A catalogue of 700 pictures with a description each, as the program writes it.
void writeCatalogue(const std::string& directory) {
  std::ofstream out(directory + "ZANTOR.CAT", std::ios::binary);
  GifFacts facts;
  std::memcpy(facts.signature, "GIF89a", 7);
  facts.width = 640;
  facts.height = 480;
  facts.colours = 256;
  facts.tableLetter = 'G';
  for (int i = 0; i < ENTRIES; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "P%04d.GIF", i);
    std::string line = formatEntryLine(name, &facts, 123456, 0x2C6F, 0x70E0);
    line.insert(line.size() - 1, "\r");
    out << line << "  A picture of the garden, number " << i << "\r\n";
  }
  if (!out) throw std::runtime_error("cannot write the catalogue");
}

// Whether the process is in one of the waits of a key read.
bool waitingForAKey(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  if (!(status >> number)) return false;
  return std::find(std::begin(WAITS), std::end(WAITS), number) != std::end(WAITS);
}

// Microseconds the process has run on a processor; 0 when unknown.
double processorMicroseconds(pid_t pid) {
  std::ifstream schedule("/proc/" + std::to_string(pid) + "/schedstat");
  double nanoseconds = 0;
  return schedule >> nanoseconds ? nanoseconds / 1000 : 0;
}

// Reads what is there without waiting; false once the far end is gone.
bool drain(int master) {
  char buffer[65536];
  for (;;) {
    const ssize_t count = read(master, buffer, sizeof buffer);
    if (count > 0) continue;
    return count < 0 && (errno == EAGAIN || errno == EINTR);
  }
}

struct Run {
  double microseconds = 0;
  double processor = 0;  // microseconds on a processor
  long peakKilobytes = 0;
};

Run runOnce(const std::string& program, const std::string& directory) {
  struct winsize size {};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  const double start = nowMicroseconds();
  const pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) throw std::runtime_error("forkpty failed");
  if (child == 0) {
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    execl(program.c_str(), program.c_str(), directory.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  Run run;
  for (;;) {
    const bool open = drain(master);
    if (waitingForAKey(child) && drain(master)) {
      run.microseconds = nowMicroseconds() - start;
      run.processor = processorMicroseconds(child);
      break;
    }
    if (!open) throw std::runtime_error(program + " ended before its first frame");
  }
  const char escape = 27;
  if (write(master, &escape, 1) != 1) throw std::runtime_error("cannot type Esc");
  int status = 0;
  struct rusage usage {};
  while (wait4(child, &status, WNOHANG, &usage) == 0) {
    drain(master);
    usleep(1000);
  }
  close(master);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error(program + " did not end well");
  run.peakKilobytes = usage.ru_maxrss;
  return run;
}

int run(int argc, char** argv) {
  int runs = DEFAULT_RUNS;
  std::string directory;
  std::string program = ZANTOR_PROGRAM;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
      runs = std::max(1, std::atoi(argv[++i]));
    else if (std::strcmp(argv[i], "--program") == 0 && i + 1 < argc)
      program = argv[++i];
    else
      directory = argv[i];
  }
  std::string scratch;
  if (directory.empty()) {
    char pattern[] = "/tmp/zantor-startup-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
    scratch = directory = std::string(pattern) + "/";
    writeCatalogue(directory);
  }
  std::vector<double> times, processor, peaks;
  for (int i = 0; i < runs + 3; ++i) {
    const Run one = runOnce(program, directory);
    if (i < 3) continue;  // the page cache and the terminfo database warmed
    times.push_back(one.microseconds);
    processor.push_back(one.processor);
    peaks.push_back(static_cast<double>(one.peakKilobytes));
  }
  std::printf(
      "start-up to the first frame, %d entries, %d runs: wall median %.2f ms (fastest "
      "%.2f ms), on a processor median %.2f ms; peak memory median %.0f KB (largest %.0f "
      "KB)\n",
      ENTRIES, runs, median(times) / 1000, *std::min_element(times.begin(), times.end()) / 1000,
      median(processor) / 1000, median(peaks), *std::max_element(peaks.begin(), peaks.end()));
  if (!scratch.empty()) fs::remove_all(scratch);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  try {
    return run(argc, argv);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "startup-time: %s\n", failure.what());
    return 1;
  }
}
