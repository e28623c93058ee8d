// The / and S keys: a name or words typed in the box, searched for from the entry after the current one round to it.
#include "browser/find_command.h"

#include <string>

#include "browser/entry_search.h"
#include "browser/typed_line.h"
#include "screen/message_box.h"

namespace {

constexpr int NAME_FIELD = 12;
// What fits in the box after " Search:".
constexpr int SEARCH_TEXT = 30;

}  // namespace

void findEntryByName() {
  messageFind();
  const std::string name = typedText(NAME_FIELD);
  if (!name.empty()) searchAndJump(SearchKind::name, name);
}

void searchEntryByWords() {
  messageSearch();
  const std::string words = typedText(SEARCH_TEXT);
  if (!words.empty()) searchAndJump(SearchKind::words, words);
}
