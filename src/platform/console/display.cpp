// The display seam and its default, which shows nothing.
#include "platform/console/display.h"

namespace {

class NoDisplay : public Display {
 public:
  void enterFullScreen(const ConsoleState&) override {}
  void leaveFullScreen() override {}
  void flush(const ConsoleState&) override {}
  void workTick(const ConsoleState&) override {}
};

NoDisplay noDisplay;
Display* currentDisplay = &noDisplay;

}  // namespace

void setDisplay(Display* d) { currentDisplay = d != nullptr ? d : &noDisplay; }
Display& display() { return *currentDisplay; }
