// Every process-wide state of a store or browser run back to a program's start.
#include "support/program_state_reset.h"

#include "catalogue/catalogue_store.h"
#include "catalogue/picture_directory.h"
#include "platform/console/console.h"
#include "platform/console/keyboard.h"
#include "platform/console/line_input.h"
#include "platform/files/dos_files.h"
#include "platform/files/file_faults.h"
#include "platform/system/container_room.h"
#include "platform/system/heap_blocks.h"
#include "screen/tones.h"

void resetProgramState(const std::string& directory) {
  resetDosFiles();
  resetFileFaults();
  resetConsole();
  resetCatalogueStore();
  resetProgramFrame();
  setBlockLimit(-1);
  setContainerRoomLimit(-1);
  setPasteRefusal(errorBeep);  // as the program has it
  setTypingRefusal(errorBeep);
  setTextMode3();
  setWrapAdvance(0);
  setCursorShape(CURSOR_HIDDEN);
  settlePictureDirectory(directory.c_str());
}
