// Saving the EntryTable over ZANTOR.CAT and the line copy of ZANTOR.CAT to ZANTOR.TMP.
#include "catalogue/saving.h"

#include <cstring>

#include "browser/message_box.h"
#include "browser/tones.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_store.h"
#include "platform/dos_files.h"

namespace {

// A block's text runs to its terminating zero, which lies within the block.
bool writeBlock(DosFile* file, const char* block) {
  return writeBytes(file, block, strnlen(block, LINE_SIZE));
}

// The pairs in table order, then the lines that followed the 700th pair.
bool writeTable(DosFile* file) {
  for (int n = 0; n < catalogue.entryCount; ++n) {
    const CatalogueEntry& entry = entryAt(n);
    if (!writeBlock(file, entry.entryBlock) || !writeBlock(file, entry.descriptionBlock))
      return false;
  }
  return catalogue.tail.empty() || writeBytes(file, catalogue.tail.data(), catalogue.tail.size());
}

// Opens `path` for the safe write, writes the table and commits it.
// 1: written; 0: the file could not be opened; -1: the write or commit failed
// (the old file is whole).
int writeTableFile(const std::string& path) {
  DosFile* file = openFile(path, "wt");
  if (file == nullptr) return 0;
  if (!writeTable(file)) {
    abandonFile(file);
    return -1;
  }
  return closeFile(file) == 0 ? 1 : -1;
}

}  // namespace

bool saveChanges() {
  if (catalogue.backupMade == 0) {
    messageCopying();
    copyCatalogueToBackup();
    catalogue.backupMade = 1;
  }
  messageWriting();
  if (!writeCatalogue()) return false;
  catalogue.unsavedEdits = false;
  return true;
}

bool writeCatalogue() {
  if (catalogue.partial) {
    // Part of the file was never read: writing the table would drop it.
    messageCannotWrite();
    return false;
  }
  const int result = writeTableFile(catalogueFilePath(".CAT"));
  if (result == 0) {
    messageCannotOpen();
    closeAllFiles();
    return false;
  }
  if (result < 0) {
    messageCannotWrite();
    closeAllFiles();
    return false;
  }
  doneBeep();
  return true;
}

BackupResult copyCatalogueToBackup() {
  DosFile* source = openFile(catalogueFilePath(".CAT"), "rt");
  if (source == nullptr)
    return lastOpenFailure() == OpenFailure::missing ? BackupResult::noCatalogue
                                                     : BackupResult::catalogueUnreadable;
  DosFile* backup = openFile(catalogueFilePath(".TMP"), "wt");
  if (backup == nullptr) {
    messageCannotCreate();
    closeFile(source);
    return BackupResult::backupFailed;
  }

  bool written = true;
  while (written && readLine(catalogue.lineBuffer, source) != nullptr)
    written = writeText(backup, catalogue.lineBuffer);
  // A read that failed would leave a shortened copy; the old one is better.
  const bool readFailed = streamError(source);
  closeFile(source);
  if (!written || readFailed) {
    abandonFile(backup);
    messageCannotCreate();
    return readFailed ? BackupResult::catalogueUnreadable : BackupResult::backupNotWritten;
  }
  if (closeFile(backup) != 0) {
    messageCannotCreate();
    return BackupResult::backupNotWritten;
  }
  return BackupResult::copied;
}

int writeTableTo(const std::string& path) { return writeTableFile(path) == 1 ? 0 : -1; }
