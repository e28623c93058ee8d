// Searching the entries from the one after the current one round to it, by name or by words.
#include "browser/entry_search.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "browser/search_names.h"
#include "catalogue/catalogue_store.h"
#include "platform/text/ascii_case.h"
#include "screen/tones.h"

SearchMemory lastSearch;

void resetLastSearch() {
  lastSearch = SearchMemory{};
  resetSearchNames();
}

namespace {

bool sameByte(char a, char b) { return asciiUpper(a) == asciiUpper(b); }

bool beginsWith(std::string_view text, std::string_view start) {
  if (start.size() > text.size()) return false;
  for (std::size_t k = 0; k < start.size(); ++k)
    if (!sameByte(text[k], start[k])) return false;
  return true;
}

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A block's text begins with `start`: compared in place, since a typed byte
// is never the terminating zero, and the first difference ends it.
bool blockBegins(const char* block, const std::string& start) {
  for (std::size_t k = 0; k < start.size(); ++k)
    if (!sameByte(block[k], start[k])) return false;
  return true;
}

// Whether `text` begins at byte `start` of the block. A typed byte is
// never the terminating zero, so the first difference ends it within the
// line.
bool beginsAt(const char* block, std::size_t start, std::string_view text) {
  const std::size_t size = text.size();
  if (size > LINE_SIZE - start) return false;
  for (std::size_t k = 0; k < size; ++k)
    if (!sameByte(block[start + k], text[k])) return false;
  return true;
}

// The text anywhere in the block's line, up to its terminating zero (or its
// 80 bytes); bytes after the zero are an earlier line's and not searched.
// It reads the block sixteen bytes a step and looks closer only where the
// text's first byte is and, as far on as the text's last byte is from its
// first, that byte too (in a chunk that far on still within the line): in
// a line that holds each byte of the text somewhere, a place with both is
// rare. The chunks come as values: a copy in registers, which no call may
// change.
inline bool descriptionHolds(const char* block, TextStarts starts, std::string_view text) {
  for (std::size_t at = 0; at < LINE_SIZE; at += CHUNK_BYTES) {
    const ByteChunk chunk = chunkAt(block + at);
    const std::uint32_t zeros = zeroBytes(chunk);
    std::uint32_t found =
        bitsBelowFirst(foldedBytes(chunk, starts.first.fold, starts.first.folded), zeros);
    if (found != 0 && at + starts.laterAt + CHUNK_BYTES <= LINE_SIZE)
      found &=
          foldedBytes(chunkAt(block + at + starts.laterAt), starts.later.fold, starts.later.folded);
    for (; found != 0; found &= found - 1)
      if (beginsAt(block, at + static_cast<std::size_t>(std::countr_zero(found)), text))
        return true;
    if (zeros != 0) return false;
  }
  return false;
}

static_assert(LINE_SIZE % CHUNK_BYTES == 0, "a block is read in whole chunks");
static_assert(BLOCK_SIZE >= LINE_SIZE, "the chunks of a line lie within its block");

// The chunks by which foldedBytes finds the byte `c`: an ASCII letter in
// either case is one byte once bit 5 is set (of all bytes only its two
// cases become its lower case so); any other byte is only itself.
ChunkBytes chunkBytesOf(char c) {
  const bool letter = asciiUpper(c) != asciiLower(c);
  return {everyByte(letter ? 0x20 : 0),
          everyByte(static_cast<unsigned char>(letter ? asciiLower(c) : c))};
}

}  // namespace

EntryMatcher::EntryMatcher(SearchKind kind, std::string text)
    : kind_(kind), text_(std::move(text)) {
  if (text_.empty()) return;
  starts_.first = chunkBytesOf(text_[0]);
  // The text's last byte, or the one 64 bytes on in a longer text, so that
  // a chunk read that far on from the line's first stays within the line.
  starts_.laterAt = std::min(text_.size() - 1, static_cast<std::size_t>(LINE_SIZE) - CHUNK_BYTES);
  starts_.later = chunkBytesOf(text_[starts_.laterAt]);
  inNoLine_ = text_.find('\0') != std::string::npos;
  sought_ = signOfText(text_);
}

EntryMatcher::~EntryMatcher() = default;

bool EntryMatcher::contains(std::string_view line) const {
  if (text_.size() > line.size()) return false;
  for (std::size_t at = 0; at + text_.size() <= line.size(); ++at)
    if (beginsWith(line.substr(at), text_)) return true;
  return false;
}

