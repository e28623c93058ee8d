// The sort and the merge: what the scan made, sorted and written as the new catalogue.
#pragma once

#include "builder/catalogue_replacement.h"
#include "builder/scan_result.h"

// "Sorting entries", the scan file's lines read and the file discarded, then
// "Building Catalogue" and the new ZANTOR.CAT written from the sorted lines.
// Nothing is written when the scan stopped the build, when a line of the
// scan file could not be read or held, or when the old catalogue may not be
// replaced; each of these but the first is reported (the scan has reported
// the first), and the outcome says which it was.
StageOutcome sortAndMerge(ScanResult scan, Descriptions descriptions);
