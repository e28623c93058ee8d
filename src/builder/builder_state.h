// The builder's process-wide state: the scan file's name and the SortTable.
#pragma once

#include <string>
#include <vector>

struct BuilderState {
  std::string scanFileName;
  std::vector<char*> sortTable;  // 80-byte blocks, one line each, during one sortAndMerge
};

extern BuilderState builder;

void resetBuilderState();
