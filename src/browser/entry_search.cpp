// Searching the entries from the one after the current one round to it, by name or by words.
#include "browser/entry_search.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "catalogue/catalogue_store.h"
#include "catalogue/entry_fields.h"
#include "catalogue/picture_directory.h"
#include "catalogue/real_file_names.h"
#include "platform/text/ascii_case.h"
#include "screen/tones.h"

SearchMemory lastSearch;

void resetLastSearch() { lastSearch = SearchMemory{}; }

namespace {

bool sameByte(char a, char b) { return asciiUpper(a) == asciiUpper(b); }

bool beginsWith(std::string_view text, std::string_view start) {
  if (start.size() > text.size()) return false;
  for (std::size_t k = 0; k < start.size(); ++k)
    if (!sameByte(text[k], start[k])) return false;
  return true;
}

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The text of a block up to its line end or terminating zero.
std::string_view blockLine(const char* block) {
  const std::size_t length = strnlen(block, LINE_SIZE);
  const void* end = std::memchr(block, '\n', length);
  return {block, end != nullptr ? static_cast<std::size_t>(static_cast<const char*>(end) - block)
                                : length};
}

// A block's text begins with `start`: compared in place, since a typed byte
// is never the terminating zero, and the first difference ends it.
bool blockBegins(const char* block, const std::string& start) {
  for (std::size_t k = 0; k < start.size(); ++k)
    if (!sameByte(block[k], start[k])) return false;
  return true;
}

}  // namespace

struct EntryMatcher::Names {
  RealFileNames names{programFrame.pictureDirectory};
};

EntryMatcher::EntryMatcher(SearchKind kind, std::string text)
    : kind_(kind), text_(std::move(text)) {
  if (!text_.empty()) {
    firstUpper_ = asciiUpper(text_[0]);
    firstLower_ = asciiLower(text_[0]);
  }
}

EntryMatcher::~EntryMatcher() = default;

// One pass over the block's bytes to its terminating zero: a search over
// every description of a large catalogue is this loop. A typed byte is never
// the zero or a line end, so no match runs past the line.
bool EntryMatcher::blockContains(const char* block) const {
  // Copies the compiler need not load again after every byte it reads
  // through a char pointer, which may alias anything.
  const char upper = firstUpper_, lower = firstLower_;
  const char* const text = text_.data();
  const std::size_t size = text_.size();
  // strnlen and memchr read the block's bytes many at a time; a byte loop
  // would compare each in turn, and a large catalogue's blocks are rarely in
  // cache.
  const char* const end = block + strnlen(block, LINE_SIZE);
  for (const char* at = block; at < end;) {
    const std::size_t left = static_cast<std::size_t>(end - at);
    const char* up = static_cast<const char*>(std::memchr(at, upper, left));
    const char* low = lower == upper ? up : static_cast<const char*>(std::memchr(at, lower, left));
    const char* start = up == nullptr ? low : low == nullptr ? up : std::min(up, low);
    if (start == nullptr) return false;
    std::size_t k = 1;
    while (k < size && start + k < end && sameByte(start[k], text[k])) ++k;
    if (k == size) return true;
    at = start + 1;
  }
  return false;
}

bool EntryMatcher::contains(std::string_view line) const {
  if (text_.size() > line.size()) return false;
  for (std::size_t at = 0; at + text_.size() <= line.size(); ++at)
    if (beginsWith(line.substr(at), text_)) return true;
  return false;
}

bool EntryMatcher::operator()(int n) {
  const CatalogueEntry& entry = entryAt(n);
  const char* block = entry.entryBlock;
  if (kind_ == SearchKind::name && blockBegins(block, text_)) return true;
  // A typed text holds no line end, so no match runs into the line's own.
  if (kind_ == SearchKind::words && blockContains(entry.descriptionBlock)) return true;
  // Only a line longer than a DOS-named picture's can carry a long name;
  // the store knows which, so a search of the descriptions reads no line
  // it need not.
  if (!entryLineIsLong(n)) return false;
  const EntryFields fields = readEntryFields(blockLine(block));
  if (fields.longName.empty()) return false;
  if (names_ == nullptr) names_ = std::make_unique<Names>();
  const std::string longName = names_->names.longNameText(fields);
  return kind_ == SearchKind::name ? beginsWith(longName, text_) : contains(longName);
}

void searchAndJump(SearchKind kind, const std::string& text) {
  lastSearch = SearchMemory{kind, text};
  EntryMatcher matcher(kind, text);
  // In the order the list shows: the step runs over positions.
  const int found = nextMatchingPosition(currentPosition(), catalogue.entryCount,
                                         [&matcher](int p) { return matcher(shownEntry(p)); });
  if (found < 0) {
    errorBeep();
    return;
  }
  catalogue.listCursor = ListCursor{found / ROWS_PER_PAGE, found % ROWS_PER_PAGE};
}

bool repeatLastSearch() {
  if (lastSearch.kind == SearchKind::none) return false;
  searchAndJump(lastSearch.kind, lastSearch.text);
  return true;
}
