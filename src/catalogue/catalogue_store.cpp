// The catalogue store's process-wide state and its reset.
#include "catalogue/catalogue_store.h"

#include <utility>

#include "platform/system/container_room.h"

CatalogueStore catalogue;

namespace {

// The line of a DOS-named picture ends with its time in column 60; only a
// longer one can hold a long name after it. Past a line's end or its zero a
// block may hold bytes of an earlier line, which a reader takes no further.
constexpr std::size_t DOS_NAMED_LINE = 60;

// The last lineGeneration given out; a reset does not start it over.
uint64_t lastLineGeneration = 0;

// A cell without a description block (given back) holds no text at all.
TextSign descriptionSignOf(const char* block) {
  return block == nullptr ? TextSign{} : signOfLine(block, LINE_SIZE);
}

}  // namespace

bool blockLineIsLong(const char* block) {
  if (block == nullptr) return false;
  const char atEnd = block[DOS_NAMED_LINE];
  return atEnd != '\0' && atEnd != '\n';
}

// The entries give their blocks back as they are replaced.
void resetCatalogueStore() {
  catalogue = CatalogueStore{};
  catalogue.lineGeneration = ++lastLineGeneration;
}

bool appendEntry(CatalogueEntry&& entry) {
  // Room in both tables first, so that they never differ in length.
  if (!makeRoom(catalogue.entryTable) || !makeRoom(catalogue.markTable) ||
      !makeRoom(catalogue.longLine) || !makeRoom(catalogue.descriptionSign))
    return false;
  const bool longLine = blockLineIsLong(entry.entryBlock);
  const TextSign sign = descriptionSignOf(entry.descriptionBlock);
  catalogue.entryTable.push_back(std::move(entry));
  catalogue.markTable.push_back(UNMARKED);
  catalogue.longLine.push_back(longLine ? 1 : 0);
  catalogue.descriptionSign.push_back(sign);
  catalogue.entryCount = static_cast<int32_t>(catalogue.entryTable.size());
  catalogue.lineGeneration = ++lastLineGeneration;
  return true;
}

void descriptionChanged(int n) {
  const std::size_t cell = static_cast<std::size_t>(n);
  if (cell < catalogue.descriptionSign.size())
    catalogue.descriptionSign[cell] = descriptionSignOf(entryAt(n).descriptionBlock);
}

namespace {

bool inShownOrder() {
  return catalogue.shownOrder.size() == static_cast<std::size_t>(catalogue.entryCount);
}

}  // namespace

int positionOfEntry(int n) {
  if (!inShownOrder()) return n;
  for (std::size_t p = 0; p < catalogue.shownOrder.size(); ++p)
    if (catalogue.shownOrder[p] == n) return static_cast<int>(p);
  return n;
}

int currentPosition() {
  return catalogue.listCursor.page * ROWS_PER_PAGE + catalogue.listCursor.row;
}

int currentEntryNumber() { return shownEntry(currentPosition()); }

CatalogueEntry& currentEntry() { return entryAt(currentEntryNumber()); }
