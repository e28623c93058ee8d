// floor-ratio [--runs N] [DIR ...]: the whole build as a process (build-once) timed against the fair floor, side by side.
//
// The fair floor is the bare system-call cost of a build: the header scan
// plus every file a build must write, each once. It is a C program of its
// own, built beside this one when its source is at hand (see
// bench/CMakeLists.txt); without it only the build's own times are shown.
// The two programs run in turn on the same directory, from the same
// scratch current directory, so a shared, noisy machine slows both alike:
// only the ratio means anything. Without DIR arguments, directories of 700
// and 10,000 generated pictures are made under /tmp and removed at the end.
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

constexpr int WARM_UP_RUNS = 3;  // each side, so the page cache holds the pictures for both
constexpr int DEFAULT_RUNS = 31;

// Runs `program DIR` in `work` with its output discarded; its wall time in
// microseconds. Throws when it fails, since a failed build proves nothing.
double timedRun(const std::string& program, const std::string& directory, const std::string& work) {
  const double start = nowMicroseconds();
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    const int quiet = open("/dev/null", O_WRONLY);
    if (chdir(work.c_str()) != 0 || quiet < 0) _exit(126);
    dup2(quiet, 1);
    dup2(quiet, 2);
    execl(program.c_str(), program.c_str(), directory.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  const double elapsed = nowMicroseconds() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error(program + " " + directory + " failed");
  return elapsed;
}

int pictureCount(const std::string& directory) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".GIF") == 0) ++count;
  }
  return count;
}

struct Programs {
  std::string build;  // build-once
  std::string floor;  // the fair floor; empty when it was not built
};

Programs findPrograms(const char* argv0) {
  std::error_code ignored;
  fs::path self = fs::read_symlink("/proc/self/exe", ignored);
  if (self.empty()) self = fs::absolute(argv0);
  Programs programs;
  programs.build = (self.parent_path() / "build-once").string();
  const fs::path floor = self.parent_path() / "fairfloor";
  if (access(floor.c_str(), X_OK) == 0) programs.floor = floor.string();
  return programs;
}

struct Measured {
  int pictures = 0;
  double build = 0, floor = 0;  // median wall times, microseconds
};

// The two programs in turn, the order swapped every run; their medians.
Measured measure(const Programs& programs, const std::string& directory, const std::string& work,
                 int runs) {
  Measured result;
  result.pictures = pictureCount(directory);
  std::vector<double> build, floor, pairs;
  for (int i = 0; i < WARM_UP_RUNS; ++i) {
    timedRun(programs.build, directory, work);
    if (!programs.floor.empty()) timedRun(programs.floor, directory, work);
  }
  for (int i = 0; i < runs; ++i) {
    double ours = 0, theirs = 0;
    if (!programs.floor.empty() && i % 2 == 1) theirs = timedRun(programs.floor, directory, work);
    ours = timedRun(programs.build, directory, work);
    if (!programs.floor.empty() && i % 2 == 0) theirs = timedRun(programs.floor, directory, work);
    build.push_back(ours);
    if (programs.floor.empty()) continue;
    floor.push_back(theirs);
    pairs.push_back(ours / theirs);
  }
  result.build = median(build);
  std::printf("%-40s %6d pictures  build-once %9.0f us (%6.2f us a picture)", directory.c_str(),
              result.pictures, result.build, result.build / std::max(result.pictures, 1));
  if (!programs.floor.empty()) {
    result.floor = median(floor);
    std::printf("  fair floor %9.0f us  ratio %.3f (median of pairs %.3f)", result.floor,
                result.build / result.floor, median(pairs));
  }
  std::printf("\n");
  std::fflush(stdout);
  return result;
}

// A scratch root under /tmp: the current directory of the runs, and the
// generated pictures when no directory was named.
struct Scratch {
  Scratch() {
    char pattern[] = "/tmp/zantor-floor-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
    root = pattern;
    fs::create_directory(root + "/work");
  }
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  std::string pictures(int count) {
    const std::string path = root + "/" + std::to_string(count) + "/";
    fs::create_directory(path);
    writePictureSet(path, count);
    return path;
  }
  std::string root;
};

int run(int argc, char** argv) {
  int runs = DEFAULT_RUNS;
  std::vector<std::string> directories;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
      runs = std::max(1, std::atoi(argv[++i]));
    else
      directories.push_back(argv[i]);
  }
  const Programs programs = findPrograms(argv[0]);
  Scratch scratch;
  if (directories.empty()) directories = {scratch.pictures(700), scratch.pictures(10000)};
  if (programs.floor.empty())
    std::printf("fairfloor was not built beside build-once: the build's own times only\n");
  std::vector<Measured> results;
  for (const std::string& directory : directories)
    results.push_back(measure(programs, directory, scratch.root + "/work", runs));
  // Linear cost: the time a picture costs in the largest set against the smallest.
  if (results.size() >= 2) {
    auto perPicture = [](const Measured& m) { return m.build / std::max(m.pictures, 1); };
    auto [smallest, largest] = std::minmax_element(
        results.begin(), results.end(),
        [](const Measured& a, const Measured& b) { return a.pictures < b.pictures; });
    std::printf("per-picture time at %d against %d pictures: %.2f\n", largest->pictures,
                smallest->pictures, perPicture(*largest) / perPicture(*smallest));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "floor-ratio: %s\n", failure.what());
    return 1;
  }
}
