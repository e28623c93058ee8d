// Reading the scan file into the SortTable, sorting it, and writing the new catalogue file.
#include "builder/sort_merge.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_store.h"
#include "platform/console.h"
#include "platform/dos_files.h"
#include "screen/message_box.h"

namespace {

// The name field: base name, blank and extension. Two pictures whose names
// differ only in the case of the extension keep keys of their own.
constexpr int KEY_LENGTH = 12;
// Up to this many lines the exchange sort runs; above it a merge sort.
constexpr int EXCHANGE_SORT_LIMIT = 700;

const char END_MARKER[] = "\xFF\xFF";

void showProgress(unsigned percent) { consolePrintf("\b\b\b%02u%%", percent); }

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

// Every line of the scan file into a block of its own in the SortTable.
// False when memory ran out.
bool readScanLines(ScanFile& file, std::vector<LineBlock>& sortTable) {
  char line[LINE_SIZE] = {};
  while (file.readLine(line) != nullptr) {
    LineBlock block = LineBlock::allocate();
    if (block == nullptr) return false;
    copyToBlock(line, block, LINE_SIZE);
    sortTable.push_back(std::move(block));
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
// `kept`: the descriptions come from `backup`, which is open.
void writeNewCatalogue(const std::vector<LineBlock>& lines, DosFile* backup, bool kept) {
  DosFile* target = openFile(catalogueFilePath(".CAT"), "wt", CATALOGUE_LINKS);
  if (target == nullptr) {
    if (backup != nullptr) closeFile(backup);
    messageCannotOpen();
    return;
  }
  OldPair old;
  std::strcpy(old.entry, END_MARKER);
  std::strcpy(old.description, END_MARKER);
  if (kept) readOldPair(backup, old);

  const int count = static_cast<int>(lines.size());
  bool written = true;
  for (int i = 0; i < count && written; ++i) {
    const char* line = lines[i];
    written = writeText(target, line);
    showProgress(static_cast<unsigned>(static_cast<long>(i) * 100 / count));
    if (written) written = kept ? writeDescription(target, backup, old, line) : writeText(target, "  \n");
  }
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
bool catalogueMayBeReplaced(BackupResult backup) {
  return backup == BackupResult::copied || backup == BackupResult::noCatalogue ||
         backup == BackupResult::backupFailedNothingToKeep;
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
  if (lines.size() <= static_cast<std::size_t>(EXCHANGE_SORT_LIMIT)) exchangeSort(lines);
  else mergeSort(lines);
}

void sortAndMerge(ScanResult scan, Descriptions descriptions) {
  // The scan has stopped the build, and said why.
  if (scan.backup == BackupResult::backupFailed) return;
  if (!scan.file.isOpen()) {
    messageCannotOpen();
    return;
  }
  messageSorting();
  std::vector<LineBlock> sortTable;
  const bool complete = readScanLines(scan.file, sortTable);
  const bool readFailed = scan.file.failed();
  scan.file.discard();
  if (!complete) {
    messageOutOfMemory();
    return;
  }
  if (readFailed || !catalogueMayBeReplaced(scan.backup)) {
    // A backup copy cut short by a full disk means the catalogue cannot be
    // written either; the user is told so, not that it cannot be opened.
    if (!readFailed && scan.backup == BackupResult::backupNotWritten) messageCannotWrite();
    else messageCannotOpen();
    return;
  }
  sortEntryLines(sortTable);

  messageBuilding();
  consolePrintf("..00%%");
  // A backup copy that could not be made anew is an earlier one: the
  // catalogue it would stand for held no descriptions to carry over.
  DosFile* backup = scan.backup == BackupResult::backupFailedNothingToKeep
                        ? nullptr
                        : openFile(catalogueFilePath(".TMP"), "rt", OWN_FILE_LINKS);
  writeNewCatalogue(sortTable, backup, descriptions == Descriptions::kept && backup != nullptr);
}
