// The build: the scan with the backup copy, then the sort and the merge into a new catalogue file.
#pragma once

#include "builder/scan_result.h"
#include "builder/sort_merge.h"

// "Building Catalogue"; the scan file made, ZANTOR.CAT copied to the backup
// copy, one entry line per picture written into the scan file, which is
// then turned to reading. Each failure is reported, and leaves no scan file.
ScanResult scanForBuild();
// The whole build: what scanForBuild made, sorted and merged; the outcome
// is the merge's.
StageOutcome buildCatalogue(Descriptions descriptions);
