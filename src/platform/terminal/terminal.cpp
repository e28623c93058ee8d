// Opening /dev/tty and installing the terminal's display, keys, speaker and pause clock.
#include "platform/terminal/terminal.h"

#include <fcntl.h>
#include <unistd.h>

#include <clocale>
#include <memory>

#include "platform/console/console.h"
#include "platform/system/signals.h"
#include "platform/terminal/detail/job_stop.h"
#include "platform/terminal/detail/terminal_keys.h"
#include "platform/terminal/detail/terminal_pause_clock.h"
#include "platform/terminal/detail/terminal_speaker.h"
#include "platform/terminal/detail/terminal_type.h"
#include "platform/terminal/terminal_display.h"

namespace {

struct TerminalState {
  int descriptor = -1;
  std::unique_ptr<TerminalDisplay> display;
  std::unique_ptr<TerminalKeys> keys;
  std::unique_ptr<TerminalSpeaker> speaker;
  std::unique_ptr<TerminalPauseClock> clock;
};

TerminalState terminalState;

// Ctrl-Z or SIGTSTP. Where no shell could continue the process, a stop
// would leave it stopped for good: nothing is done.
void suspendTerminal() {
  if (terminalState.display != nullptr && canStopAsJob()) terminalState.display->suspend(console);
}

}  // namespace

bool openTerminal(std::string* failure) {
  if (terminalState.descriptor >= 0) return true;
  std::string problem = "zantor: no terminal\n";
  // Not blocking: the writes wait on the terminal themselves, waking for
  // signals, and the key reads wait on poll.
  int descriptor = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  // A terminal type that is unset, unknown to terminfo or unable to place
  // the cursor cannot show the screen either; the cause is named.
  if (descriptor >= 0 && isatty(descriptor)) problem = terminalTypeProblem(descriptor);
  if (!problem.empty()) {
    if (descriptor >= 0) close(descriptor);
    if (failure != nullptr) *failure = problem;
    return false;
  }
  // The glyphs need the user's character set (UTF-8 or an ASCII stand-in);
  // only LC_CTYPE, so numbers are still formatted as the program expects.
  std::setlocale(LC_CTYPE, "");
  // The key reads and pauses wait on the signal self-pipe.
  installSignalHandlers();
  terminalState.descriptor = descriptor;
  terminalState.display = std::make_unique<TerminalDisplay>(descriptor);
  TerminalDisplay* shown = terminalState.display.get();
  terminalState.keys = std::make_unique<TerminalKeys>(descriptor, shown);
  terminalState.speaker = std::make_unique<TerminalSpeaker>(descriptor, shown);
  terminalState.clock = std::make_unique<TerminalPauseClock>(shown);
  setDisplay(shown);
  setKeySource(terminalState.keys.get());
  setSpeaker(terminalState.speaker.get());
  setPauseClock(terminalState.clock.get());
  // An ending by a signal gives the terminal back too, and so does a stop.
  setEndingLastStep(closeTerminal);
  setSuspendStep(suspendTerminal);
  return true;
}

void closeTerminal() {
  if (terminalState.descriptor < 0) return;
  setEndingLastStep(nullptr);
  setSuspendStep(nullptr);
  leaveTextMode();
  terminalState.display->leaveFullScreen();
  setDisplay(nullptr);
  setKeySource(nullptr);
  setSpeaker(nullptr);
  setPauseClock(nullptr);
  terminalState.clock.reset();
  terminalState.speaker.reset();
  terminalState.keys.reset();
  terminalState.display.reset();
  close(terminalState.descriptor);
  terminalState.descriptor = -1;
}
