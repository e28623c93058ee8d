// The build at start-up and the rebuild command behind the B key.
#include "builder/build_sequence.h"

#include "browser/message_box.h"
#include "browser/page_list.h"
#include "builder/directory_scan.h"
#include "builder/sort_merge.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_store.h"
#include "catalogue/saving.h"

void buildCatalogue() {
  scanPictureDirectory();
  sortAndMerge();
}

void rebuildCatalogue() {
  // Descriptions edited since the last save are not in the catalogue file
  // that the build copies, so they are offered for saving first.
  if (catalogue.editCount != 0) {
    messageSaveQuestion();
    if (readYesAnswer()) {
      if (!saveChanges()) {
        drawPageList();
        return;
      }
      catalogue.editCount = 0;
    }
  }
  messageIncludeQuestion();
  catalogue.includeCurrent = readYesAnswer() ? 1 : 0;
  releaseEntries();
  buildCatalogue();
  loadCatalogue();
}
