// The file seam's armed failures and the picture byte counter.
#include "platform/files/file_faults.h"

#include <cerrno>
#include <utility>

namespace {

// One global state holds a fault slot per operation, the picture byte count and the replace hook.
// Arming fills a slot, fileFaultDue uses up its counts call by call, and a reset puts everything
// back to its defaults.
struct ArmedFault {
  bool armed = false;
  int error = 0;
  int skip = 0;
  int times = 0;
  std::string pathSuffix;
};

struct FileFaults {
  // Indexed by the FileOperation value, so it needs a slot for each enumerator.
  ArmedFault faults[5];
  unsigned long long pictureBytes = 0;
  std::function<void(const std::string&)> beforeReplace;
};

FileFaults fileFaults;

bool endsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

void injectFileFault(FileOperation operation, int error, int skip, int times,
                     const std::string& pathSuffix) {
  fileFaults.faults[static_cast<int>(operation)] = ArmedFault{true, error, skip, times, pathSuffix};
}

void resetFileFaults() { fileFaults = FileFaults{}; }

bool fileFaultArmed(FileOperation operation) {
  return fileFaults.faults[static_cast<int>(operation)].armed;
}

unsigned long long pictureBytesRead() { return fileFaults.pictureBytes; }

bool fileFaultDue(FileOperation operation, const std::string& path) {
  ArmedFault& fault = fileFaults.faults[static_cast<int>(operation)];
  // A path that does not match returns before either count is touched.
  if (!fault.armed || !endsWith(path, fault.pathSuffix)) return false;
  // With skip 2 and times 1, two matching calls pass, the third fails and later ones pass again.
  if (fault.skip > 0) {
    --fault.skip;
    return false;
  }
  if (fault.times == 0) return false;
  // A negative count is never lowered, so it cannot run out.
  if (fault.times > 0) --fault.times;
  errno = fault.error;
  return true;
}

void countPictureBytes(std::size_t count) { fileFaults.pictureBytes += count; }

void setBeforeReplace(std::function<void(const std::string& target)> writer) {
  fileFaults.beforeReplace = std::move(writer);
}

void runBeforeReplace(const std::string& target) {
  if (fileFaults.beforeReplace) fileFaults.beforeReplace(target);
}
