// ZANTOR's run: the help text, the terminal, the browser and the exit steps.
#include "app/startup.h"

#include <cstring>

#include "app/browse_steps.h"
#include "app/exit_steps.h"
#include "app/help_text.h"
#include "app/picture_directory.h"
#include "app/termination.h"
#include "browser/tones.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "platform/signals.h"
#include "platform/terminal.h"

void runProgram(const char* argument) {
  settlePictureDirectory(argument);
  startBrowsing();
  offerToSaveChanges();
  closeTheScreen();
}

int runZantor(int argc, char** argv) {
  const char* argument = argc > 1 ? argv[1] : nullptr;
  // Exactly these two characters; the terminal is not touched.
  if (argument != nullptr && std::strcmp(argument, "/?") == 0) {
    printHelpText();
    return 0;
  }
  console.stdoutIsTerminal = standardOutputIsTerminal();
  if (!openTerminal()) {
    standardErrorWrite("zantor: no terminal\n");
    return 1;
  }
  installSignalHandlers();
  setTerminationHandler(endOnTermination);
  // A paste where keys are read is dropped with the error beep.
  setPasteRefusal(errorBeep);
  runProgram(argument);
  closeTerminal();
  return 0;
}
