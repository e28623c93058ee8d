// The build: the directory scan, then the sort and the merge into a new catalogue file.
#include "builder/build_sequence.h"

#include "builder/directory_scan.h"
#include "builder/sort_merge.h"

void buildCatalogue() {
  scanPictureDirectory();
  sortAndMerge();
}
