// Finding files by pattern: DOS names only, no hidden names, regular files and links to them.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files/detail/dos_names.h"
#include "platform/files/dos_file_stream.h"
#include "platform/files/picture_folder.h"
#include "platform/text/ascii_case.h"

namespace {

DIR* findDirectory() { return static_cast<DIR*>(dosFiles.findDirectory); }

// '*' matches any run of characters, '?' any one; ASCII letters match either
// case, by ASCII's rules in every locale.
bool matchesMask(const char* mask, const char* name) {
  for (; *mask != '\0'; ++mask, ++name) {
    if (*mask == '*') {
      for (const char* rest = name;; ++rest) {
        if (matchesMask(mask + 1, rest)) return true;
        if (*rest == '\0') return false;
      }
    }
    if (*name == '\0') return false;
    if (*mask != '?' && asciiUpper(*mask) != asciiUpper(*name)) return false;
  }
  return *name == '\0';
}

}  // namespace

bool regularFileRecord(int directory, const char* name, FindRecord& record) {
  // Following the link: broken links and link loops fail here and are passed over.
  struct stat status;
  if (fstatat(directory, name, &status, 0) != 0 || !S_ISREG(status.st_mode)) return false;
  record.attribute = 0;
  record.size = status.st_size > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<uint32_t>(status.st_size);
  packDosDateTime(status.st_mtim.tv_sec, record.date, record.time);
  return true;
}

int findDirectoryDescriptor() {
  DIR* directory = findDirectory();
  return directory == nullptr ? -1 : dirfd(directory);
}

void endFind() {
  if (findDirectory() != nullptr) closedir(findDirectory());
  dosFiles.findDirectory = nullptr;
  dosFiles.findMask.clear();
}

namespace {

// The next name of the find's directory that matches its mask, or null at
// the end (the find then ended, errno telling why).
const char* nextMatchingName(int& result) {
  DIR* directory = findDirectory();
  if (directory == nullptr) {
    result = FIND_NO_MORE_FILES;
    return nullptr;
  }
  for (;;) {
    // A directory of millions of names is no reason to wait for a signal.
    runPendingTermination();
    errno = 0;
    dirent* entry = readdir(directory);
    if (entry == nullptr) break;
    const char* name = entry->d_name;
    if (name[0] == '.' || !isDosName(name) || !matchesMask(dosFiles.findMask.c_str(), name))
      continue;
    result = 0;
    return name;
  }
  result = errno == 0 ? FIND_NO_MORE_FILES : FIND_CANNOT_READ;
  endFind();
  return nullptr;
}

// Opens the find's directory and takes its mask; 0 or why not.
int startFind(const std::string& pattern) {
  endFind();
  std::size_t slash = pattern.rfind('/');
  std::string directory = slash == std::string::npos ? "." : pattern.substr(0, slash + 1);
  const int listing = openFolderListing(directory);
  DIR* opened = listing >= 0 ? fdopendir(listing) : nullptr;
  if (opened == nullptr && listing >= 0) close(listing);
  if (opened == nullptr)
    return errno == ENOENT || errno == ENOTDIR ? FIND_PATH_NOT_FOUND : FIND_CANNOT_READ;
  dosFiles.findDirectory = opened;
  dosFiles.findMask = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
  return 0;
}

}  // namespace

int findNext(FindRecord& record) {
  int result = 0;
  while (const char* name = nextMatchingName(result)) {
    if (!regularFileRecord(findDirectoryDescriptor(), name, record)) continue;
    record.name = name;
    return 0;
  }
  return result;
}

int findFirst(const std::string& pattern, int /*attribute*/, FindRecord& record) {
  const int started = startFind(pattern);
  return started != 0 ? started : findNext(record);
}

int findNextName(std::string& name) {
  int result = 0;
  if (const char* next = nextMatchingName(result)) name = next;
  return result;
}

int findFirstName(const std::string& pattern, std::string& name) {
  const int started = startFind(pattern);
  return started != 0 ? started : findNextName(name);
}
