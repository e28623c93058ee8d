// What the build's scan hands on to the sort and the merge.
#pragma once

#include "builder/long_name_matches.h"
#include "builder/scan_file.h"
#include "catalogue/saving.h"

struct ScanResult {
  // The entry lines, turned to reading; not open when the scan could not
  // make or finish the file.
  ScanFile file;
  // What the copy of the catalogue file to the backup copy did. A catalogue
  // that exists but was not copied is never replaced by the build.
  BackupResult backup = BackupResult::noCatalogue;
  // The whole long name of every picture the scan listed under an alias:
  // its entry line holds only the start of it.
  LongNames longNames;
};
