// The fuzz targets' scratch directory, its files, and the failure they report.
#include "fuzz_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Empty until fuzzDirectory succeeds, which tells removeScratch that there is nothing to delete.
std::string scratchPath;

void removeScratch() {
  std::error_code ignored;
  if (!scratchPath.empty()) std::filesystem::remove_all(scratchPath, ignored);
}

}  // namespace

const std::string& fuzzDirectory() {
  if (scratchPath.empty()) {
    std::string pattern = (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
    pattern += "/zantor-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) fuzzFailure("cannot make a scratch directory");
    // Set only after mkdtemp has replaced the X characters in pattern in place, so later calls
    // return the same path and the exit handler is registered once.
    scratchPath = pattern + "/";
    std::atexit(removeScratch);
  }
  return scratchPath;
}

void writeFuzzFile(const std::string& path, const uint8_t* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  // Flushing here makes a failed open or write show up before the file is used as input.
  if (!out.flush()) fuzzFailure("cannot write %s", path.c_str());
}

std::string readFuzzFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fuzzFailure("cannot read %s", path.c_str());
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void fuzzFailure(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  std::fputs("FUZZ FINDING: ", stderr);
  std::vfprintf(stderr, format, arguments);
  std::fputc('\n', stderr);
  va_end(arguments);
  // std::abort runs no atexit handlers, so the scratch directory stays behind after a finding.
  std::abort();
}
