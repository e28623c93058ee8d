// Test doubles for the platform seams: speaker and pause recorders, an output capture.
#pragma once

#include <string>
#include <vector>

#include "platform/console/pause_clock.h"
#include "platform/console/speaker.h"
#include "platform/console/standard_output.h"

// Each recorder passes itself to its platform seam when constructed and passes null when
// destroyed, so it must stay alive while the code under test runs. Calls arriving through the seam
// are appended in order to a public container, which the test then reads directly.
struct ToneEvent {
  int hertz;         // 0 for the console bell
  int milliseconds;  // 0 for the console bell
  bool operator==(const ToneEvent&) const = default;
};

class SpeakerRecorder : public Speaker {
 public:
  SpeakerRecorder() { setSpeaker(this); }
  ~SpeakerRecorder() override { setSpeaker(nullptr); }
  void tone(int hertz, int milliseconds) override { events.push_back({hertz, milliseconds}); }
  // Stored with 0 hertz, so count(0) counts the bells.
  void bell() override { events.push_back({0, 0}); }
  int count(int hertz) const;
  std::vector<ToneEvent> events;
};

class PauseRecorder : public PauseClock {
 public:
  PauseRecorder() { setPauseClock(this); }
  ~PauseRecorder() override { setPauseClock(nullptr); }
  // Only notes the length and returns at once.
  void pause(int milliseconds) override { pauses.push_back(milliseconds); }
  std::vector<int> pauses;
};

class OutputCapture : public OutputSink {
 public:
  OutputCapture() { setOutputSink(this); }
  ~OutputCapture() override { setOutputSink(nullptr); }
  void write(const char* bytes, std::size_t count) override { text.append(bytes, count); }
  std::string text;
};
