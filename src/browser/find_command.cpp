// The / key: a name typed after " Find:", searched for from the entry after the current one round to it.
#include "browser/find_command.h"

#include <string>

#include "browser/typed_line.h"
#include "catalogue/catalogue_store.h"
#include "platform/console/console.h"
#include "platform/console/line_input.h"
#include "platform/text/ascii_case.h"
#include "screen/message_box.h"
#include "screen/tones.h"

namespace {

constexpr int NAME_FIELD = 12;
constexpr int INPUT_CAPACITY = NAME_FIELD + 1;  // admits 12 typed characters

// Entry n's line begins with `text`, blanks included; ASCII letters match in
// either case, whatever the locale, and every other byte only itself.
bool nameBegins(int n, const std::string& text) {
  const char* line = entryAt(n).entryBlock;
  for (std::size_t k = 0; k < text.size(); ++k)
    if (asciiUpper(line[k]) != asciiUpper(text[k])) return false;
  return true;
}

// The first position of the list from `first` to `last` whose entry's name
// begins with `text`; -1 when there is none.
int firstNamed(int first, int last, const std::string& text) {
  for (int p = first; p <= last; ++p)
    if (nameBegins(shownEntry(p), text)) return p;
  return -1;
}

// In the order the list shows: from the entry after the current one to the
// last, then from the first round to the current one itself.
int positionNamed(const std::string& text) {
  const int current = currentPosition();
  const int after = firstNamed(current + 1, catalogue.entryCount - 1, text);
  return after >= 0 ? after : firstNamed(0, current, text);
}

// The text typed after " Find:", or nothing when Esc gave it up.
std::string typedName() {
  char input[2 + INPUT_CAPACITY] = {static_cast<char>(INPUT_CAPACITY)};
  setCursorShape(CURSOR_NORMAL);
  const LineEnd end = lineInputOrEscape(input, refusedInTypedLine);
  setCursorShape(CURSOR_HIDDEN);
  if (end == LineEnd::escape) return {};
  return std::string(input + 2, static_cast<unsigned char>(input[1]));
}

}  // namespace

void findEntryByName() {
  messageFind();
  const std::string name = typedName();
  if (name.empty()) return;
  const int found = positionNamed(name);
  if (found < 0) {
    errorBeep();
    return;
  }
  catalogue.listCursor = ListCursor{found / ROWS_PER_PAGE, found % ROWS_PER_PAGE};
}
