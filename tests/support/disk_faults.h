// The failures of a disk that has filled up, as test cases: every write, sync or rename failing from some call on.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files/file_faults.h"

struct DiskFault {
  const char* name;
  FileOperation operation;
  int error;
};

// Write (ENOSPC), Sync (EIO) and Rename (EIO), for ::testing::ValuesIn.
std::vector<DiskFault> fullDiskFaults();
// A case's name, for INSTANTIATE_TEST_SUITE_P.
std::string diskFaultName(const ::testing::TestParamInfo<DiskFault>& info);
