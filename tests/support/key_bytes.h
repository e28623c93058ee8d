// Key bytes decoded whole, as a terminal sends them followed by a pause.
#pragma once

#include <span>
#include <string>
#include <vector>

// The codes of every key in the bytes, fed to a fresh KeyDecoder one by one
// and ended by its timeout.
std::vector<int> decodeKeyBytes(std::span<const unsigned char> bytes);
std::vector<int> decodeKeyBytes(const std::string& bytes);
