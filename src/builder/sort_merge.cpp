// Reading the scan file into the SortTable, sorting it, and writing the new catalogue file.
#include "builder/sort_merge.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "builder/builder_state.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_store.h"
#include "platform/console.h"
#include "platform/dos_files.h"
#include "platform/heap_blocks.h"
#include "screen/message_box.h"

namespace {

// The name field: base name, blank and extension. Two pictures whose names
// differ only in the case of the extension keep keys of their own.
constexpr int KEY_LENGTH = 12;
// Up to this many lines the exchange sort runs; above it a merge sort.
constexpr int EXCHANGE_SORT_LIMIT = 700;

const char END_MARKER[] = "\xFF\xFF";

void showProgress(unsigned percent) { consolePrintf("\b\b\b%02u%%", percent); }

void releaseSortTable() {
  for (char* block : builder.sortTable) freeBlock(block);
  builder.sortTable.clear();
}

void exchangeSort(std::vector<char*>& lines, int count) {
  for (int i = 0; i < count; ++i) {
    for (int j = 0; j < count; ++j)
      if (compareKeys(lines[i], lines[j]) < 0) std::swap(lines[i], lines[j]);
    showProgress(static_cast<unsigned>(static_cast<long>(i) * 100 / count));
  }
}

// A bottom-up merge sort: the same ascending order of keys as the exchange
// sort. Every pass moves all lines once; the progress is shown whenever a
// further hundredth of all the moves is reached.
void mergeSort(std::vector<char*>& lines, int count) {
  int passes = 0;
  for (long width = 1; width < count; width *= 2) ++passes;
  const long total = static_cast<long>(passes) * count;
  long done = 0;
  long shown = -1;
  std::vector<char*> target(static_cast<std::size_t>(count));
  for (long width = 1; width < count; width *= 2) {
    for (long left = 0; left < count; left += 2 * width) {
      long middle = std::min<long>(left + width, count);
      long right = std::min<long>(left + 2 * width, count);
      long a = left, b = middle;
      for (long out = left; out < right; ++out, ++done) {
        long percent = done * 100 / total;
        if (percent != shown) showProgress(static_cast<unsigned>(shown = percent));
        bool takeFirst = a < middle && (b >= right || compareKeys(lines[b], lines[a]) >= 0);
        target[out] = takeFirst ? lines[a++] : lines[b++];
      }
    }
    lines.swap(target);
  }
}

bool isEndMarker(const char* line) { return std::strcmp(line, END_MARKER) == 0; }

// Reads one line into `buffer`, or the end marker when none is left.
void readOldLine(DosFile* file, char* buffer) {
  if (readLine(buffer, file) == nullptr) std::strcpy(buffer, END_MARKER);
}

struct OldPair {
  char entry[LINE_SIZE];
  char description[LINE_SIZE];
};

void readOldPair(DosFile* backup, OldPair& pair) {
  readOldLine(backup, pair.entry);
  readOldLine(backup, pair.description);
}

// Every line of the scan file into its own block of the SortTable. False
// when memory ran out.
bool readScanFile(DosFile* scanFile) {
  while (readLine(catalogue.lineBuffer, scanFile) != nullptr) {
    char* block = allocateBlock();
    if (block == nullptr) return false;
    copyToBlock(catalogue.lineBuffer, block, LINE_SIZE);
    builder.sortTable.push_back(block);
  }
  return true;
}

// Writes the description that goes after `line`: the first one the backup
// copy holds for its key, else the empty one. Old pairs up to its key are
// read past, so the backup copy is walked once for the whole merge.
bool writeDescription(DosFile* target, DosFile* backup, OldPair& old, const char* line) {
  bool described = false;
  bool written = true;
  while (!isEndMarker(old.entry) && compareKeys(line, old.entry) >= 0) {
    if (!described && compareKeys(line, old.entry) == 0 && !isEndMarker(old.description)) {
      written = writeText(target, old.description);
      // A hand-edited last line without its line end still ends the pair.
      std::size_t length = std::strlen(old.description);
      if (length == 0 || old.description[length - 1] != '\n') written = writeText(target, "\n");
      described = true;
    }
    readOldPair(backup, old);
  }
  if (!described) written = writeText(target, "  \n");
  return written;
}

// The new catalogue file: each sorted line with its description, replacing
// the old file only when all of it was written and every kept description
// could be read.
void writeNewCatalogue(DosFile* backup) {
  DosFile* target = openFile(catalogueFilePath(".CAT"), "wt", CATALOGUE_LINKS);
  if (target == nullptr) {
    if (backup != nullptr) closeFile(backup);
    releaseSortTable();
    messageCannotOpen();
    return;
  }
  OldPair old;
  std::strcpy(old.entry, END_MARKER);
  std::strcpy(old.description, END_MARKER);
  if (catalogue.includeCurrent) readOldPair(backup, old);

  const int count = static_cast<int>(builder.sortTable.size());
  bool written = true;
  for (int i = 0; i < count && written; ++i) {
    char* line = builder.sortTable[i];
    written = writeText(target, line);
    showProgress(static_cast<unsigned>(static_cast<long>(i) * 100 / count));
    if (written) {
      written = catalogue.includeCurrent ? writeDescription(target, backup, old, line)
                                         : writeText(target, "  \n");
    }
    freeBlock(line);
    builder.sortTable[i] = nullptr;
  }
  releaseSortTable();
  // Descriptions the backup copy could not give are not dropped silently.
  bool backupFailed = backup != nullptr && streamError(backup);
  if (backup != nullptr) closeFile(backup);
  if (!written || backupFailed) {
    abandonFile(target);
    if (written) messageCannotOpen();
    else messageCannotWrite();
    return;
  }
  // What the build wrote is this run's own catalogue from now on.
  if (closeFile(target, &catalogue.onDisk) != 0) messageCannotWrite();
}

// A catalogue file that exists but was not copied to the backup copy would
// be lost if the build replaced it.
bool catalogueMayBeReplaced() {
  return builder.backupResult == BackupResult::copied ||
         builder.backupResult == BackupResult::noCatalogue ||
         builder.backupResult == BackupResult::backupFailedNothingToKeep;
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

void sortEntryLines(int count) {
  if (count <= 0) return;
  if (count <= EXCHANGE_SORT_LIMIT) exchangeSort(builder.sortTable, count);
  else mergeSort(builder.sortTable, count);
}

void sortAndMerge() {
  // The scan has stopped the build, and said why.
  if (builder.backupResult == BackupResult::backupFailed) return;
  const std::string scanFileName = builder.scanFileName;
  DosFile* scanFile = builder.scanFile;
  builder.scanFile = nullptr;
  if (scanFile == nullptr) {
    builder.scanFileName.clear();
    messageCannotOpen();
    return;
  }
  messageSorting();
  bool complete = readScanFile(scanFile);
  bool readFailed = streamError(scanFile);
  closeFile(scanFile);
  deleteFile(scanFileName);
  builder.scanFileName.clear();
  if (!complete) {
    releaseSortTable();
    messageOutOfMemory();
    return;
  }
  if (readFailed || !catalogueMayBeReplaced()) {
    releaseSortTable();
    // A backup copy cut short by a full disk means the catalogue cannot be
    // written either; the user is told so, not that it cannot be opened.
    if (!readFailed && builder.backupResult == BackupResult::backupNotWritten) messageCannotWrite();
    else messageCannotOpen();
    return;
  }
  sortEntryLines(static_cast<int>(builder.sortTable.size()));

  messageBuilding();
  consolePrintf("..00%%");
  // A backup copy that could not be made anew is an earlier one: the
  // catalogue it would stand for held no descriptions to carry over.
  DosFile* backup = builder.backupResult == BackupResult::backupFailedNothingToKeep
                        ? nullptr
                        : openFile(catalogueFilePath(".TMP"), "rt", OWN_FILE_LINKS);
  if (backup == nullptr) catalogue.includeCurrent = 0;
  writeNewCatalogue(backup);
}
