// ZANTOR's run: the command line, the terminal, the browser and the exit steps.
#include "app/startup.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "app/browse_steps.h"
#include "app/catalogue_listing.h"
#include "app/catalogue_page.h"
#include "app/command_line.h"
#include "app/exit_steps.h"
#include "app/help_text.h"
#include "app/rescue_file.h"
#include "app/termination.h"
#include "app/unattended_build.h"
#include "app/usage_text.h"
#include "browser/picture_pane.h"
#include "browser/stage_messages.h"
#include "catalogue/picture_directory.h"
#include "platform/console/console.h"
#include "platform/console/keyboard.h"
#include "platform/console/line_input.h"
#include "platform/files/dos_files.h"
#include "platform/pictures/picture_terminal.h"
#include "platform/system/signals.h"
#include "platform/system/standard_streams.h"
#include "platform/system/worker_pool.h"
#include "platform/terminal/terminal.h"
#include "screen/tones.h"

namespace {

const int EXIT_NO_TERMINAL = 1;
const int EXIT_UNKNOWN_OPTION = 2;
const int EXIT_OUT_OF_MEMORY = 3;

// Memory ran out where no table could say so and go on: the edits go to
// the rescue file, the run ends as it always does (the terminal as it was
// found, the closing notice), and standard error tells why.
void endOutOfMemory() {
  try {
    rescueUnsavedEdits();
    closeTheScreen();
  } catch (const std::bad_alloc&) {
    closeAllFiles();
  }
  closeTerminal();
  standardErrorWrite("zantor: out of memory\n");
}

void refuseOption(const std::string& option) {
  standardErrorWrite(("zantor: unknown option '" + option + "' (see zantor --help)\n").c_str());
}

// The browser's run on the terminal; 1 when no terminal can be used.
int runOnTerminal(const char* directory) {
  console.stdoutIsTerminal = standardOutputIsTerminal();
  std::string failure;
  if (!openTerminal(&failure)) {
    standardErrorWrite(failure.c_str());
    return EXIT_NO_TERMINAL;
  }
  installSignalHandlers();
  openPictureTerminal();
  setTerminationHandler(endOnTermination);
  // A paste where keys are read is dropped with the error beep.
  setPasteRefusal(errorBeep);
  // So does a character typed that a line cannot take.
  setTypingRefusal(errorBeep);
  try {
    runProgram(directory);
  } catch (const std::bad_alloc&) {
    stopAllWorkerPools();
    closePictureTerminal();
    endOutOfMemory();
    return EXIT_OUT_OF_MEMORY;
  }
  // A picture still decoding for the pane is stopped here, not by the
  // pane's own end after the program's.
  stopAllWorkerPools();
  closePictureTerminal();
  closeTerminal();
  return 0;
}

}  // namespace

void runProgram(const char* argument) {
  showStageReportsInMessageBox();
  settlePictureDirectory(argument);
  startBrowsing();
  offerToSaveChanges();
  closeTheScreen();
}

// The texts of "/?", --help and --version and the runs for scripts need no
// terminal and touch none.
int runZantor(int argc, char** argv) {
  CommandLine line = readCommandLine(argc, argv);
  switch (line.action) {
    case CommandLineAction::dosHelp:
      printHelpText();
      return 0;
    case CommandLineAction::usage:
      printUsageText();
      return 0;
    case CommandLineAction::version:
      printVersionLine();
      return 0;
    case CommandLineAction::list:
      return listCatalogue(line.directory, ListingForm::tabs);
    case CommandLineAction::json:
      return listCatalogue(line.directory, ListingForm::jsonLines);
    case CommandLineAction::build:
      installSignalHandlers();
      setTerminationHandler(endBuildOnTermination);
      return buildUnattended(line.directory);
    case CommandLineAction::html:
      return writeCataloguePage(line.directory);
    case CommandLineAction::unknownOption:
      refuseOption(line.option);
      return EXIT_UNKNOWN_OPTION;
    case CommandLineAction::run:
      break;
  }
  const char* preview = std::getenv("ZANTOR_PREVIEW");
  if (!line.preview || (preview != nullptr && std::strcmp(preview, "off") == 0))
    setPaneWanted(false);
  return runOnTerminal(line.directory);
}
