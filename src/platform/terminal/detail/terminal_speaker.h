// The speaker: the Linux console's tone, or the terminal bell for as long as the tone lasts.
#pragma once

#include "platform/console/speaker.h"

class TerminalDisplay;

class TerminalSpeaker : public Speaker {
 public:
  // `descriptor` is the terminal; it and `display` stay the caller's.
  TerminalSpeaker(int descriptor, TerminalDisplay* display);
  void tone(int hertz, int milliseconds) override;
  void bell() override;

 private:
  int descriptor_;
  TerminalDisplay* display_;
  bool linuxConsole_;
};
