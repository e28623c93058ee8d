// A display seam that records every text shown in the MessageBox, in order,
// so a test can tell which progress messages went by before the last one.
#pragma once

#include <string>
#include <vector>

#include "platform/console/display.h"

class MessageLog : public Display {
 public:
  MessageLog() { setDisplay(this); }
  ~MessageLog() override { setDisplay(nullptr); }
  void enterFullScreen(const ConsoleState&) override {}
  void leaveFullScreen() override {}
  void flush(const ConsoleState&) override { look(); }
  void workTick(const ConsoleState&) override { look(); }

  // Each message as written on the box's text line, trailing blanks removed.
  std::vector<std::string> messages;

 private:
  void look();
  std::string showing_;
};
