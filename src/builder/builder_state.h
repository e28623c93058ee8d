// The builder's process-wide state: the scan file's name, the backup result and the SortTable.
#pragma once

#include <string>
#include <vector>

#include "catalogue/saving.h"

struct DosFile;

struct BuilderState {
  std::string scanFileName;  // empty when the scan could not make or finish its file
  // The scan file, turned to reading from its start once the scan has
  // written it: the merge reads it through the descriptor it was written
  // with, so nobody can put other lines under its name. Null with the name.
  DosFile* scanFile = nullptr;
  // What the scan's copy of the catalogue file to the backup copy did. A
  // catalogue that exists but was not copied is never replaced by the build.
  BackupResult backupResult = BackupResult::noCatalogue;
  std::vector<char*> sortTable;  // 80-byte blocks, one line each, during one sortAndMerge
};

extern BuilderState builder;

void resetBuilderState();
