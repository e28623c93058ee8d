// The exit steps after browsing, reached on every road.
#include "app/exit_steps.h"

#include "app/closing_notice.h"
#include "browser/key_loop.h"
#include "browser/page_list.h"
#include "catalogue/catalogue_store.h"
#include "catalogue/saving.h"
#include "platform/console/console.h"
#include "platform/files/dos_files.h"
#include "screen/message_box.h"

void offerToSaveChanges() {
  while (catalogue.editCount != 0) {
    messageSaveQuestion();
    if (!readYesAnswer()) return;
    if (saveChanges() == StageOutcome::done) return;
    // The edits are still only in memory: back to the list, so the cause can
    // be mended and the save tried again, or the run left with another answer.
    if (catalogue.entryCount == 0) return;
    drawPageList();
    highlightEntry();
    runKeyLoop();
  }
}

void closeTheScreen() {
  // Leaving full-screen mode gives the terminal back in the mode it was
  // found in, with a visible cursor, and clears it: the notice then starts
  // at the top left.
  leaveTextMode();
  printClosingNotice();
  closeAllFiles();
  setCursorShape(CURSOR_NORMAL);
}
