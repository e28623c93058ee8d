// Recording the MessageBox's text line whenever a new text appears on it.
#include "support/message_log.h"

#include "platform/console/console.h"
#include "support/screen_reader.h"

void MessageLog::look() {
  // The box's top-left corner stands at (20, 10); its text line is row 12
  // from column 22, inside the double sides.
  std::string text;
  if (console.cells[9][19].glyph == 0xC9 && console.cells[11][19].glyph == 0xBA) {
    text = screenText(22, 12, 38);
    text.erase(text.find_last_not_of(' ') + 1);
  }
  if (text != showing_ && !text.empty()) messages.push_back(text);
  showing_ = text;
}
