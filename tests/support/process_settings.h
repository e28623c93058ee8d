// The process settings that builder and end-to-end tests change: the time zone and the current directory.
#pragma once

#include <string>

// TZ=UTC, taken in at once: picture times are set, and catalogue dates
// shown, in UTC.
void useUtcTimeZone();

// The process's current directory, "/" when it cannot be told; a test that
// changes directory goes back to it afterwards.
std::string currentDirectoryOrRoot();
