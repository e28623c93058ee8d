// Finding an entry by what it holds: the step round the catalogue from the current entry, the two ways an entry matches, and the search N repeats.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/byte_chunks.h"
#include "platform/text/text_sign.h"

struct SearchNames;

// The last search made, which N repeats: none yet, a name found with /, or
// words searched for with S.
enum class SearchKind { none, name, words };
struct SearchMemory {
  SearchKind kind = SearchKind::none;
  std::string text;  // CP437, as typed
};
extern SearchMemory lastSearch;
void resetLastSearch();

// The first position after `current` up to `count` - 1, then from 0 round to
// `current` itself, that `firstIn` finds; -1 when it finds none.
// `firstIn(from, to)` gives the first of the positions from..to - 1 that it
// looks for, or -1. Positions are places in the order the list shows, which
// the caller maps to entries.
template <typename FirstIn>
int firstRoundFrom(int current, int count, FirstIn&& firstIn) {
  const int after = firstIn(std::min(current + 1, count), count);
  if (after >= 0) return after;
  return firstIn(0, std::min(current + 1, count));
}

// The chunks by which foldedBytes finds one byte of a text.
struct ChunkBytes {
  ByteChunk fold, folded;
};
// Where a text may begin in a line: its first byte there, and the byte
// `laterAt` on from it that far on.
struct TextStarts {
  ChunkBytes first, later;
  std::size_t laterAt = 0;
};

// Whether entry n matches the text of a search of that kind.
// name: its name field begins with the text, or, for a long-named picture,
// its real file name does. words: its description contains the text, or
// the real file name of a long-named picture does. ASCII letters match in
// either case, whatever the locale; every other byte only itself.
class EntryMatcher {
 public:
  EntryMatcher(SearchKind kind, std::string text);
  ~EntryMatcher();
  bool operator()(int n);
  // The first of the positions `from` to `to` - 1 of the list whose entry
  // matches; -1 when none does. The same answer as operator() asked of each
  // entry in turn, in one pass that asks it only of the likely ones.
  int firstMatchAt(int from, int to);

 private:
  const SearchNames& names();
  bool longNameMatches(int n);
  void findInNames();
  bool contains(std::string_view line) const;
  SearchKind kind_;
  std::string text_;
  // Where a match can begin: the text's first byte there (an ASCII letter
  // in either case), and its last byte as far on.
  TextStarts starts_;
  // The bytes and pairs of bytes the text holds: a line or name whose sign
  // lacks one of them cannot hold it.
  TextSign sought_;
  // A line's text ends at its zero, so a text that holds one is in none.
  bool inNoLine_ = false;
  // The real names of the long-named pictures, brought up to date at the
  // first that is asked for.
  const SearchNames* names_ = nullptr;
  // Per entry: its real name holds the text (words); empty when none does.
  bool namesSearched_ = false;
  std::vector<unsigned char> nameHolds_;
};

// The search of that kind run from the entry after the current one; the
// found entry becomes current, on its page. No match: the error beep, and
// the cursor stays. The search is remembered for N.
void searchAndJump(SearchKind kind, const std::string& text);
// N: the last search again from the entry after the current one. False
// when there has been none (N is then a key without a command).
bool repeatLastSearch();
