// The full-disk failures that the fault tests of saving and building run through.
#include "support/disk_faults.h"

#include <cerrno>

std::vector<DiskFault> fullDiskFaults() {
  return {DiskFault{"Write", FileOperation::write, ENOSPC},
          DiskFault{"Sync", FileOperation::sync, EIO},
          DiskFault{"Rename", FileOperation::rename, EIO}};
}

std::string diskFaultName(const ::testing::TestParamInfo<DiskFault>& info) {
  return info.param.name;
}
