// The fixed-column entry line of one picture.
#pragma once

#include <cstdint>
#include <string>

struct GifFacts;

// `facts` null: the reader rejected the file. Ends in '\n'.
std::string formatEntryLine(const std::string& foundName, const GifFacts* facts, uint32_t size,
                            uint16_t date, uint16_t time);
