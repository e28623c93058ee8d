// Writing the new ZANTOR.CAT from the sorted lines and the kept descriptions, and when it may replace the old one.
#include "builder/catalogue_replacement.h"

#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "builder/build_progress.h"
#include "builder/entry_sort.h"
#include "builder/renamed_pictures.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_store.h"
#include "catalogue/stage_report.h"
#include "platform/files/dos_files.h"
#include "platform/text/ascii_case.h"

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

// What the walk through the backup copy gathers besides the descriptions
// found by name.
struct OldEntries {
  std::vector<VanishedEntry> vanished;    // stand for no picture of the new catalogue by name
  std::vector<VanishedEntry> longNamed;   // end in a long name: matched by it afterwards
  std::unordered_set<std::string> names;  // every name field, upper-cased
  // The old entries whose descriptions went by name field alone to a
  // long-named picture, by the picture's line.
  std::unordered_map<std::size_t, std::string> byNameOnly;
};

// An old pair that does not go by its name field: an entry with a long name
// is the picture of that long name, wherever its alias has gone.
void setAside(const OldPair& old, OldEntries& entries, bool sameName) {
  entries.names.insert(asciiUpperCased(nameField(old.entry)));
  if (!entryTail(old.entry).empty())
    entries.longNamed.push_back({old.entry, descriptionOf(old)});
  else if (!sameName)
    entries.vanished.push_back({old.entry, descriptionOf(old)});
}

// Finds the description that goes after line `n`: the first one the backup
// copy holds under its name field for it, from an entry without a long
// name. Old pairs up to its key are read past, so the backup copy is walked
// once for the whole merge.
void findDescription(const std::vector<LineBlock>& lines, std::size_t n, const LongNames& longNames,
                     DosFile* backup, OldPair& old, std::string& description, OldEntries& entries) {
  const char* line = lines[n];
  while (!isEndMarker(old.entry) && compareKeys(line, old.entry) >= 0) {
    const bool sameName = compareKeys(line, old.entry) == 0;
    setAside(old, entries, sameName);
    if (sameName && entryTail(old.entry).empty() && description.empty() &&
        !isEndMarker(old.description)) {
      description = descriptionOf(old);
      if (longNames.count(std::string(nameField(line))) != 0) entries.byNameOnly[n] = old.entry;
    }
    readOldPair(backup, old);
  }
}

// The description of each line from the backup copy, empty where it holds
// none: by its long name, by its name field, or else as a picture renamed
// since.
std::vector<std::string> keptDescriptions(const std::vector<LineBlock>& lines, DosFile* backup,
                                          const LongNames& longNames) {
  std::vector<std::string> descriptions(lines.size());
  OldEntries entries;
  OldPair old;
  readOldPair(backup, old);
  for (std::size_t n = 0; n < lines.size(); ++n)
    findDescription(lines, n, longNames, backup, old, descriptions[n], entries);
  // The old pairs after the last new name stand for no picture by name.
  for (; !isEndMarker(old.entry); readOldPair(backup, old)) setAside(old, entries, false);

  LongNameMatches matches = matchLongNames(lines, longNames, entries.longNamed, entries.names);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    if (matches.descriptions[n].empty()) continue;
    // A picture's own long name outweighs a DOS name that stood at its alias.
    const auto byName = entries.byNameOnly.find(n);
    if (byName != entries.byNameOnly.end())
      entries.vanished.push_back({byName->second, descriptions[n]});
    descriptions[n] = std::move(matches.descriptions[n]);
  }
  entries.vanished.insert(entries.vanished.end(), matches.vanished.begin(), matches.vanished.end());
  carryOverRenamed(lines, descriptions, entries.vanished);
  return descriptions;
}

// The lines with their descriptions into a new ZANTOR.CAT: those kept in
// `backup`, or only empty ones when it is null.
StageOutcome writeLines(const std::vector<LineBlock>& lines, DosFile* backup,
                        const LongNames& longNames) {
  DosFile* target = openFile(catalogueFilePath(".CAT"), "wt", CATALOGUE_LINKS);
  if (target == nullptr) {
    if (backup != nullptr) closeFile(backup);
    reportStage(StageReport::cannotOpen);
    return StageOutcome::cannotOpen;
  }
  const std::vector<std::string> descriptions = backup != nullptr
                                                    ? keptDescriptions(lines, backup, longNames)
                                                    : std::vector<std::string>(lines.size());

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
                               Descriptions descriptions, const LongNames& longNames) {
  // The backup copy is read only for the descriptions it keeps. One that
  // could not be made anew is an earlier one: the catalogue it would stand
  // for held no descriptions to carry over.
  const bool keeps =
      descriptions == Descriptions::kept && backup != BackupResult::backupFailedNothingToKeep;
  return writeLines(lines,
                    keeps ? openFile(catalogueFilePath(".TMP"), "rt", OWN_FILE_LINKS) : nullptr,
                    longNames);
}
