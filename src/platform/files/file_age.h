// Comparing the modification times of two files.
#pragma once

#include <string>

// True when `path` is a regular file of the user running the program
// (itself, not a link to one) that was modified later than `other`, or
// `other` does not exist. `other`'s links are followed.
bool ownFileIsNewer(const std::string& path, const std::string& other);
