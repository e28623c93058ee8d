// Fuzz target: the key loop on arbitrary key codes over a small catalogue, Enter, B and P by stand-ins, its cursor and highlight checked at every command key.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "browser/entry_search.h"
#include "browser/key_loop.h"
#include "browser/outside_commands.h"
#include "browser/page_list.h"
#include "browser/stage_messages.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_frame.h"
#include "catalogue/catalogue_store.h"
#include "fuzz_state_reset.h"
#include "fuzz_support.h"
#include "platform/console/console.h"
#include "platform/console/keyboard.h"
#include "platform/system/heap_blocks.h"
#include "screen/message_box.h"

namespace {

constexpr unsigned char REVERSE = 0x70;
constexpr int NAME_FIELD = 12, NAME_COLUMN = 3, LIST_TOP = 3;
constexpr int LARGEST_CATALOGUE = 35;

// The input: the first byte sizes the catalogue, the rest are key codes (and
// the sizes of the catalogues that B makes).
struct Input {
  const uint8_t* data = nullptr;
  std::size_t size = 0;
  std::size_t at = 0;
  bool exhausted() const { return at >= size; }
  int next() { return data[at++]; }
};
Input input;

std::string catalogueOf(int pairs) {
  std::string text;
  char line[128];
  for (int n = 0; n < pairs; ++n) {
    std::snprintf(line, sizeof line,
                  "PIC%05d GIF  87a  640x480x256 GS   123456  03-15-94   2:07p\r\n"
                  "         Picture number %d\r\n",
                  n, n);
    text += line;
  }
  return text;
}

// Writes a catalogue of `pairs` entries and loads it, as start-up and a
// rebuild leave the store.
void loadCatalogueOf(int pairs) {
  const std::string text = catalogueOf(pairs);
  writeFuzzFile(fuzzDirectory() + "ZANTOR.CAT", reinterpret_cast<const uint8_t*>(text.data()),
                text.size());
  if (loadCatalogue() != StageOutcome::done)
    fuzzFailure("a catalogue of %d pairs did not load", pairs);
  if (catalogue.entryCount != pairs)
    fuzzFailure("%d pairs loaded as %d", pairs, catalogue.entryCount);
}

std::string rowText(int row, int firstColumn) {
  std::string text;
  for (int column = firstColumn; column <= SCREEN_COLUMNS; ++column)
    text += static_cast<char>(console.cells[row - 1][column - 1].glyph);
  return text;
}

// A block's line as the list shows it from its third column on, blank-filled
// to the row's end; false when a byte of it acts on the console instead of
// being shown (BEL, BS, tab, CR).
bool shownLine(const char* block, std::string& shown) {
  shown.clear();
  for (int i = 0; i < LINE_SIZE && block[i] != '\0' && block[i] != '\n'; ++i) {
    const char byte = block[i];
    if (byte == '\a' || byte == '\b' || byte == '\t' || byte == '\r') return false;
    shown += byte;
  }
  shown.resize(SCREEN_COLUMNS - 2, ' ');
  return true;
}

// The list area shows the cursor's page: every entry with its mark and both
// lines, then blank rows; the frame's count is the number of entries.
void checkPageShown(const char* when) {
  const int first = catalogue.listCursor.page * ROWS_PER_PAGE;
  for (int row = 0; row < ROWS_PER_PAGE; ++row) {
    const int position = first + row;
    const int n = position < catalogue.entryCount ? shownEntry(position) : position;
    const int entryRow = LIST_TOP + 2 * row;
    std::string entryText, descriptionText;
    if (position < catalogue.entryCount) {
      if (console.cells[entryRow - 1][0].glyph != catalogue.markTable[n])
        fuzzFailure("%s: the mark of entry %d is not shown", when, n);
      if (!shownLine(entryAt(n).entryBlock, entryText) ||
          !shownLine(entryAt(n).descriptionBlock, descriptionText))
        continue;
      if (console.cells[entryRow - 1][1].glyph != ' ' || rowText(entryRow, 3) != entryText)
        fuzzFailure("%s: entry %d's line is not shown as it stands", when, n);
    } else {
      entryText = descriptionText = std::string(SCREEN_COLUMNS - 2, ' ');
      if (rowText(entryRow, 1).find_first_not_of(' ') != std::string::npos)
        fuzzFailure("%s: row %d is not blank below the last entry", when, entryRow);
    }
    if (rowText(entryRow + 1, 1) != "  " + descriptionText)
      fuzzFailure("%s: the description row of entry %d is not its description", when, n);
  }
  char count[8];
  std::snprintf(count, sizeof count, "%03d", catalogue.entryCount);
  if (rowText(24, 65).substr(0, 3) != count)
    fuzzFailure("%s: the frame counts %s, the table holds %s", when,
                rowText(24, 65).substr(0, 3).c_str(), count);
}

// What the browser shows between two commands: the ListCursor on a loaded
// entry of the page drawn, and its name field, all 12 cells, the only ones in
// reverse video.
void checkBrowserState(const char* when) {
  const ListCursor cursor = catalogue.listCursor;
  const int number = cursor.page * ROWS_PER_PAGE + cursor.row;
  if (cursor.row < 0 || cursor.row >= ROWS_PER_PAGE || cursor.page < 0 || number < 0 ||
      number >= catalogue.entryCount)
    fuzzFailure("%s: the ListCursor (%d,%d) designates no loaded entry of %d", when, cursor.page,
                cursor.row, catalogue.entryCount);
  for (int n = 0; n < catalogue.entryCount; ++n)
    if (catalogue.markTable[n] != MARKED && catalogue.markTable[n] != UNMARKED)
      fuzzFailure("%s: mark byte 0x%02X of entry %d", when, catalogue.markTable[n], n);

  const int screenRow = LIST_TOP + 2 * cursor.row;
  int reverse = 0;
  for (int row = 1; row <= SCREEN_ROWS; ++row)
    for (int column = 1; column <= SCREEN_COLUMNS; ++column) {
      const ScreenCell& cell = console.cells[row - 1][column - 1];
      if (cell.attribute != REVERSE) continue;
      ++reverse;
      if (row != screenRow || column < NAME_COLUMN || column >= NAME_COLUMN + NAME_FIELD)
        fuzzFailure("%s: reverse video at column %d, row %d; the name field is on row %d", when,
                    column, row, screenRow);
    }
  if (reverse != NAME_FIELD)
    fuzzFailure("%s: %d cells in reverse video, not one name field of %d", when, reverse,
                NAME_FIELD);

  // The highlighted field is the current entry's, and the page drawn is the cursor's.
  const char* current = entryAt(number).entryBlock;
  const char* first = entryAt(cursor.page * ROWS_PER_PAGE).entryBlock;
  for (int i = 0; i < NAME_FIELD; ++i) {
    if (console.cells[screenRow - 1][NAME_COLUMN - 1 + i].glyph !=
        static_cast<unsigned char>(current[i]))
      fuzzFailure("%s: the highlighted name is not entry %d's", when, number);
    if (console.cells[LIST_TOP - 1][NAME_COLUMN - 1 + i].glyph !=
        static_cast<unsigned char>(first[i]))
      fuzzFailure("%s: the page drawn is not page %d", when, cursor.page);
  }
  checkPageShown(when);
}

// Hands out the input's key codes and follows who reads them: the key loop
// itself, the description editor's line input, the name to find or the
// words to search for, or the save reminder's question. Before every key the
// loop reads as a command (and before the second code of an extended key),
// the browser's state is checked.
class CheckingKeys : public KeySource {
 public:
  int nextKey() override {
    if (input.exhausted()) {
      const bool atCommandLevel = reader_ == Reader::loop ||
                                  (reader_ == Reader::afterLineInput && catalogue.editCount != 0);
      if (atCommandLevel && catalogue.entryCount > 0) checkBrowserState("after the last key");
      throw KeysExhausted{};
    }
    switch (reader_) {
      case Reader::loop:
        return commandKey();
      case Reader::loopScanCode: {
        checkBrowserState("before an extended key's scan code");
        const int code = input.next();
        reader_ = code == KEY_F1 ? Reader::helpWait : Reader::loop;
        return code;
      }
      case Reader::helpWait: {
        // Any key ends the help screen; the page list comes back.
        const int code = input.next();
        reader_ = code == 0 ? Reader::helpScanCode : Reader::loop;
        return code;
      }
      case Reader::helpScanCode:
        reader_ = Reader::loop;
        return input.next();
      case Reader::lineInput: {
        const int code = input.next();
        if (code == 0) reader_ = Reader::lineInputScanCode;
        if (code == KEY_ENTER) reader_ = Reader::afterLineInput;
        return code;
      }
      case Reader::lineInputScanCode:
        reader_ = Reader::lineInput;
        return input.next();
      case Reader::findInput: {
        // Enter or Esc ends the name to find; the page list comes back.
        const int code = input.next();
        if (code == 0) reader_ = Reader::findInputScanCode;
        if (code == KEY_ENTER || code == KEY_ESC) reader_ = Reader::loop;
        return code;
      }
      case Reader::findInputScanCode:
        reader_ = Reader::findInput;
        return input.next();
      case Reader::afterLineInput:
        // The reminder empties editCount before it asks; an edit without
        // one leaves it at 1 or more.
        if (catalogue.editCount != 0) return commandKey();
        reader_ = Reader::reminderAnswer;
        return nextKey();
      case Reader::reminderAnswer: {
        const int code = input.next();
        reader_ = code == 0 ? Reader::reminderScanCode : Reader::loop;
        return code;
      }
      case Reader::reminderScanCode:
        reader_ = Reader::loop;
        return input.next();
    }
    return KEY_ESC;
  }

