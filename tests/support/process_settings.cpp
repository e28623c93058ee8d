// The time zone and the current directory of a test process.
#include "support/process_settings.h"

#include <stdlib.h>
#include <time.h>
#include <unistd.h>

void useUtcTimeZone() {
  setenv("TZ", "UTC", 1);
  tzset();
}

std::string currentDirectoryOrRoot() {
  char* current = getcwd(nullptr, 0);
  std::string directory = current != nullptr ? current : "/";
  free(current);
  return directory;
}
