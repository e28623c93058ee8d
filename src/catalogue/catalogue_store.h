// The in-memory catalogue: the EntryTable, its marks, counters, cursor and working buffers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/line_block.h"
#include "platform/files/file_identity.h"
#include "platform/files/spill_file.h"
#include "platform/text/text_sign.h"

constexpr int ROWS_PER_PAGE = 10;
constexpr int LINE_SIZE = 80;

constexpr unsigned char MARKED = 0xFB;
constexpr unsigned char UNMARKED = 0x20;

// An entry holds both of its blocks, or none once the table was given back.
struct CatalogueEntry {
  LineBlock entryBlock;
  LineBlock descriptionBlock;
};

// The orders the list can show the entries in; the file keeps its own.
enum class ListOrder { catalogued, byName, byDate, bySize };

// Wide enough for the page of any catalogue that fits in memory.
struct ListCursor {
  int32_t page = 0;
  int32_t row = 0;
};

struct CatalogueStore {
  // One cell per entry, in file order; entry number n lives on page n / 10,
  // row n % 10. The table grows as the catalogue needs: only the heap, that
  // is the block allocator, limits it. Cells 0 to entryCount - 1 exist.
  std::vector<CatalogueEntry> entryTable;
  // One mark byte per cell of the table.
  std::vector<unsigned char> markTable;
  // Per cell: 1 when its entry line reaches past the 60 columns of a DOS
  // name's line, so it may carry a long name. A search of the descriptions
  // reads this instead of every entry line.
  std::vector<unsigned char> longLine;
  // Per cell: the sign of its description line (the bytes and pairs of
  // bytes it holds), kept in step with the line by appendEntry and
  // descriptionChanged. A search of the words reads these 16 bytes, not the
  // line, for every entry whose sign cannot hold the text.
  std::vector<TextSign> descriptionSign;
  int32_t entryCount = 0;
  // Changes whenever an entry line may have: at every entry added and every
  // reset, never back to a value it had in this run. What is worked out
  // from the entry lines (the real names a search looks at) is kept while
  // it stays the same.
  uint64_t lineGeneration = 0;
  // The ListCursor designates a position of the list, not an entry: position
  // p (page p / 10, row p % 10) shows entry shownOrder[p]. Empty, or left
  // from a table of another size, the list shows the entries in file order.
  ListCursor listCursor;
  std::vector<int32_t> shownOrder;
  // The order the list is in; it outlives a rebuild, which the browser then
  // orders again.
  ListOrder listOrder = ListOrder::catalogued;
  int16_t editCount = 0;
  // The table holds edits that no successful save has written: set by every
  // stored edit, cleared by a save that succeeded and when the table is given
  // back or loaded from the file. The rescue on a termination goes by this,
  // not by editCount, which the save reminder zeroes while it asks.
  bool unsavedEdits = false;
  int16_t backupMade = 0;
  char lineBuffer[LINE_SIZE] = {};
  std::string pathBuffer;
  // The lines of the catalogue file for which memory ran out, as read (LF
  // line ends); every save writes them after the table, so none is lost.
  std::string tail;
  // Where the tail itself finds no room in memory, the lines after it, kept
  // in a temporary file; every save writes them after the tail.
  SpillFile tailSpill;
  // The catalogue file could not be read to its end: the table holds only
  // part of it, and writing the table over it would lose the rest.
  bool partial = false;
  // ZANTOR.CAT as this run last loaded or wrote it (absent when neither
  // succeeded): a save that finds it otherwise asks before writing over it.
  FileIdentity onDisk;
};

extern CatalogueStore catalogue;

// Gives back every block and starts over as at program start.
void resetCatalogueStore();

// A new last cell holding `entry` (moved into it), unmarked; entryCount
// counts it. False when the tables have no room for it (memory ran out):
// they are as they were, and `entry` keeps its blocks.
bool appendEntry(CatalogueEntry&& entry);
// Entry n's description line was written anew: its sign follows it. Every
// change of a description block in the table comes through here.
void descriptionChanged(int n);
// The description signs are one per cell of the table, so a search may go
// by them (a table filled other than by appendEntry, in some tests, has
// none).
inline bool descriptionSignsHeld() {
  return catalogue.descriptionSign.size() == static_cast<std::size_t>(catalogue.entryCount);
}
// The three below are defined here, not in the store's source: a search
// over a large catalogue asks them once per entry, and a call each time
// would cost more than the question.

// The entry of number n (page n / 10, row n % 10), a cell of the table.
inline CatalogueEntry& entryAt(int n) { return catalogue.entryTable[static_cast<std::size_t>(n)]; }
// Whether the line of a block reaches past column 60 (and so may carry a long name).
bool blockLineIsLong(const char* block);
// Whether entry n's line reaches past column 60 (and so may carry a long name).
inline bool entryLineIsLong(int n) {
  const std::size_t cell = static_cast<std::size_t>(n);
  // A table filled other than by appendEntry (some tests) has no such byte.
  if (cell < catalogue.longLine.size()) return catalogue.longLine[cell] != 0;
  return blockLineIsLong(entryAt(n).entryBlock);
}
// The number of the entry that position `position` of the list shows.
inline int shownEntry(int position) {
  // An order left from a table of another size is not the list's.
  if (catalogue.shownOrder.size() != static_cast<std::size_t>(catalogue.entryCount))
    return position;
  return catalogue.shownOrder[static_cast<std::size_t>(position)];
}
// The position of the list that shows entry `n`.
int positionOfEntry(int n);
// The position the ListCursor designates (page * 10 + row).
int currentPosition();
// The entry the ListCursor designates, and its number.
CatalogueEntry& currentEntry();
int currentEntryNumber();
