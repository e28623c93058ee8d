// Counting helpers of the seam recorders.
#include "support/recorders.h"

#include <algorithm>

int SpeakerRecorder::count(int hertz) const {
  return static_cast<int>(std::count_if(events.begin(), events.end(),
                                        [hertz](const ToneEvent& e) { return e.hertz == hertz; }));
}
