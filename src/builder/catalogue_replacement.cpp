// Writing the new ZANTOR.CAT from the sorted lines and the kept descriptions, and when it may replace the old one.
#include "builder/catalogue_replacement.h"

#include <cstring>
#include <string>

#include "builder/build_progress.h"
#include "builder/entry_sort.h"
#include "builder/renamed_pictures.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_store.h"
#include "catalogue/stage_report.h"
#include "platform/files/dos_files.h"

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

// A hand-edited last line without its line end still ends the pair. A
// missing description line reads as the empty description.
std::string descriptionOf(const OldPair& pair) {
  if (isEndMarker(pair.description)) return EMPTY_DESCRIPTION;
  std::string description = pair.description;
  if (description.empty() || description.back() != '\n') description += '\n';
  return description;
}

// Finds the description that goes after `line`: the first one the backup
// copy holds for its picture. Old pairs up to its key are read past, so the
// backup copy is walked once for the whole merge; those that stand for no
// picture of the new catalogue are kept in `vanished`.
void findDescription(const char* line, DosFile* backup, OldPair& old, std::string& description,
                     std::vector<VanishedEntry>& vanished) {
  while (!isEndMarker(old.entry) && compareKeys(line, old.entry) >= 0) {
    const bool same = compareKeys(line, old.entry) == 0 && samePicture(line, old.entry);
    if (!same)
      vanished.push_back({old.entry, descriptionOf(old)});
    else if (description.empty() && !isEndMarker(old.description))
      description = descriptionOf(old);
    readOldPair(backup, old);
  }
}

// The description of each line from the backup copy, empty where it holds
// none: by the line's name, or else as a picture renamed since.
std::vector<std::string> keptDescriptions(const std::vector<LineBlock>& lines, DosFile* backup) {
  std::vector<std::string> descriptions(lines.size());
  std::vector<VanishedEntry> vanished;
  OldPair old;
  readOldPair(backup, old);
  for (std::size_t n = 0; n < lines.size(); ++n)
    findDescription(lines[n], backup, old, descriptions[n], vanished);
  // The old pairs after the last new name stand for no picture either.
  for (; !isEndMarker(old.entry); readOldPair(backup, old))
    vanished.push_back({old.entry, descriptionOf(old)});
  carryOverRenamed(lines, descriptions, vanished);
  return descriptions;
}

// The lines with their descriptions into a new ZANTOR.CAT: those kept in
// `backup`, or only empty ones when it is null.
StageOutcome writeLines(const std::vector<LineBlock>& lines, DosFile* backup) {
  DosFile* target = openFile(catalogueFilePath(".CAT"), "wt", CATALOGUE_LINKS);
  if (target == nullptr) {
    if (backup != nullptr) closeFile(backup);
    reportStage(StageReport::cannotOpen);
    return StageOutcome::cannotOpen;
  }
  const std::vector<std::string> descriptions =
      backup != nullptr ? keptDescriptions(lines, backup) : std::vector<std::string>(lines.size());

  const int count = static_cast<int>(lines.size());
  bool written = true;
  for (int i = 0; i < count && written; ++i) {
    const char* line = lines[i];
    written = writeText(target, line);
    showProgress(static_cast<unsigned>(static_cast<long>(i) * 100 / count));
    const std::string& description = descriptions[i];
    if (written)
      written = writeText(target, description.empty() ? EMPTY_DESCRIPTION : description.c_str());
  }
  // Descriptions the backup copy could not give are not dropped silently.
  bool backupFailed = backup != nullptr && streamError(backup);
  if (backup != nullptr) closeFile(backup);
  if (!written || backupFailed) {
    abandonFile(target);
    if (written) {
      reportStage(StageReport::cannotOpen);
      return StageOutcome::cannotOpen;
    }
    reportStage(StageReport::cannotWrite);
    return StageOutcome::cannotWrite;
  }
  // What the build wrote is this run's own catalogue from now on.
  if (closeFile(target, &catalogue.onDisk) != 0) {
    reportStage(StageReport::cannotWrite);
    return StageOutcome::cannotWrite;
  }
  return StageOutcome::done;
}

}  // namespace

bool catalogueMayBeReplaced(BackupResult backup) {
  return backup == BackupResult::copied || backup == BackupResult::noCatalogue ||
         backup == BackupResult::backupFailedNothingToKeep;
}

StageOutcome writeNewCatalogue(const std::vector<LineBlock>& lines, BackupResult backup,
                               Descriptions descriptions) {
  // The backup copy is read only for the descriptions it keeps. One that
  // could not be made anew is an earlier one: the catalogue it would stand
  // for held no descriptions to carry over.
  const bool keeps =
      descriptions == Descriptions::kept && backup != BackupResult::backupFailedNothingToKeep;
  return writeLines(lines,
                    keeps ? openFile(catalogueFilePath(".TMP"), "rt", OWN_FILE_LINKS) : nullptr);
}
