// The speaker seam, silent by default, and the tone that brings the screen up to date first.
#include "platform/console/speaker.h"

#include "platform/console/console_state.h"
#include "platform/console/display.h"
#include "platform/system/signals.h"

namespace {

class SilentSpeaker : public Speaker {
 public:
  void tone(int, int) override {}
  void bell() override {}
};

SilentSpeaker silentSpeaker;
Speaker* currentSpeaker = &silentSpeaker;

}  // namespace

void setSpeaker(Speaker* speaker) {
  currentSpeaker = speaker != nullptr ? speaker : &silentSpeaker;
}

void tone(int hertz, int milliseconds) {
  display().flush(console);
  if (hertz <= 18) return;
  currentSpeaker->tone(hertz, milliseconds);
  // The tone's wait ends early for a termination, which is acted on here.
  runPendingTermination();
}

void bell() { currentSpeaker->bell(); }
