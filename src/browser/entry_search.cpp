// Searching the entries from the one after the current one round to it, by name or by words.
#include "browser/entry_search.h"

#include <cstring>
#include <string_view>
#include <utility>

#include "catalogue/catalogue_store.h"
#include "catalogue/entry_fields.h"
#include "catalogue/picture_directory.h"
#include "catalogue/real_file_names.h"
#include "platform/ascii_case.h"
#include "screen/tones.h"

SearchMemory lastSearch;

void resetLastSearch() { lastSearch = SearchMemory{}; }

namespace {

// The entry line of a picture with a DOS name ends with its time in column
// 60; only a longer one can hold a long name after it.
constexpr std::size_t DOS_NAMED_LINE = 60;

bool sameByte(char a, char b) { return asciiUpper(a) == asciiUpper(b); }

bool beginsWith(std::string_view text, std::string_view start) {
  if (start.size() > text.size()) return false;
  for (std::size_t k = 0; k < start.size(); ++k)
    if (!sameByte(text[k], start[k])) return false;
  return true;
}

bool contains(std::string_view text, std::string_view part) {
  if (part.size() > text.size()) return false;
  for (std::size_t at = 0; at + part.size() <= text.size(); ++at)
    if (beginsWith(text.substr(at), part)) return true;
  return false;
}

std::string_view blockLine(const char* block) {
  std::string_view line(block, strnlen(block, LINE_SIZE));
  const std::size_t end = line.find('\n');
  return end == std::string_view::npos ? line : line.substr(0, end);
}

}  // namespace

struct EntryMatcher::Names {
  RealFileNames names{programFrame.pictureDirectory};
};

EntryMatcher::EntryMatcher(SearchKind kind, std::string text)
    : kind_(kind), text_(std::move(text)) {}

EntryMatcher::~EntryMatcher() = default;

bool EntryMatcher::operator()(int n) {
  const CatalogueEntry& entry = entryAt(n);
  const std::string_view line = blockLine(entry.entryBlock);
  if (kind_ == SearchKind::name && beginsWith(line, text_)) return true;
  if (kind_ == SearchKind::words && contains(blockLine(entry.descriptionBlock), text_)) return true;
  if (line.size() <= DOS_NAMED_LINE) return false;
  const EntryFields fields = readEntryFields(line);
  if (fields.longName.empty()) return false;
  if (names_ == nullptr) names_ = std::make_unique<Names>();
  const std::string longName = names_->names.longNameText(fields);
  return kind_ == SearchKind::name ? beginsWith(longName, text_) : contains(longName, text_);
}

int nextMatchingPosition(int current, int count, const std::function<bool(int)>& matches) {
  for (int n = current + 1; n < count; ++n)
    if (matches(n)) return n;
  for (int n = 0; n <= current && n < count; ++n)
    if (matches(n)) return n;
  return -1;
}

void searchAndJump(SearchKind kind, const std::string& text) {
  lastSearch = SearchMemory{kind, text};
  EntryMatcher matcher(kind, text);
  const int found = nextMatchingPosition(currentEntryNumber(), catalogue.entryCount,
                                         [&matcher](int n) { return matcher(n); });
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
