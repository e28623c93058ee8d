// Every process-wide state of a store or browser run back to a program's start.
#include "support/program_state_reset.h"

#include "catalogue/catalogue_store.h"
#include "catalogue/picture_directory.h"
#include "platform/console.h"
#include "platform/dos_files.h"
#include "platform/file_faults.h"
#include "platform/heap_blocks.h"
#include "platform/keyboard.h"
#include "platform/line_input.h"
#include "screen/tones.h"

void resetProgramState(const std::string& directory) {
  resetDosFiles();
  resetFileFaults();
  resetConsole();
  resetCatalogueStore();
  resetProgramFrame();
  setBlockLimit(-1);
  setPasteRefusal(errorBeep);  // as the program has it
  setTypingRefusal(errorBeep);
  setTextMode3();
  setWrapAdvance(0);
  setCursorShape(CURSOR_HIDDEN);
  settlePictureDirectory(directory.c_str());
}
