// Saving the EntryTable over ZANTOR.CAT and the line copy of ZANTOR.CAT to ZANTOR.TMP.
#include "catalogue/saving.h"

#include <cstring>

#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_store.h"
#include "catalogue/stage_report.h"
#include "platform/files/dos_files.h"
#include "platform/files/file_lock.h"
#include "screen/tones.h"

namespace {

// A block's text runs to its terminating zero, which lies within the block.
bool writeBlock(DosFile* file, const char* block) {
  return writeBytes(file, block, strnlen(block, LINE_SIZE));
}

// The pairs in table order, then the lines kept when memory ran out.
bool writeTable(DosFile* file) {
  for (int n = 0; n < catalogue.entryCount; ++n) {
    const CatalogueEntry& entry = entryAt(n);
    if (!writeBlock(file, entry.entryBlock) || !writeBlock(file, entry.descriptionBlock))
      return false;
  }
  if (!catalogue.tail.empty() && !writeBytes(file, catalogue.tail.data(), catalogue.tail.size()))
    return false;
  return catalogue.tailSpill.forEachPiece(
      [file](const char* bytes, std::size_t count) { return writeBytes(file, bytes, count); });
}

// Writes the table into a file opened for the safe write and commits it
// (`written`, when given, receives the new file's identity). cannotOpen: the
// file could not be opened; cannotWrite: the write or commit failed (the old
// file is whole); stopped: the check before the replace declined it.
// Reports nothing.
StageOutcome writeTableFile(DosFile* file, FileIdentity* written) {
  if (file == nullptr) return StageOutcome::cannotOpen;
  if (!writeTable(file)) {
    abandonFile(file);
    return StageOutcome::cannotWrite;
  }
  const int closed = closeFile(file, written);
  return closed == 0                  ? StageOutcome::done
         : closed == REPLACE_DECLINED ? StageOutcome::stopped
                                      : StageOutcome::cannotWrite;
}

// How long a save waits for another run's save of the same catalogue to end
// (about a second at a million entries) before it goes on without the lock.
constexpr int LOCK_PATIENCE_MS = 5000;

// Another run of the program, or anyone else, may have saved over
// ZANTOR.CAT since this run last loaded or wrote it: writing the table would
// lose that without a word, so the user decides. A file that is gone holds
// nothing to lose. `accepted` is the catalogue the table may replace, and
// becomes the one that stands now when it may.
bool mayOverwriteCatalogue(FileIdentity& accepted) {
  const FileIdentity now = pathIdentity(catalogueFilePath(".CAT"), CATALOGUE_LINKS);
  if (now.exists && !sameFileState(now, accepted) && !userAllowsOverwrite()) return false;
  accepted = now;
  return true;
}

// Just before the new file replaces the catalogue: another program may have
// put its own there while the table was written. The file is looked at
// again after each answer, as the question may wait long.
bool mayStillOverwrite(FileIdentity& accepted) {
  for (;;) {
    const FileIdentity before = accepted;
    if (!mayOverwriteCatalogue(accepted)) return false;
    if (sameFileState(before, accepted)) return true;
  }
}

// Whether a catalogue without a copy would take descriptions with it: a
// description line (every second line, as the load pairs them) that holds
// more than blanks, or a file that cannot be read to its end.
bool holdsDescriptionText(DosFile* source) {
  bool description = false;
  char line[LINE_SIZE] = {};
  while (readLine(line, source) != nullptr) {
    if (description && std::strspn(line, " \n") != std::strlen(line)) return true;
    description = !description;
  }
  return streamError(source);
}

}  // namespace

StageOutcome saveChanges() {
  // Held to the end of the save: another run that saves the same catalogue
  // meanwhile waits, and then finds it changed.
  const FileLock lock =
      FileLock::take(catalogueFilePath(".CAT"), CATALOGUE_LINKS, LOCK_PATIENCE_MS);
  FileIdentity accepted = catalogue.onDisk;
  // A table that is only part of the file is refused by the write anyway.
  if (!catalogue.partial && !mayOverwriteCatalogue(accepted)) return StageOutcome::stopped;
  if (catalogue.backupMade == 0) {
    reportStage(StageReport::copying);
    copyCatalogueToBackup();
    catalogue.backupMade = 1;
  }
  reportStage(StageReport::writing);
  const StageOutcome written = writeCheckedCatalogue(&accepted);
  if (written == StageOutcome::done) catalogue.unsavedEdits = false;
  return written;
}

StageOutcome writeCatalogue() { return writeCheckedCatalogue(nullptr); }

StageOutcome writeCheckedCatalogue(FileIdentity* accepted) {
  if (catalogue.partial) {
    // Part of the file was never read: writing the table would drop it.
    reportStage(StageReport::cannotWrite);
    return StageOutcome::cannotWrite;
  }
  DosFile* file = openFile(catalogueFilePath(".CAT"), "wt", CATALOGUE_LINKS);
  if (file != nullptr && accepted != nullptr)
    checkBeforeReplacing(file, [accepted] { return mayStillOverwrite(*accepted); });
  const StageOutcome result = writeTableFile(file, &catalogue.onDisk);
  // Declined: the other writer's file stands, and this run says no more.
  if (result == StageOutcome::stopped) return result;
  if (result == StageOutcome::cannotOpen) {
    reportStage(StageReport::cannotOpen);
    closeAllFiles();
    return result;
  }
  if (result != StageOutcome::done) {
    reportStage(StageReport::cannotWrite);
    closeAllFiles();
    return StageOutcome::cannotWrite;
  }
  doneBeep();
  return StageOutcome::done;
}

BackupResult copyCatalogueToBackup() {
  DosFile* source = openFile(catalogueFilePath(".CAT"), "rt", CATALOGUE_LINKS);
  if (source == nullptr)
    return lastOpenFailure() == OpenFailure::missing ? BackupResult::noCatalogue
                                                     : BackupResult::catalogueUnreadable;
  DosFile* backup = openCopyFile(catalogueFilePath(".TMP"), streamIdentity(source));
  if (backup == nullptr) {
    reportStage(StageReport::cannotCreate);
    const bool keeps = holdsDescriptionText(source);
    closeFile(source);
    return keeps ? BackupResult::backupFailed : BackupResult::backupFailedNothingToKeep;
  }

  bool written = true;
  char line[LINE_SIZE] = {};
  while (written && readLine(line, source) != nullptr) written = writeText(backup, line);
  // A read that failed would leave a shortened copy; the old one is better.
  const bool readFailed = streamError(source);
  closeFile(source);
  if (!written || readFailed) {
    abandonFile(backup);
    reportStage(StageReport::cannotCreate);
    return readFailed ? BackupResult::catalogueUnreadable : BackupResult::backupNotWritten;
  }
  if (closeFile(backup) != 0) {
    reportStage(StageReport::cannotCreate);
    return BackupResult::backupNotWritten;
  }
  return BackupResult::copied;
}

// The rescue file is a copy of the catalogue as this run last loaded or wrote it.
StageOutcome writeTableTo(const std::string& path) {
  return writeTableFile(openCopyFile(path, catalogue.onDisk), nullptr);
}
