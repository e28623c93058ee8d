// Telling pictures apart by what their entry lines hold besides the name: a description follows a renamed picture.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "catalogue/line_block.h"

// The facts of an entry line: from the end of its name field (column 12)
// to the end of its time, the long name that may follow left out. A line
// edited by hand out of that form has its facts to its end.
std::string_view entryFacts(std::string_view line);
// What follows the facts: empty, or the blanks and the long name.
std::string_view entryTail(std::string_view line);

// An entry of the old catalogue whose picture the directory no longer holds
// under its name.
struct VanishedEntry {
  std::string entry;
  std::string description;  // with its line end
};

// `descriptions` holds one per line, empty for a line that found none by
// its name. Each such line takes the description of the vanished entry
// with its facts when exactly one vanished entry and exactly one line
// without a description have those facts; with two of either, nothing.
void carryOverRenamed(const std::vector<LineBlock>& lines, std::vector<std::string>& descriptions,
                      const std::vector<VanishedEntry>& vanished);
