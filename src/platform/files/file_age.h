// Comparing the modification times of two files.
#pragma once

#include <string>

// True when `path` exists and was modified later than `other`, or `other`
// does not exist.
bool fileIsNewer(const std::string& path, const std::string& other);
