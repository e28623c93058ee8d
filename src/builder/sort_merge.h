// Sorting the scan file's lines and writing the new catalogue with the kept descriptions.
#pragma once

#include <vector>

#include "builder/scan_result.h"
#include "catalogue/line_block.h"

// What the new catalogue gives each picture: the empty description, or the
// one the backup copy holds for it ("Include current catalogue entries?").
enum class Descriptions { empty, kept };

// The bounded comparison of two lines on their keys (the name field).
int compareKeys(const char* first, const char* second);
// Into ascending order of keys, the progress shown after the text on the screen.
void sortEntryLines(std::vector<LineBlock>& lines);
// "Sorting entries", the scan file's lines read and the file discarded, then
// "Building Catalogue" and the new ZANTOR.CAT written from the sorted lines.
// Nothing is written when the scan stopped the build, when a line of the
// scan file could not be read or held, or when the old catalogue may not be
// replaced; each of these but the first is shown.
void sortAndMerge(ScanResult scan, Descriptions descriptions);
