// Sorting the scan file's lines and writing the new catalogue with the kept descriptions.
#pragma once

// The bounded comparison of two lines on their keys (the name field).
int compareKeys(const char* first, const char* second);
void sortEntryLines(int count);
void sortAndMerge();
