// The keyboard that notes the MessageBox at every read.
#include "support/key_read_log.h"

#include "platform/console/console.h"
#include "support/screen_reader.h"

std::string messageBoxText() {
  // The box's top-left corner stands at (20, 10), its side at (20, 12); the
  // message line is row 12 from column 22.
  if (console.cells[9][19].glyph != 0xC9 || console.cells[11][19].glyph != 0xBA) return {};
  std::string text = screenText(22, 12, 38);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

int KeyReadLog::nextKey() {
  if (!empty()) {
    const std::string text = messageBoxText();
    if (!text.empty()) boxTexts.push_back(text);
  }
  return ScriptedKeys::nextKey();
}