 private:
  enum class Reader {
    loop,
    loopScanCode,
    lineInput,
    lineInputScanCode,
    findInput,
    findInputScanCode,
    afterLineInput,
    reminderAnswer,
    reminderScanCode,
    helpWait,
    helpScanCode
  };

  int commandKey() {
    // A rebuild that found nothing: the loop shows its message, waits for a
    // key and ends; there is no list to check.
    if (catalogue.entryCount == 0) return input.next();
    checkBrowserState("before a command key");
    const int code = input.next();
    reader_ = Reader::loop;
    if (code == 0) reader_ = Reader::loopScanCode;
    if (code == 'E' || code == 'e') reader_ = Reader::lineInput;
    // The name to find and the words to search for are typed in the box.
    if (code == '/' || code == 'S' || code == 's') reader_ = Reader::findInput;
    if (code == '?') reader_ = Reader::helpWait;
    return code;
  }

  Reader reader_ = Reader::loop;
};

// Stand-ins for the commands that run other programs or rebuild.
class StandInCommands : public OutsideCommands {
 public:
  // Enter: the loop has marked the current entry; viewing clears every mark
  // and draws the frame again, as coming back from the viewers does.
  bool viewMarked() override {
    if (catalogue.markTable[currentEntryNumber()] != MARKED)
      fuzzFailure("Enter reached viewing with the current entry unmarked");
    for (int n = 0; n < catalogue.entryCount; ++n) catalogue.markTable[n] = UNMARKED;
    drawCatalogueFrame();
    return true;
  }
  // B: the table is given back and a catalogue of the size the next input
  // byte names (none at all included) is built and loaded.
  bool rebuild() override {
    releaseEntries();
    const int pairs = input.exhausted() ? 1 : input.next() % (LARGEST_CATALOGUE + 1);
    loadCatalogueOf(pairs);
    return true;
  }
  // P: the printing box over the list, as the print shows it.
  void print() override { messagePrinting(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  resetForFuzzing();
  showStageReportsInMessageBox();  // as the program has it
  input = Input{data, size, 1};
  loadCatalogueOf(1 + data[0] % LARGEST_CATALOGUE);
  drawPageList();
  highlightEntry();

  CheckingKeys keys;
  StandInCommands standIns;
  setKeySource(&keys);
  setOutsideCommands(&standIns);
  try {
    runKeyLoop();
  } catch (const KeysExhausted&) {
    // The input ended before Esc; the state after its last key was checked.
  }
  setOutsideCommands(nullptr);
  setKeySource(nullptr);

  releaseEntries();
  if (blocksInUse() != 0) fuzzFailure("%ld blocks still in use", blocksInUse());
  resetCatalogueStore();
  return 0;
}
