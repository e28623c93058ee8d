// What the fuzz targets share: a scratch directory, quiet seams, the reset of the program's state, and failing loudly.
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

// Everything a store or browser run touches back to a program's start, with
// the screen model in full-screen mode as the browser has it (standard output
// drawn into the model, wrap advance 0, the cursor hidden), the picture
// directory settled on fuzzDirectory(), no block limit, no armed file fault,
// and seams that neither sound, wait, nor write to the fuzzer's own output.
// A key wait gets `waitKey`.
void resetForFuzzing(int waitKey = 'n');

// Reports a broken property of the input being run and aborts, so the fuzzer
// keeps the input as a finding.
[[noreturn]] void fuzzFailure(const char* format, ...) __attribute__((format(printf, 1, 2)));
