// The default seams (silent speaker, instant pauses, no display, no keys, fd 1 for output) and the key reads above them.
#include <unistd.h>

#include <cerrno>

#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/pause_clock.h"
#include "platform/signals.h"
#include "platform/speaker.h"
#include "platform/standard_output.h"

namespace {

class NoDisplay : public Display {
 public:
  void enterFullScreen() override {}
  void leaveFullScreen() override {}
  void flush() override {}
  void workTick() override {}
  void writeRaw(const char*, unsigned long) override {}
};

class NoKeys : public KeySource {
 public:
  int nextKey() override { throw KeysExhausted{}; }
};

class SilentSpeaker : public Speaker {
 public:
  void tone(int, int) override {}
  void bell() override {}
};

class InstantClock : public PauseClock {
 public:
  void pause(int) override {}
};

class DescriptorOne : public OutputSink {
 public:
  void write(const char* bytes, std::size_t count) override {
    while (count > 0) {
      ssize_t written = ::write(1, bytes, count);
      if (written < 0) {
        // A terminal that stopped reading holds the write: a termination ends it.
        if (errno == EINTR) {
          runPendingTermination();
          continue;
        }
        return;
      }
      bytes += written;
      count -= static_cast<std::size_t>(written);
    }
  }
};

NoDisplay noDisplay;
NoKeys noKeys;
SilentSpeaker silentSpeaker;
InstantClock instantClock;
DescriptorOne descriptorOne;

Display* currentDisplay = &noDisplay;
KeySource* currentKeys = &noKeys;
Speaker* currentSpeaker = &silentSpeaker;
PauseClock* currentClock = &instantClock;
OutputSink* currentSink = &descriptorOne;

void (*pasteRefusal)() = nullptr;
bool insidePaste = false;  // a paste has begun and not yet ended

}  // namespace

void setDisplay(Display* d) { currentDisplay = d != nullptr ? d : &noDisplay; }
Display& display() { return *currentDisplay; }

void setKeySource(KeySource* source) {
  currentKeys = source != nullptr ? source : &noKeys;
  insidePaste = false;
}

int ScriptedKeys::nextKey() {
  if (codes_.empty()) throw KeysExhausted{};
  int code = codes_.front();
  codes_.pop_front();
  return code;
}

int readInputCode() {
  // The pasted characters come at once: the screen is brought up to date
  // when the paste has been read, not at each of them.
  if (!insidePaste) currentDisplay->flush();
  runPendingTermination();
  int code = currentKeys->nextKey();
  runPendingTermination();
  if (code == PASTE_BEGIN) insidePaste = true;
  if (code == PASTE_END) insidePaste = false;
  return code;
}

int readKey() {
  for (;;) {
    const int code = readInputCode();
    if (code <= 0xFF) return code;
    if (code != PASTE_BEGIN) continue;  // an end without its paste
    while (readInputCode() != PASTE_END) {
    }
    if (pasteRefusal != nullptr) pasteRefusal();
  }
}

void setPasteRefusal(void (*refusal)()) { pasteRefusal = refusal; }

void setSpeaker(Speaker* speaker) { currentSpeaker = speaker != nullptr ? speaker : &silentSpeaker; }

void tone(int hertz, int milliseconds) {
  currentDisplay->flush();
  if (hertz <= 18) return;
  currentSpeaker->tone(hertz, milliseconds);
  // The tone's wait ends early for a termination, which is acted on here.
  runPendingTermination();
}

void bell() { currentSpeaker->bell(); }

void setPauseClock(PauseClock* clock) { currentClock = clock != nullptr ? clock : &instantClock; }

void pauseMs(int milliseconds) {
  currentDisplay->flush();
  runPendingTermination();
  currentClock->pause(milliseconds);
  runPendingTermination();
}

void setOutputSink(OutputSink* sink) { currentSink = sink != nullptr ? sink : &descriptorOne; }
OutputSink& outputSink() { return *currentSink; }
