// read-ahead-ratio [--runs N] [--cold] [DIR ...]: the build with its readers timed against the parallel and the fair floor, side by side.
//
// build-once runs with ZANTOR_READERS=64 (the default) and with
// ZANTOR_READERS=1 (every picture read in turn); the parallel floor
// (parfloor -m thr -n 64, the same job with 64 reads in flight) and the
// fair floor run beside them, all four in turn on the same directory from
// the same scratch current directory, the order rotated every run, so a
// shared, noisy machine slows them alike. It prints the median wall time
// of each, the ratios to the floors, and the processor time (user and
// system) of the build with readers against the build in turn.
//
// --cold empties the page cache before every run (sync, then 3 into
// /proc/sys/vm/drop_caches: root only), for a folder on a file system
// whose requests wait, such as the network model of ../shared/perf/netfs.c.
// Without DIR arguments, directories of 700 and 10,000 generated pictures
// are made under /tmp and removed at the end.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "run_timing.h"
#include "support/picture_set.h"

namespace {

namespace fs = std::filesystem;

constexpr int DEFAULT_RUNS = 11;

struct Run {
  double wall = 0, processor = 0;  // microseconds
};

void dropCaches() {
  sync();
  const int fd = open("/proc/sys/vm/drop_caches", O_WRONLY);
  if (fd < 0 || write(fd, "3\n", 2) != 2)
    throw std::runtime_error("cannot drop the page cache (run --cold as root)");
  close(fd);
}

double microseconds(const timeval& time) { return time.tv_sec * 1e6 + time.tv_usec; }

// Runs `arguments` in `work` with `readers` in ZANTOR_READERS (empty:
// unset) and its output discarded. Throws when it fails.
Run timedRun(const std::vector<std::string>& arguments, const std::string& readers,
             const std::string& work) {
  const double start = nowMicroseconds();
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    const int quiet = open("/dev/null", O_WRONLY);
    if (chdir(work.c_str()) != 0 || quiet < 0) _exit(126);
    dup2(quiet, 1);
    dup2(quiet, 2);
    if (readers.empty())
      unsetenv("ZANTOR_READERS");
    else
      setenv("ZANTOR_READERS", readers.c_str(), 1);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  while (wait4(child, &status, 0, &usage) < 0)
    if (errno != EINTR) throw std::runtime_error("wait4 failed");
  Run run;
  run.wall = nowMicroseconds() - start;
  run.processor = microseconds(usage.ru_utime) + microseconds(usage.ru_stime);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error(arguments[0] + " failed");
  return run;
}

struct Contender {
  const char* label;
  std::vector<std::string> arguments;  // the directory is added last
  std::string readers;
  std::vector<Run> runs;
};

double medianOf(const std::vector<Run>& runs, double Run::*field) {
  std::vector<double> values;
  for (const Run& run : runs) values.push_back(run.*field);
  return median(values);
}

void measure(std::vector<Contender> contenders, const std::string& directory,
             const std::string& work, int runs, bool cold) {
  if (!cold)
    for (Contender& contender : contenders) {  // the page cache holds the pictures for all
      std::vector<std::string> arguments = contender.arguments;
      arguments.push_back(directory);
      timedRun(arguments, contender.readers, work);
    }
  for (int i = 0; i < runs; ++i) {
    for (std::size_t n = 0; n < contenders.size(); ++n) {
      Contender& contender = contenders[(n + static_cast<std::size_t>(i)) % contenders.size()];
      std::vector<std::string> arguments = contender.arguments;
      arguments.push_back(directory);
      if (cold) dropCaches();
      contender.runs.push_back(timedRun(arguments, contender.readers, work));
    }
  }
  std::printf("%s (%s, %d runs each, medians)\n", directory.c_str(), cold ? "cold" : "warm", runs);
  for (const Contender& contender : contenders)
    std::printf("  %-26s wall %9.0f us  processor %9.0f us\n", contender.label,
                medianOf(contender.runs, &Run::wall), medianOf(contender.runs, &Run::processor));
  const double ahead = medianOf(contenders[0].runs, &Run::wall);
  const double inTurn = medianOf(contenders[1].runs, &Run::wall);
  std::printf("  readers / in turn: wall %.3f, processor %.3f\n", ahead / inTurn,
              medianOf(contenders[0].runs, &Run::processor) /
                  medianOf(contenders[1].runs, &Run::processor));
  for (std::size_t n = 2; n < contenders.size(); ++n)
    std::printf("  readers / %s: %.3f\n", contenders[n].label,
                ahead / medianOf(contenders[n].runs, &Run::wall));
  std::fflush(stdout);
}

std::string beside(const fs::path& self, const char* name) {
  const fs::path program = self.parent_path() / name;
  return access(program.c_str(), X_OK) == 0 ? program.string() : std::string();
}

int run(int argc, char** argv) {
  int runs = DEFAULT_RUNS;
  bool cold = false;
  std::vector<std::string> directories;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
      runs = std::max(1, std::atoi(argv[++i]));
    else if (std::strcmp(argv[i], "--cold") == 0)
      cold = true;
    else
      directories.push_back(argv[i]);
  }
  std::error_code ignored;
  fs::path self = fs::read_symlink("/proc/self/exe", ignored);
  if (self.empty()) self = fs::absolute(argv[0]);
  const std::string build = beside(self, "build-once");
  std::vector<Contender> contenders = {{"build, 64 readers", {build}, "64", {}},
                                       {"build, 1 reader (in turn)", {build}, "1", {}}};
  const std::string parallel = beside(self, "parfloor");
  const std::string fair = beside(self, "fairfloor");
  if (!parallel.empty())
    contenders.push_back({"parallel floor (64)", {parallel, "-m", "thr", "-n", "64"}, "", {}});
  else
    std::printf("parfloor was not built beside build-once: no parallel floor\n");
  if (!fair.empty()) contenders.push_back({"fair floor", {fair}, "", {}});

  char pattern[] = "/tmp/zantor-read-ahead-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
  const std::string root = pattern;
  fs::create_directory(root + "/work");
  if (directories.empty())
    for (int count : {700, 10000}) {
      const std::string path = root + "/" + std::to_string(count) + "/";
      fs::create_directory(path);
      writePictureSet(path, count);
      directories.push_back(path);
    }
  for (const std::string& directory : directories)
    measure(contenders, directory, root + "/work", runs, cold);
  fs::remove_all(root, ignored);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "read-ahead-ratio: %s\n", failure.what());
    return 1;
  }
}
