// The fixed-column entry line of one picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct GifFacts;

// `facts` null: the reader rejected the file. Ends in '\n'.
std::string formatEntryLine(const std::string& foundName, const GifFacts* facts, uint32_t size,
                            uint16_t date, uint16_t time);

// The most characters an entry line holds before its line end: it loads back
// as one line, and its row of the page list, behind the mark, fits 80 columns.
constexpr std::size_t ENTRY_LINE_LIMIT = 78;

// `line` (ending in '\n') with a long name after it: two blanks, then the
// name as CP437 text ('?' for what CP437 cannot show or a text file cannot
// hold), cut so that the line keeps to ENTRY_LINE_LIMIT. The line as it is
// when not one character of the name fits.
std::string withLongNameTail(const std::string& line, const std::string& longName);
