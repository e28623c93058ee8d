// The PC speaker behind a seam: tones and the console bell.
#pragma once

class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void tone(int hertz, int milliseconds) = 0;
  virtual void bell() = 0;
};

// Null restores the default, which is silent.
void setSpeaker(Speaker* speaker);
// Flushes the display, then sounds; frequencies of 18 Hz or less are ignored.
void tone(int hertz, int milliseconds);
void bell();
