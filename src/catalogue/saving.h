// Saving the table to ZANTOR.CAT, and the line copy to the backup ZANTOR.TMP.
#pragma once

#include <string>

#include "catalogue/stage_report.h"
#include "platform/files/file_identity.h"

// Copies the catalogue file to the backup copy once per run, then writes the
// table over the catalogue file. When the catalogue file is no longer the
// one this run last loaded or wrote, it first asks whether to overwrite it.
// done when the catalogue file was written whole; otherwise (stopped: the
// overwrite declined; cannotOpen, cannotWrite: reported) the old file is
// still there as it was.
StageOutcome saveChanges();
// Writes the table over ZANTOR.CAT the safe way; done when it was written
// whole, followed by the done beep. cannotOpen or cannotWrite when it was
// not, each reported (the reporter seam, catalogue/stage_report.h).
StageOutcome writeCatalogue();
// The same, but just before the new file replaces ZANTOR.CAT it looks
// whether that is still `accepted` (gone counts as unchanged); when it is
// not, it asks whether to overwrite, and "no" leaves the file that stands
// there, removes the new one and returns stopped. `accepted` ends as the
// file that was let be overwritten.
StageOutcome writeCheckedCatalogue(FileIdentity* accepted);

enum class BackupResult {
  copied,                     // the catalogue file is now in the backup copy
  noCatalogue,                // there is no catalogue file: nothing copied, nothing shown
  catalogueUnreadable,        // the catalogue file exists but could not be opened (nothing shown)
                              // or not read whole ("Cannot create ZANTOR.TMP" reported); the old
                              // backup copy is left whole
  backupFailed,               // the backup copy could not be made ("Cannot create ZANTOR.TMP"
                              // shown); the old backup copy is left whole
  backupFailedNothingToKeep,  // the same, but the catalogue file holds no description
                              // text (it is empty, or every description is blank)
  backupNotWritten,           // the backup copy was begun, but a write, sync or rename failed
                              // (a full disk; "Cannot create ZANTOR.TMP" reported); the old backup
                              // copy is left whole
};
// Copies ZANTOR.CAT as it stands on disk to ZANTOR.TMP, line by line. Only
// the files it opened are closed, whatever happens.
BackupResult copyCatalogueToBackup();

// Writes the whole table (and the lines kept when memory ran out) in the
// catalogue format to `path`, the safe way, as a copy of ZANTOR.CAT: a link
// there is replaced, and the file gets no wider access than the catalogue as
// this run last loaded or wrote it. done when it was written whole;
// cannotOpen or cannotWrite when nothing was replaced. Reports nothing.
StageOutcome writeTableTo(const std::string& path);
