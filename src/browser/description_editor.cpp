// Typing a new description for the current entry in place, and the save reminder.
#include "browser/description_editor.h"

#include <cstring>

#include "browser/page_list.h"
#include "browser/typed_line.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_store.h"
#include "catalogue/saving.h"
#include "platform/console/console.h"
#include "platform/console/line_input.h"
#include "screen/message_box.h"

namespace {

constexpr int INPUT_CAPACITY = 68;   // admits 67 typed characters
constexpr int TEXT_OFFSET = 9;       // nine blanks, then the text
constexpr int TEXT_COPY_COUNT = 70;  // buffer text and what follows: block offsets 9 to 78
constexpr int EDITS_BEFORE_REMINDER = 10;

// The description block changes only here, after the input has ended, so an
// interruption during the typing leaves the old description whole; the
// store's sign of it follows, so a search finds the new words.
void storeDescription(int n) {
  char* const block = entryAt(n).descriptionBlock;
  char* text = catalogue.lineBuffer + 2;
  std::memset(block, ' ', TEXT_OFFSET);
  copyToBlock(text, block + TEXT_OFFSET, TEXT_COPY_COUNT);
  std::size_t length = std::strlen(block);
  block[length] = '\n';
  block[length + 1] = '\0';
  catalogue.unsavedEdits = true;
  descriptionChanged(n);
}

void remindToSave() {
  catalogue.editCount = 0;
  messageSaveQuestion();
  // A failed save leaves the edits unsaved: they stay counted, as after a
  // declined reminder, so the exit question still comes.
  if (!readYesAnswer() || saveChanges() != StageOutcome::done) catalogue.editCount = 1;
}

}  // namespace

void editDescription() {
  unhighlightEntry();
  ++catalogue.editCount;
  moveCursor(12, 2 * catalogue.listCursor.row + 2);
  setCursorShape(CURSOR_NORMAL);
  setAttribute(7);
  clearToEndOfLine();

  catalogue.lineBuffer[0] = static_cast<char>(INPUT_CAPACITY);
  lineInput(catalogue.lineBuffer, refusedInTypedLine);
  storeDescription(currentEntryNumber());
  setCursorShape(CURSOR_HIDDEN);

  if (catalogue.editCount > EDITS_BEFORE_REMINDER) remindToSave();
}
