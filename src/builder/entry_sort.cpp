// The exchange sort up to 700 lines, and above it a merge sort that gives the same order.
#include "builder/entry_sort.h"

#include <algorithm>
#include <utility>

#include "builder/build_progress.h"

namespace {

// The name field: base name, blank and extension. Two pictures whose names
// differ only in the case of the extension keep keys of their own.
constexpr int KEY_LENGTH = 12;
// Up to this many lines the exchange sort runs; above it a merge sort.
constexpr int EXCHANGE_SORT_LIMIT = 700;

void exchangeSort(std::vector<LineBlock>& lines) {
  const int count = static_cast<int>(lines.size());
  for (int i = 0; i < count; ++i) {
    for (int j = 0; j < count; ++j)
      if (compareKeys(lines[i], lines[j]) < 0) std::swap(lines[i], lines[j]);
    showProgress(static_cast<unsigned>(static_cast<long>(i) * 100 / count));
  }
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
