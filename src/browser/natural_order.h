// Names compared as people read them: letters in either case alike, numbers by their value.
#pragma once

#include <string_view>

// Negative when `a` comes before `b`, 0 when they are alike, positive after.
// ASCII letters compare as their lower case (whatever the locale); a run of
// digits in both names at the same place compares by its value, and two
// runs of equal value put the shorter first ("photo_2" < "photo_10" <
// "photo_010"); every other byte compares as an unsigned byte, so a digit
// against any other byte compares as that digit. A name that is the start
// of the other comes first.
int compareNaturally(std::string_view a, std::string_view b);
