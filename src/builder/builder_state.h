// The builder's process-wide state: the scan file's name, the backup result and the SortTable.
#pragma once

#include <string>
#include <vector>

#include "catalogue/saving.h"

struct BuilderState {
  std::string scanFileName;  // empty when the scan could not make or finish its file
  // What the scan's copy of the catalogue file to the backup copy did. A
  // catalogue that exists but was not copied is never replaced by the build.
  BackupResult backupResult = BackupResult::noCatalogue;
  std::vector<char*> sortTable;  // 80-byte blocks, one line each, during one sortAndMerge
};

extern BuilderState builder;

void resetBuilderState();
