// The in-memory catalogue: the EntryTable, its marks, counters, cursor and working buffers.
#pragma once

#include <cstdint>
#include <string>

#include "catalogue/line_block.h"
#include "platform/file_identity.h"

constexpr int MAX_ENTRIES = 700;
constexpr int MAX_PAGES = 70;
constexpr int ROWS_PER_PAGE = 10;
constexpr int LINE_SIZE = 80;

constexpr unsigned char MARKED = 0xFB;
constexpr unsigned char UNMARKED = 0x20;

// An entry holds both of its blocks, or none once the table was given back.
struct CatalogueEntry {
  LineBlock entryBlock;
  LineBlock descriptionBlock;
};

struct ListCursor {
  int16_t page = 0;
  int16_t row = 0;
};

struct CatalogueStore {
  CatalogueEntry entryTable[MAX_PAGES][ROWS_PER_PAGE];
  unsigned char markTable[MAX_ENTRIES] = {};
  int16_t entryCount = 0;
  ListCursor listCursor;
  int16_t editCount = 0;
  // The table holds edits that no successful save has written: set by every
  // stored edit, cleared by a save that succeeded and when the table is given
  // back or loaded from the file. The rescue on a termination goes by this,
  // not by editCount, which the save reminder zeroes while it asks.
  bool unsavedEdits = false;
  int16_t backupMade = 0;
  char lineBuffer[LINE_SIZE] = {};
  std::string pathBuffer;
  // The lines of the catalogue file that followed its 700th pair, as read
  // (LF line ends); every save writes them after the table.
  std::string tail;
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

// The entry of number n (page n / 10, row n % 10).
CatalogueEntry& entryAt(int n);
// The entry the ListCursor designates, and its number.
CatalogueEntry& currentEntry();
int currentEntryNumber();
