// The exchange sort up to 700 lines, and above it a merge sort that gives the same order.
#include "builder/entry_sort.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "builder/build_progress.h"

namespace {

// The name field: base name, blank and extension. Two pictures whose names
// differ only in the case of the extension keep keys of their own.
constexpr int KEY_LENGTH = 12;
// Up to this many lines the exchange sort runs; above it a merge sort.
constexpr int EXCHANGE_SORT_LIMIT = 700;

// A line's key as two numbers that order as compareKeys orders the lines:
// its first eight bytes and the next four, the first byte the most
// significant, each byte from a terminating zero on taken as zero.
struct SortKey {
  uint64_t first = 0;
  uint32_t rest = 0;
  int line = 0;  // where the line stood before the sort
};

SortKey keyOf(const char* line, int index) {
  SortKey key;
  key.line = index;
  bool ended = false;
  for (int k = 0; k < KEY_LENGTH; ++k) {
    ended = ended || line[k] == '\0';
    const unsigned char byte = ended ? 0 : static_cast<unsigned char>(line[k]);
    if (k < 8)
      key.first = key.first << 8 | byte;
    else
      key.rest = key.rest << 8 | byte;
  }
  return key;
}

bool before(const SortKey& a, const SortKey& b) {
  return a.first < b.first || (a.first == b.first && a.rest < b.rest);
}

// The exchange sort, comparing every pair of places, on the lines' keys;
// the lines are put in the order the keys end in.
void exchangeSort(std::vector<LineBlock>& lines) {
  const int count = static_cast<int>(lines.size());
  std::vector<SortKey> keys;
  keys.reserve(lines.size());
  for (int i = 0; i < count; ++i) keys.push_back(keyOf(lines[i], i));
  for (int i = 0; i < count; ++i) {
    for (int j = 0; j < count; ++j)
      if (before(keys[i], keys[j])) std::swap(keys[i], keys[j]);
    showProgress(static_cast<unsigned>(static_cast<long>(i) * 100 / count));
  }
  std::vector<LineBlock> sorted(lines.size());
  for (int i = 0; i < count; ++i) sorted[i] = std::move(lines[keys[i].line]);
  lines.swap(sorted);
}

// A bottom-up merge sort: the same ascending order of keys as the exchange
// sort. Every pass moves all lines once; the progress is shown whenever a
// further hundredth of all the moves is reached.
void mergeSort(std::vector<LineBlock>& lines) {
  const long count = static_cast<long>(lines.size());
  int passes = 0;
  for (long width = 1; width < count; width *= 2) ++passes;
  const long total = static_cast<long>(passes) * count;
  long done = 0;
  long shown = -1;
  std::vector<LineBlock> target(lines.size());
  for (long width = 1; width < count; width *= 2) {
    for (long left = 0; left < count; left += 2 * width) {
      long middle = std::min<long>(left + width, count);
      long right = std::min<long>(left + 2 * width, count);
      long a = left, b = middle;
      for (long out = left; out < right; ++out, ++done) {
        long percent = done * 100 / total;
        if (percent != shown) showProgress(static_cast<unsigned>(shown = percent));
        bool takeFirst = a < middle && (b >= right || compareKeys(lines[b], lines[a]) >= 0);
        target[out] = std::move(takeFirst ? lines[a++] : lines[b++]);
      }
    }
    lines.swap(target);
  }
}

}  // namespace

int compareKeys(const char* first, const char* second) {
  for (int k = 0; k < KEY_LENGTH; ++k) {
    unsigned char a = static_cast<unsigned char>(first[k]);
    unsigned char b = static_cast<unsigned char>(second[k]);
    if (a != b) return a < b ? -1 : 1;
    if (b == '\0') return 0;
  }
  return 0;
}

void sortEntryLines(std::vector<LineBlock>& lines) {
  if (lines.empty()) return;
  if (lines.size() <= static_cast<std::size_t>(EXCHANGE_SORT_LIMIT))
    exchangeSort(lines);
  else
    mergeSort(lines);
}
