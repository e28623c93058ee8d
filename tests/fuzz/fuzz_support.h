// What the fuzz targets share: a scratch directory and its files, and failing loudly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A directory of this process's own (on a memory file system where there is
// one), made at the first call and removed with its files at exit. Ends in '/'.
const std::string& fuzzDirectory();

// Writes `size` bytes as the file `path` (created or emptied).
void writeFuzzFile(const std::string& path, const uint8_t* data, std::size_t size);
std::string readFuzzFile(const std::string& path);

// Reports a broken property of the input being run and aborts, so the fuzzer
// keeps the input as a finding.
[[noreturn]] void fuzzFailure(const char* format, ...) __attribute__((format(printf, 1, 2)));
