// The natural order of names: ASCII letters folded, digit runs by value, other bytes as they are.
#include "browser/natural_order.h"

#include <cstddef>

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

unsigned char folded(char c) {
  const unsigned char byte = static_cast<unsigned char>(c);
  return (byte >= 'A' && byte <= 'Z') ? static_cast<unsigned char>(byte + ('a' - 'A')) : byte;
}

std::size_t digitRunEnd(std::string_view text, std::size_t start) {
  while (start < text.size() && isDigit(text[start])) ++start;
  return start;
}

std::size_t skipZeros(std::string_view text, std::size_t start, std::size_t end) {
  while (start < end && text[start] == '0') ++start;
  return start;
}

// The runs a[i, iEnd) and b[j, jEnd), both of digits, by value, then the
// shorter run first. Values are compared digit by digit, so runs of any
// length compare without overflow.
int compareDigitRuns(std::string_view a, std::size_t i, std::size_t iEnd, std::string_view b,
                     std::size_t j, std::size_t jEnd) {
  const std::size_t aStart = skipZeros(a, i, iEnd), bStart = skipZeros(b, j, jEnd);
  const std::size_t aDigits = iEnd - aStart, bDigits = jEnd - bStart;
  if (aDigits != bDigits) return aDigits < bDigits ? -1 : 1;
  for (std::size_t k = 0; k < aDigits; ++k)
    if (a[aStart + k] != b[bStart + k]) return a[aStart + k] < b[bStart + k] ? -1 : 1;
  const std::size_t aRun = iEnd - i, bRun = jEnd - j;
  if (aRun != bRun) return aRun < bRun ? -1 : 1;
  return 0;
}

}  // namespace

int compareNaturally(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (isDigit(a[i]) && isDigit(b[j])) {
      const std::size_t iEnd = digitRunEnd(a, i), jEnd = digitRunEnd(b, j);
      if (const int order = compareDigitRuns(a, i, iEnd, b, j, jEnd); order != 0) return order;
      i = iEnd;
      j = jEnd;
      continue;
    }
    const unsigned char x = folded(a[i]), y = folded(b[j]);
    if (x != y) return x < y ? -1 : 1;
    ++i;
    ++j;
  }
  if (i == a.size() && j == b.size()) return 0;
  return i == a.size() ? -1 : 1;
}
