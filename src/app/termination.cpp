// Ending on a termination signal, in the program's own thread at a key read or pause.
#include "app/termination.h"

#include "app/rescue_file.h"
#include "platform/console/console.h"
#include "platform/files/dos_files.h"
#include "platform/pictures/picture_terminal.h"
#include "platform/system/child_groups.h"
#include "platform/system/process.h"
#include "platform/terminal/terminal.h"

void endOnTermination(int signal) {
  rescueUnsavedEdits();
  // A file still being written is abandoned, so its old content stays whole.
  closeAllFiles();
  // A viewer or a spooler that ignores SIGTERM is killed before the
  // terminal is given back.
  finishEndingChildGroups();
  leaveTextMode();
  closePictureTerminal();
  closeTerminal();
  endProcessBySignal(signal);
}
