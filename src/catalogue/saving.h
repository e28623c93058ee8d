// Saving the table to ZANTOR.CAT, and the line copy to the backup ZANTOR.TMP.
#pragma once

#include <string>

// True when the catalogue file was written whole.
bool saveChanges();
bool writeCatalogue();

enum class BackupResult {
  copied,              // the catalogue file is now in the backup copy
  noCatalogue,         // there is no catalogue file: nothing copied, nothing shown
  catalogueUnreadable, // a catalogue file exists but could not be read whole
  backupFailed,        // the backup copy could not be made ("Cannot create ZANTOR.TMP" shown)
};
BackupResult copyCatalogueToBackup();

// Writes the whole table (and the tail) in the catalogue format to `path`,
// the safe way. 0 on success. Shows nothing.
int writeTableTo(const std::string& path);
