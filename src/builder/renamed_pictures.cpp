// The facts of an entry line, and descriptions carried over to the new names of renamed pictures.
#include "builder/renamed_pictures.h"

#include <cstddef>
#include <unordered_map>

namespace {

constexpr std::size_t NAME_FIELD = 12;
constexpr std::size_t TIME_LENGTH = 6;  // "hh:mma"

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "mm-dd-" at `at`: no piece of the line before the date holds a '-', so
// the first such text after the name field begins the date.
bool beginsDate(std::string_view line, std::size_t at) {
  return at + 6 <= line.size() && isDigit(line[at]) && isDigit(line[at + 1]) &&
         line[at + 2] == '-' && isDigit(line[at + 3]) && isDigit(line[at + 4]) &&
         line[at + 5] == '-';
}

// Just after the time's 'a' or 'p': the date, a year of two or three
// digits, two blanks and the time.
std::size_t factsEnd(std::string_view line) {
  for (std::size_t at = NAME_FIELD; at < line.size(); ++at) {
    if (!beginsDate(line, at)) continue;
    std::size_t year = at + 6, digits = 0;
    while (year + digits < line.size() && isDigit(line[year + digits])) ++digits;
    const std::size_t end = year + digits + 2 + TIME_LENGTH;
    return digits >= 2 && digits <= 3 && end <= line.size() ? end : line.size();
  }
  return line.size();
}

std::string_view withoutLineEnd(std::string_view line) {
  const std::size_t end = line.find('\n');
  return end == std::string_view::npos ? line : line.substr(0, end);
}

// How many entries have a set of facts, and the last of them.
struct FactsCount {
  int count = 0;
  std::size_t index = 0;
};
using FactsTable = std::unordered_map<std::string_view, FactsCount>;

void count(FactsTable& table, std::string_view line, std::size_t index) {
  FactsCount& facts = table[entryFacts(line)];
  ++facts.count;
  facts.index = index;
}

}  // namespace

std::string_view entryFacts(std::string_view line) {
  line = withoutLineEnd(line);
  if (line.size() <= NAME_FIELD) return {};
  return line.substr(NAME_FIELD, factsEnd(line) - NAME_FIELD);
}

std::string_view entryTail(std::string_view line) {
  line = withoutLineEnd(line);
  return line.size() <= NAME_FIELD ? std::string_view() : line.substr(factsEnd(line));
}

void carryOverRenamed(const std::vector<LineBlock>& lines, std::vector<std::string>& descriptions,
                      const std::vector<VanishedEntry>& vanished) {
  FactsTable undescribed, gone;
  for (std::size_t n = 0; n < lines.size(); ++n)
    if (descriptions[n].empty()) count(undescribed, static_cast<const char*>(lines[n]), n);
  if (undescribed.empty()) return;
  for (std::size_t n = 0; n < vanished.size(); ++n) count(gone, vanished[n].entry, n);
  for (const auto& [facts, line] : undescribed) {
    const auto old = gone.find(facts);
    if (line.count == 1 && old != gone.end() && old->second.count == 1)
      descriptions[line.index] = vanished[old->second.index].description;
  }
}