const SearchNames& EntryMatcher::names() {
  if (names_ == nullptr) names_ = &currentSearchNames();
  return *names_;
}

// The real file name of entry n, a long-named picture's, begins with the
// text (name) or holds it (words).
bool EntryMatcher::longNameMatches(int n) {
  const std::string_view longName = names().nameOf(n);
  return kind_ == SearchKind::name ? beginsWith(longName, text_) : contains(longName);
}

// One pass over the names' signs: a flag for each entry whose name holds
// the text, read in full only where its sign may hold it.
void EntryMatcher::findInNames() {
  if (namesSearched_) return;
  namesSearched_ = true;
  const SearchNames& held = names();
  if (!held.anyName) return;
  for (int n = 0; n < held.entryCount; ++n) {
    if (!held.sign[static_cast<std::size_t>(n)].mayHold(sought_) || !contains(held.nameOf(n)))
      continue;
    if (nameHolds_.empty()) nameHolds_.assign(static_cast<std::size_t>(held.entryCount), 0);
    nameHolds_[static_cast<std::size_t>(n)] = 1;
  }
}

bool EntryMatcher::operator()(int n) {
  const CatalogueEntry& entry = entryAt(n);
  if (kind_ == SearchKind::name && blockBegins(entry.entryBlock, text_)) return true;
  if (kind_ == SearchKind::words && !inNoLine_ &&
      descriptionHolds(entry.descriptionBlock, starts_, text_))
    return true;
  // Only a line longer than a DOS-named picture's can carry a long name.
  return entryLineIsLong(n) && longNameMatches(n);
}

namespace {

// What the pass over the descriptions reads of the store, taken once.
struct DescriptionTable {
  const CatalogueEntry* table;
  const TextSign* sign;       // per entry: its description's
  const int32_t* order;       // null: the list shows the file's order
  const unsigned char* name;  // per entry: its real name holds the text; null when none does

  int entryOf(int p) const { return order != nullptr ? order[p] : p; }
};

// How many entries on the pass by the signs asks memory for the block of a
// candidate: where many are candidates, their reads are then under way
// while the ones before are looked at.
constexpr int READ_AHEAD = 16;

// The pass by the signs: sixteen bytes an entry, side by side, instead of
// a line in a block of its own, is what a search over every description of
// a large catalogue reads; the block only of an entry whose sign may hold
// the text. A name's flag is the whole answer for the name.
template <bool byName>
int firstSignedMatch(const DescriptionTable& shown, int from, int to, TextSign sought,
                     TextStarts starts, std::string_view text) {
  for (int p = from; p < to; ++p) {
    if (p + READ_AHEAD < to) {
      const int later = shown.entryOf(p + READ_AHEAD);
      if (shown.sign[later].mayHold(sought) && shown.table[later].descriptionBlock != nullptr)
        prefetchTwoChunks(shown.table[later].descriptionBlock);
    }
    const int n = shown.entryOf(p);
    if (byName && shown.name[n] != 0) return p;
    if (!shown.sign[n].mayHold(sought)) continue;
    const char* const block = shown.table[n].descriptionBlock;
    if (block != nullptr && descriptionHolds(block, starts, text)) return p;
  }
  return -1;
}

}  // namespace

int EntryMatcher::firstMatchAt(int from, int to) {
  const std::size_t entries = static_cast<std::size_t>(catalogue.entryCount);
  // A table filled other than by appendEntry (some tests) has no sign per
  // cell: each entry is asked in turn.
  if (kind_ != SearchKind::words || inNoLine_ || text_.empty() || !descriptionSignsHeld()) {
    for (int p = from; p < to; ++p)
      if ((*this)(shownEntry(p))) return p;
    return -1;
  }
  findInNames();
  const DescriptionTable shown{
      catalogue.entryTable.data(), catalogue.descriptionSign.data(),
      catalogue.shownOrder.size() == entries ? catalogue.shownOrder.data() : nullptr,
      nameHolds_.empty() ? nullptr : nameHolds_.data()};
  return shown.name != nullptr ? firstSignedMatch<true>(shown, from, to, sought_, starts_, text_)
                               : firstSignedMatch<false>(shown, from, to, sought_, starts_, text_);
}

void searchAndJump(SearchKind kind, const std::string& text) {
  lastSearch = SearchMemory{kind, text};
  EntryMatcher matcher(kind, text);
  // In the order the list shows: the step runs over positions.
  const int found =
      firstRoundFrom(currentPosition(), catalogue.entryCount,
                     [&matcher](int from, int to) { return matcher.firstMatchAt(from, to); });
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
