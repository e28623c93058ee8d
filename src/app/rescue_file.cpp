// Writing ZANTOR.SAV on a termination, and telling the user of it at the next start.
#include "app/rescue_file.h"

#include <string>

#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_store.h"
#include "catalogue/saving.h"
#include "platform/files/file_age.h"
#include "screen/message_box.h"

// Keeps unsaved edits in a second file beside the catalogue and announces that file later by
// comparing the two files' ages. The whole-table check comes before the write because an entry may
// lack a block.
bool tableIsWhole() {
  for (int n = 0; n < catalogue.entryCount; ++n) {
    const CatalogueEntry& entry = entryAt(n);
    if (entry.entryBlock == nullptr || entry.descriptionBlock == nullptr) return false;
  }
  return true;
}

bool rescueUnsavedEdits() {
  // An empty table is refused as well, so no rescue file without entries is written.
  if (!catalogue.unsavedEdits || catalogue.entryCount == 0 || !tableIsWhole()) return false;
  const std::string path = catalogueFilePath(".SAV");
  return writeTableTo(path) == StageOutcome::done;
}

void reportRescueFile() {
  const std::string rescue = catalogueFilePath(".SAV");
  const std::string catalogueFile = catalogueFilePath(".CAT");
  if (ownFileIsNewer(rescue, catalogueFile)) messageUnsavedInRescue();
}
