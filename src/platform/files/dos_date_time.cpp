// Modification times packed into DOS date and time words, in local time.
#include <ctime>

#include "platform/files/dos_files.h"

namespace {

constexpr uint16_t packDate(int year, int month, int day) {
  return static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}
constexpr uint16_t packTime(int hour, int minute, int second) {
  return static_cast<uint16_t>((hour << 11) | (minute << 5) | (second / 2));
}

}  // namespace

void packDosDateTime(long long secondsSinceEpoch, uint16_t& date, uint16_t& time) {
  struct tm local {};
  time_t seconds = static_cast<time_t>(secondsSinceEpoch);
  bool known = localtime_r(&seconds, &local) != nullptr;
  // A time too far out for the calendar lies on the side its sign says.
  long long year = known ? local.tm_year + 1900LL : (secondsSinceEpoch < 0 ? 0 : 9999);
  if (year < 1980) {
    date = packDate(1980, 1, 1);
    time = packTime(0, 0, 0);
  } else if (year > 2107) {
    date = packDate(2107, 12, 31);
    time = packTime(23, 58, 0);
  } else {
    date = packDate(static_cast<int>(year), local.tm_mon + 1, local.tm_mday);
    time = packTime(local.tm_hour, local.tm_min, local.tm_sec);
  }
}
