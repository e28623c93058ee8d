// The peak resident memory of a benchmark, from the kernel's high-water mark of this process.
#pragma once

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <fstream>
#include <string>

// Started before a benchmark's work: freed heap goes back to the system and
// the high-water mark is set to what is resident now (Linux's clear_refs),
// so the mark read afterwards is the peak during the work, not before it.
class PeakMemory {
 public:
  PeakMemory() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    before_ = statusKilobytes("VmRSS:");
  }
  // Counters of megabytes: peak_MB, the peak while the work ran, and
  // before_MB, what was resident when it began (the benchmark's own set-up
  // and what earlier benchmarks of the program left).
  void report(benchmark::State& state) const {
    state.counters["peak_MB"] = statusKilobytes("VmHWM:") / 1024.0;
    state.counters["before_MB"] = before_ / 1024.0;
  }

 private:
  static double statusKilobytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind(field, 0) == 0) return std::stod(line.substr(field.size()));
    return 0;
  }
  double before_ = 0;
};
