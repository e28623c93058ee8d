// Sorting the entry lines of a build by their keys.
#pragma once

#include <vector>

#include "catalogue/line_block.h"

// The bounded comparison of two lines on their keys (the name field).
int compareKeys(const char* first, const char* second);
// Into ascending order of keys, the progress shown after the message.
void sortEntryLines(std::vector<LineBlock>& lines);
