// Writing the new ZANTOR.CAT from the sorted lines and the kept descriptions, and when it may replace the old one.
#include "builder/catalogue_replacement.h"

#include <cstring>

#include "builder/build_progress.h"
#include "builder/entry_sort.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_store.h"
#include "platform/dos_files.h"
#include "screen/message_box.h"

namespace {

const char END_MARKER[] = "\xFF\xFF";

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

// The lines with their descriptions into a new ZANTOR.CAT. `kept`: the
// descriptions come from `backup`, which is open.
void writeLines(const std::vector<LineBlock>& lines, DosFile* backup, bool kept) {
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
    if (written)
      written = kept ? writeDescription(target, backup, old, line) : writeText(target, "  \n");
  }
  // Descriptions the backup copy could not give are not dropped silently.
  bool backupFailed = backup != nullptr && streamError(backup);
  if (backup != nullptr) closeFile(backup);
  if (!written || backupFailed) {
    abandonFile(target);
    if (written)
      messageCannotOpen();
    else
      messageCannotWrite();
    return;
  }
  // What the build wrote is this run's own catalogue from now on.
  if (closeFile(target, &catalogue.onDisk) != 0) messageCannotWrite();
}

}  // namespace

bool catalogueMayBeReplaced(BackupResult backup) {
  return backup == BackupResult::copied || backup == BackupResult::noCatalogue ||
         backup == BackupResult::backupFailedNothingToKeep;
}

void writeNewCatalogue(const std::vector<LineBlock>& lines, BackupResult backup,
                       Descriptions descriptions) {
  // A backup copy that could not be made anew is an earlier one: the
  // catalogue it would stand for held no descriptions to carry over.
  DosFile* copy = backup == BackupResult::backupFailedNothingToKeep
                      ? nullptr
                      : openFile(catalogueFilePath(".TMP"), "rt", OWN_FILE_LINKS);
  writeLines(lines, copy, descriptions == Descriptions::kept && copy != nullptr);
}
