// The reset of every process-wide state that a store or browser run touches, shared by the tests and the fuzz targets.
#pragma once

#include <string>

// Resets the file services with their armed faults, the console, the store,
// the picture directory and the block limit (none); then text mode 3, wrap
// advance 0, a hidden cursor, and the picture directory settled on
// `directory`. The key source and the output sink are left as they are.
void resetProgramState(const std::string& directory);
