// Filling the EntryTable straight from line pairs, without the catalogue file.
#include "support/table_fixture.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "catalogue/catalogue_store.h"
#include "catalogue/line_block.h"

namespace {

// Builds catalogue entries in memory: text lines are copied into allocated blocks, paired as entry
// and description, and appended to the global catalogue. Each fill replaces what the table held
// before.
LineBlock blockHolding(const std::string& line) {
  // The line must be shorter than the block, so that at least one zero from the memset remains
  // after the text as its terminator.
  if (line.size() >= static_cast<std::size_t>(LINE_SIZE))
    throw std::invalid_argument("a line of the table fixture is longer than 79 bytes");
  LineBlock block = LineBlock::allocate();
  if (block == nullptr) throw std::runtime_error("the table fixture ran out of blocks");
  std::memset(block, 0, LINE_SIZE);
  std::memcpy(block, line.data(), line.size());
  return block;
}

}  // namespace

std::string makeEntryLine(const std::string& base, const std::string& extension, bool faulty) {
  char line[128];
  // Both middle texts are 21 characters wide, so the size starts in the same column whether or not
  // the entry is faulty.
  std::snprintf(line, sizeof line, "%-8s %3s  %s%7li  03-15-94   2:07p\n", base.c_str(),
                extension.c_str(), faulty ? "ERROR in GIF file    " : "87a  640x480x256 GS  ",
                123456L);
  return line;
}

std::string makeDescriptionLine(const std::string& text) { return "         " + text + "\n"; }

void fillEntryTable(const std::vector<std::pair<std::string, std::string>>& pairs) {
  // The side tables and the count are emptied together with the entries, so nothing from an
  // earlier fill is matched with the new ones.
  catalogue.entryTable.clear();
  catalogue.markTable.clear();
  catalogue.longLine.clear();
  catalogue.descriptionSign.clear();
  catalogue.entryCount = 0;
  for (const auto& [entryLine, descriptionLine] : pairs) {
    CatalogueEntry entry;
    entry.entryBlock = blockHolding(entryLine);
    entry.descriptionBlock = blockHolding(descriptionLine);
    appendEntry(std::move(entry));
  }
}

void fillNumberedEntries(int count) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (int n = 0; n < count; ++n) {
    char base[16];
    std::snprintf(base, sizeof base, "P%03d", n);
    pairs.emplace_back(makeEntryLine(base), makeDescriptionLine("Picture " + std::to_string(n)));
  }
  fillEntryTable(pairs);
}
