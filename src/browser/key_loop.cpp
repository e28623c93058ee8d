// The browser's command level: reads one key at a time and dispatches it through two key tables.
#include "browser/key_loop.h"

#include "browser/description_editor.h"
#include "browser/entry_search.h"
#include "browser/find_command.h"
#include "browser/help_screen.h"
#include "browser/list_order.h"
#include "browser/outside_commands.h"
#include "browser/page_list.h"
#include "browser/picture_pane.h"
#include "catalogue/catalogue_store.h"
#include "catalogue/saving.h"
#include "platform/console/console.h"
#include "platform/console/keyboard.h"
#include "screen/message_box.h"
#include "screen/screen_frame.h"
#include "screen/tones.h"

namespace {

enum class Next { stay, leave };

// Navigation moves over the positions of the list, in whatever order it shows.
int lastPosition() { return catalogue.entryCount - 1; }
int32_t lastPage() { return lastPosition() / ROWS_PER_PAGE; }
int32_t lastRow() { return lastPosition() % ROWS_PER_PAGE; }

Next redrawAll() {
  drawPageList();
  highlightEntry();
  return Next::stay;
}

// A key without a command: the error beep, and the highlight as after every key.
Next noCommand() {
  errorBeep();
  highlightEntry();
  return Next::stay;
}

// Ordinary keys.

Next viewCommand() {
  unsigned char& mark = catalogue.markTable[currentEntryNumber()];
  const unsigned char before = mark;
  mark = MARKED;
  if (!outsideCommands().viewMarked()) {
    mark = before;  // nothing was shown: every mark as it was before Enter
    return redrawAll();
  }
  drawPageList();
  // Coming back from the viewers into full-screen mode can show the cursor.
  setCursorShape(CURSOR_HIDDEN);
  highlightEntry();
  return Next::stay;
}

Next toggleMark() {
  unsigned char& mark = catalogue.markTable[currentEntryNumber()];
  mark = (mark == MARKED) ? UNMARKED : MARKED;
  highlightEntry();
  return Next::stay;
}

Next rebuildCommand() {
  // Not rebuilt: the list stays as it was, the highlight where it was.
  if (!outsideCommands().rebuild()) return redrawAll();
  if (catalogue.entryCount == 0) {
    messageNoGifFiles();
    return Next::leave;
  }
  // The new catalogue is listed in the order in force, from its first picture.
  applyListOrder(catalogue.listOrder);
  catalogue.listCursor = ListCursor{};
  return redrawAll();
}

Next editCommand() {
  editDescription();
  return redrawAll();
}

Next findCommand() {
  findEntryByName();
  return redrawAll();
}

Next searchCommand() {
  searchEntryByWords();
  return redrawAll();
}

// N with no search made yet has no command.
Next repeatCommand() {
  if (!repeatLastSearch()) return noCommand();
  return redrawAll();
}

Next orderCommand() {
  stepListOrder();
  return redrawAll();
}

Next printCommand() {
  outsideCommands().print();
  return redrawAll();
}

Next helpCommand() {
  showHelpScreen();
  return redrawAll();
}

// q and Q end the run as Esc does: a terminal user's usual way out.
Next quitCommand() { return Next::leave; }

// A failed save has shown its message and left the file as it was: its edits
// stay counted, so the exit question still offers to save them.
Next writeCommand() {
  if (saveChanges() == StageOutcome::done) catalogue.editCount = 0;
  return redrawAll();
}

// Extended keys.

Next homeKey() {
  catalogue.listCursor = ListCursor{};
  return redrawAll();
}

Next endKey() {
  catalogue.listCursor = ListCursor{lastPage(), lastRow()};
  return redrawAll();
}

Next pageUpKey() {
  if (catalogue.listCursor.page > 0) --catalogue.listCursor.page;
  return redrawAll();
}

Next pageDownKey() {
  ListCursor& cursor = catalogue.listCursor;
  if (cursor.page < lastPage()) ++cursor.page;
  if (currentPosition() > lastPosition()) cursor.row = lastRow();
  return redrawAll();
}

Next upKey() {
  ListCursor& cursor = catalogue.listCursor;
  unhighlightEntry();
  if (cursor.row > 0) {
    --cursor.row;
  } else if (cursor.page > 0) {
    cursor.row = ROWS_PER_PAGE - 1;
    --cursor.page;
    drawPageList();
  }
  highlightEntry();
  return Next::stay;
}

Next downKey() {
  ListCursor& cursor = catalogue.listCursor;
  unhighlightEntry();
  if (currentPosition() == lastPosition()) {
    highlightEntry();
    return Next::stay;
  }
  if (cursor.row < ROWS_PER_PAGE - 1) {
    ++cursor.row;
    highlightEntry();
    return Next::stay;
  }
  cursor.row = 0;
  return pageDownKey();
}

struct KeyCommand {
  int code;
  Next (*run)();
};

const KeyCommand ORDINARY_KEYS[] = {
    {KEY_ENTER, viewCommand}, {' ', toggleMark},    {'B', rebuildCommand}, {'b', rebuildCommand},
    {'E', editCommand},       {'e', editCommand},   {'P', printCommand},   {'p', printCommand},
    {'W', writeCommand},      {'w', writeCommand},  {'/', findCommand},    {'S', searchCommand},
    {'s', searchCommand},     {'N', repeatCommand}, {'n', repeatCommand},  {'O', orderCommand},
    {'o', orderCommand},      {'?', helpCommand},   {'q', quitCommand},    {'Q', quitCommand},
};

const KeyCommand EXTENDED_KEYS[] = {
    {KEY_HOME, homeKey},          {KEY_END, endKey}, {KEY_PAGE_UP, pageUpKey},
    {KEY_PAGE_DOWN, pageDownKey}, {KEY_UP, upKey},   {KEY_DOWN, downKey},
    {KEY_F1, helpCommand},
};

template <std::size_t N>
Next dispatch(const KeyCommand (&table)[N], int code) {
  for (const KeyCommand& command : table)
    if (command.code == code) return command.run();
  return noCommand();
}

Next runKey(int code);

// The mouse. The list area's rows 3 to 22 hold ten entries of two rows each.
constexpr int LIST_TOP = 3, LIST_BOTTOM = 22;
constexpr int WHEEL_STEP = 3;  // entries the highlight moves for one turn of the wheel

Next wheel(Next (*step)()) {
  for (int n = 0; n < WHEEL_STEP; ++n) step();
  return Next::stay;
}

// A click on an entry's line or its description makes it current; a
// double click then views it, as Enter does. A click on a word of the
// command bar runs its command. Anywhere else a click does nothing.
Next click(const MouseEvent& event) {
  if (event.row >= LIST_TOP && event.row <= LIST_BOTTOM) {
    const int row = (event.row - LIST_TOP) / 2;
    const int position = catalogue.listCursor.page * ROWS_PER_PAGE + row;
    if (position > lastPosition()) return Next::stay;
    if (row != catalogue.listCursor.row) {
      unhighlightEntry();
      catalogue.listCursor.row = row;
      highlightEntry();
    }
    return event.action == MouseAction::doubleClick ? viewCommand() : Next::stay;
  }
  const int key = commandBarKeyAt(event.column, event.row, catalogue.entryCount);
  return key >= 0 ? runKey(key) : Next::stay;
}

Next mouseCommand(const MouseEvent& event) {
  switch (event.action) {
    case MouseAction::wheelUp:
      return wheel(upKey);
    case MouseAction::wheelDown:
      return wheel(downKey);
    case MouseAction::click:
    case MouseAction::doubleClick:
      return click(event);
  }
  return Next::stay;
}

Next runKey(int code) {
  if (code == KEY_ESC) return Next::leave;
  if (isMouseCode(code)) return mouseCommand(mouseEventOf(code));
  return code == 0 ? dispatch(EXTENDED_KEYS, readKey()) : dispatch(ORDINARY_KEYS, code);
}

}  // namespace

void runKeyLoop() {
  while (runKey(readKeyBesidePane()) != Next::leave) {
  }
}
