// Finding an entry by what it holds: the step round the catalogue from the current entry, the two ways an entry matches, and the search N repeats.
#pragma once

#include <functional>
#include <memory>
#include <string>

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
// `current` itself, at which `matches` holds; -1 when it holds at none.
// Positions are places in the order the list shows, which the caller maps
// to entries.
int nextMatchingPosition(int current, int count, const std::function<bool(int)>& matches);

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

 private:
  struct Names;
  SearchKind kind_;
  std::string text_;
  std::unique_ptr<Names> names_;  // listed at the first long name that needs the directory
};

// The search of that kind run from the entry after the current one; the
// found entry becomes current, on its page. No match: the error beep, and
// the cursor stays. The search is remembered for N.
void searchAndJump(SearchKind kind, const std::string& text);
// N: the last search again from the entry after the current one. False
// when there has been none (N is then a key without a command).
bool repeatLastSearch();
