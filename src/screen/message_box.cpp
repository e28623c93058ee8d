// The MessageBox at (20,10)-(60,14), the system's messages and the key wait.
#include "screen/message_box.h"

#include <string>

#include "platform/console/console.h"
#include "platform/console/keyboard.h"
#include "platform/console/pause_clock.h"
#include "platform/console/standard_output.h"

namespace {

// Draws the message box, writes one text into it and, for messages that need it, holds the program
// until a key is pressed. Stage reports take their words and the wait from stageReportText, while
// the other messages pass their own to showMessage. Questions return at once with the box still
// up, and readAnswer then reads the reply.
void showMessage(const char* text, bool waits) {
  drawMessageBox();
  consoleWrite(text);
  if (waits) waitForKey();
}

}  // namespace

// The window is 41 columns by 5 rows, which the 39-character rule and its two corners fill
// exactly. The cursor is left on the middle row, where showMessage starts its text.
void drawMessageBox() {
  setWindow(20, 10, 60, 14);
  clearWindow();
  setAttribute(2);
  const std::string rule(39, '\xCD');
  const std::string blankLine = "\xBA" + std::string(39, ' ') + "\xBA\n";
  consoleWrite(("\xC9" + rule + "\xBB\n").c_str());
  for (int line = 0; line < 3; ++line) consoleWrite(blankLine.c_str());
  consoleWrite(("\xC8" + rule + "\xBC").c_str());
  setAttribute(7);
  moveCursor(3, 3);
}

// Relies on the box's window still being set: the prompt goes on the row below the message.
void waitForKey() {
  standardOutputWrite("\a");
  pauseMs(500);
  moveCursor(3, 4);
  consoleWrite("     Press any key to continue.");
  // A first code of 0 announces an extended key; its second code is consumed here so that the next
  // read does not take it for a new key.
  if (readKey() == 0) readKey();
}

Answer readAnswer() {
  int code = readKey();
  if (code == 0) {
    // Left unread, this second code could answer the next question.
    readKey();
    return Answer::no;
  }
  if (code == KEY_ESC) return Answer::cancel;
  return code == 'Y' || code == 'y' ? Answer::yes : Answer::no;
}

bool readYesAnswer() { return readAnswer() == Answer::yes; }

void showStageReport(StageReport what) {
  const StageReportText words = stageReportText(what);
  showMessage(words.text, words.waits);
}

void messageCopying() { showStageReport(StageReport::copying); }
void messageWriting() { showStageReport(StageReport::writing); }
void messageSaveQuestion() { showMessage("     Save changes to ZANTOR.CAT?", false); }
void messagePrinting() { showMessage("        Printing ZANTOR.CAT", false); }
void messageIncludeQuestion() { showMessage(" Include current catalogue entries?", false); }
// These 38 characters, starting at column 3, end at column 40, right beside the border in column
// 41; a longer text would overwrite it.
void messageChangedOnDisk() { showMessage("Changed on disk. Overwrite ZANTOR.CAT?", false); }
void messageBuilding() { showStageReport(StageReport::building); }
void messageSorting() { showStageReport(StageReport::sorting); }
void messageFind() { showMessage(" Find:", false); }
void messageSearch() { showMessage(" Search:", false); }
void messageOrderByName() { showMessage(" Order: by name", false); }
void messageOrderByDate() { showMessage(" Order: by date", false); }
void messageOrderBySize() { showMessage(" Order: by size", false); }
void messageOrderAsCatalogued() { showMessage(" Order: as catalogued", false); }

void messageNotFound() { showStageReport(StageReport::notFound); }
void messageNoGifFiles() { showMessage("         No GIF files found.", true); }
void messageOutOfMemory() { showStageReport(StageReport::outOfMemory); }
void messageCannotOpen() { showStageReport(StageReport::cannotOpen); }
void messageCannotCreate() { showStageReport(StageReport::cannotCreate); }
void messageCannotWrite() { showStageReport(StageReport::cannotWrite); }
void messagePrinterError() { showMessage("           Printer error", true); }
void messageCannotFindViewer() { showMessage("       Cannot find ZANTORV.BAT", true); }
void messageViewerFailed() { showMessage("    The viewer ended with an error.", true); }
void messageCannotRunViewer() { showMessage("       Cannot run ZANTORV.BAT", true); }
void messageUnsavedInRescue() { showMessage("  Unsaved edits are in ZANTOR.SAV.", true); }
